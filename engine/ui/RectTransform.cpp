/*
 * Converts between anchors, offsets and the Transform's local position. ApplyLayout computes the
 * rectangle and the anchors' reference point from the parent, and the position accessors subtract
 * or add that stored point. Queries that need a current rectangle run EnsureLaidOut first; the
 * position accessors use whatever the last layout stored.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

Vector2 RectTransform::anchoredPosition() const {
    const Vector3& p = transform().localPosition();
    return Vector2(p.x, p.y) - layoutOffset_;
}

void RectTransform::SetAnchoredPosition(Vector2 a) {
    Vector3 p = transform().localPosition();
    const Vector2 xy = a + layoutOffset_;
    if (p.x == xy.x && p.y == xy.y) return;
    p.x = xy.x;
    p.y = xy.y;
    transform().SetLocalPosition(p);
}

void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 delta = v - offsetMin();
    // The opposite edge must stay put: with pivot 0.5, raising the minimum by 10 shrinks the size
    // by 10 and moves the pivot by 5.
    const Vector2 a = anchoredPosition() + delta * (Vector2(1) - pivot);
    sizeDelta -= delta;
    SetAnchoredPosition(a);
}

void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 delta = v - offsetMax();
    const Vector2 a = anchoredPosition() + delta * pivot;
    sizeDelta += delta;
    SetAnchoredPosition(a);
}

void RectTransform::EnsureLaidOut() const {
    if (UiSystem* ui = runtime().findSystem<UiSystem>()) ui->EnsureLayout();
}

const RectTransform::Rect& RectTransform::rect() const {
    EnsureLaidOut();
    return rect_;
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    if (axis < 0 || axis > 1) return;
    EnsureLaidOut();
    // A parent 800 wide with anchors 0 to 1 and a wanted size of 700 gives -100.
    sizeDelta[axis] = size - parentSize_[axis] * (anchorMax[axis] - anchorMin[axis]);
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    // This still uses the old reference point; the next ApplyLayout shifts the Transform to the
    // new one.
    SetAnchoredPosition({0, 0});
}

void RectTransform::ApplyLayout(const Rect& parent) {
    parentSize_ = parent.size();
    const Vector2 aMin = parent.min + anchorMin * parentSize_;
    const Vector2 aMax = parent.min + anchorMax * parentSize_;
    const Vector2 size = (aMax - aMin) + sizeDelta;
    // Parent 0 to 800, anchors 0.25 to 0.75, pivot 0.5 and no sizeDelta give -200 to 200, with the
    // reference point at 400.
    rect_.min = -pivot * size;
    rect_.max = (Vector2(1) - pivot) * size;
    const Vector2 offset = aMin + (aMax - aMin) * pivot;
    if (offset != layoutOffset_) {
        Vector3 p = transform().localPosition();
        p.x += offset.x - layoutOffset_.x;
        p.y += offset.y - layoutOffset_.y;
        layoutOffset_ = offset;
        transform().SetLocalPosition(p);
    }
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    EnsureLaidOut();
    const Transform& t = transform();
    return {t.TransformPoint({rect_.min.x, rect_.min.y, 0}), t.TransformPoint({rect_.min.x, rect_.max.y, 0}),
            t.TransformPoint({rect_.max.x, rect_.max.y, 0}), t.TransformPoint({rect_.max.x, rect_.min.y, 0})};
}

void RectTransform::Fields(FieldVisitor& v) {
    VISIT(v, anchorMin);
    VISIT(v, anchorMax);
    VISIT(v, pivot);
    VISIT(v, sizeDelta);
    // The offset first: a copy then reads anchoredPosition against the same reference point.
    v.Value("layoutOffset", layoutOffset_);
    // The position is not a member, so the visitor works on a local whose final value is written
    // back.
    Vector2 anchoredPosition = this->anchoredPosition();
    VISIT(v, anchoredPosition);
    SetAnchoredPosition(anchoredPosition);
}

}  // namespace engine
