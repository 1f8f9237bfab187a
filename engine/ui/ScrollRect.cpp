/*
 * Drags move the content at once and add up in dragMoved_. LateUpdate turns that sum into a
 * velocity while the drag lasts, spends the velocity as inertia afterwards, and finally applies
 * ClampOffset, so the limits correct both kinds of movement.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

void ScrollRect::OnBeginDrag() {
    dragging_ = true;
    velocity_ = {0, 0};
}

void ScrollRect::OnDrag(Vector2 delta) {
    if (!dragging_) return;
    delta *= scrollSensitivity;
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    Move(delta);
    // Summed after the sensitivity and axis locks, so a locked axis gains no velocity.
    dragMoved_ += delta;
}

void ScrollRect::OnEndDrag() { dragging_ = false; }

void ScrollRect::Move(Vector2 delta) {
    if (RectTransform* c = content.get()) c->SetAnchoredPosition(c->anchoredPosition() + delta);
}

Vector2 ScrollRect::ClampOffset() const {
    const RectTransform* c = content.get();
    const RectTransform* view = viewport ? viewport.get() : gameObject().GetComponent<RectTransform>();
    if (!c || !view) return {0, 0};
    // The content's corners in the viewport's coordinates.
    Vector2 mn(1e30f), mx(-1e30f);
    for (const Vector3& w : c->GetWorldCorners()) {
        const Vector3 p = view->transform().InverseTransformPoint(w);
        mn = glm::min(mn, Vector2(p.x, p.y));
        mx = glm::max(mx, Vector2(p.x, p.y));
    }
    const RectTransform::Rect v = view->rect();
    Vector2 off{0, 0};
    for (int axis = 0; axis < 2; ++axis) {
        const float size = mx[axis] - mn[axis], room = v.max[axis] - v.min[axis];
        // With a view of 0 to 100 and content at 20 to 80, a column moves by -20 and a row by +20.
        // Longer content moves only when a gap shows at one end.
        if (size <= room) {
            // Shorter than the view: rows start at the top, columns at the left.
            off[axis] = axis == 1 ? v.max[axis] - mx[axis] : v.min[axis] - mn[axis];
        } else if (mn[axis] > v.min[axis]) {
            off[axis] = v.min[axis] - mn[axis];
        } else if (mx[axis] < v.max[axis]) {
            off[axis] = v.max[axis] - mx[axis];
        }
    }
    // Back into the content's parent units (the usual viewport > content layout keeps them equal).
    const Vector3 scale = c->transform().parent() ? c->transform().parent()->lossyScale() : Vector3(1);
    const Vector3 viewScale = view->transform().lossyScale();
    // The floor on the scale prevents division by zero.
    return {off.x * viewScale.x / std::max(std::abs(scale.x), 1e-6f),
            off.y * viewScale.y / std::max(std::abs(scale.y), 1e-6f)};
}

void ScrollRect::LateUpdate() {
    const float dt = time().unscaledDeltaTime();
    if (dragging_) {
        // Averaging with the previous velocity smooths jitter: a steady 400 units a second reads
        // 200, 300, 350. Holding still halves it each frame, so a pause before release weakens the
        // flick. The dt test avoids dividing by zero.
        if (dt > 0) velocity_ = glm::mix(velocity_, dragMoved_ / dt, 0.5f);
        dragMoved_ = {0, 0};
    } else if (inertia && glm::length(velocity_) > 1) {
        Move(velocity_ * dt);
        // Raising to dt makes the decay independent of frame rate: at 0.135, a speed of 1000 is
        // 135 after one second.
        velocity_ *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
    } else {
        velocity_ = {0, 0};
    }
    if (movementType != MovementType::Unrestricted) {
        const Vector2 off = ClampOffset();
        if (off != Vector2(0, 0)) {
            Move(off);
            // Only the corrected axis stops; the other glides on.
            if (off.x != 0) velocity_.x = 0;
            if (off.y != 0) velocity_.y = 0;
        }
    }
}

void ScrollRect::Fields(FieldVisitor& v) {
    VISIT(v, content);
    VISIT(v, viewport);
    VISIT(v, horizontal);
    VISIT(v, vertical);
    VISIT(v, movementType);
    VISIT(v, inertia);
    VISIT(v, decelerationRate);
    VISIT(v, scrollSensitivity);
}

}  // namespace engine
