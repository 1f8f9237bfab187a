/*
 * Stores position, rotation and scale relative to the parent and works out world values on demand.
 * World setters convert into the parent's space and end in the local setters, so world results can
 * be rebuilt from the local values. Those results are kept until MarkStale flags the transform and
 * its descendants; Track lifts the flag again up the parent chain. SetParent and SetSiblingIndex
 * edit the children lists and report it through TreeChanged, which raises a version on each
 * ancestor.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/math/Mathf.h"

namespace engine {

Transform::~Transform() = default;

void Transform::SetLocalRotation(const Quaternion& q) {
    localRotation_ = glm::normalize(q);
    LocalChanged();
}

void Transform::MarkStale() {
    // Stopping here is sound because a stale transform has only stale descendants. Track keeps
    // that true by not leaving a stale parent above a transform it clears.
    if (stale_) return;
    stale_ = true;
    for (Transform* c : children_) c->MarkStale();
}

// Climbs to the first transform that isn't stale. If an ancestor stayed marked, its next MarkStale
// would return early and this transform would go on serving an old value. What each cleared
// transform had kept predates the change, so cached_ is zeroed too.
void Transform::Track() const {
    for (const Transform* t = this; t && t->stale_; t = t->parent_) {
        t->stale_ = false;
        t->cached_ = 0;
    }
}

Vector3 Transform::localEulerAngles() const { return Quat::EulerAngles(localRotation_); }
void Transform::SetLocalEulerAngles(const Vector3& d) { SetLocalRotation(Quat::Euler(d)); }

// translate * rotate * scale, built directly: the same values without the products by identity.
static Matrix4 Trs(const Vector3& p, const Quaternion& q, const Vector3& s) {
    glm::mat3 r = glm::mat3_cast(q);
    return Matrix4(Vector4(r[0] * s.x, 0.0f), Vector4(r[1] * s.y, 0.0f), Vector4(r[2] * s.z, 0.0f), Vector4(p, 1.0f));
}

// a * b for two matrices whose last row is 0 0 0 1: the full product's sums without its zero terms.
static Matrix4 AffineProduct(const Matrix4& a, const Matrix4& b) {
    Matrix4 r;
    for (int i = 0; i < 3; ++i) r[i] = a[0] * b[i][0] + a[1] * b[i][1] + a[2] * b[i][2];
    r[3] = a[0] * b[3][0] + a[1] * b[3][1] + a[2] * b[3][2] + a[3];
    return r;
}

// Recurses up only as far as the first ancestor whose matrix is still kept. The reference is to
// the member, so its contents change when a later call rebuilds it.
const Matrix4& Transform::WorldMatrix() const {
    if (Has(kMatrix)) return worldMatrix_;
    Matrix4 local = Trs(localPosition_, localRotation_, localScale_);
    worldMatrix_ = parent_ ? AffineProduct(parent_->WorldMatrix(), local) : local;
    Keep(kMatrix);
    return worldMatrix_;
}

Matrix4 Transform::localToWorldMatrix() const { return WorldMatrix(); }

Matrix4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::position() const {
    if (!parent_) return localPosition_;
    if (Has(kPosition)) return worldPosition_;
    Vector3 p = parent_->TransformPoint(localPosition_);
    worldPosition_ = p;
    Keep(kPosition);
    return p;
}

Quaternion Transform::rotation() const {
    if (!parent_) return localRotation_;
    if (Has(kRotation)) return worldRotation_;
    Quaternion q = glm::normalize(parent_->rotation() * localRotation_);
    worldRotation_ = q;
    Keep(kRotation);
    return q;
}

Vector3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    if (Has(kScale)) return worldScale_;
    // A per-axis product that leaves rotation out: parent (2, 1, 1) and local (3, 1, 1) give (6,
    // 1, 1) even if the child is turned.
    Vector3 s = parent_->lossyScale() * localScale_;
    worldScale_ = s;
    Keep(kScale);
    return s;
}

Vector3 Transform::eulerAngles() const { return Quat::EulerAngles(rotation()); }

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quaternion& q) {
    // World is parent times local, so local is the parent's inverse times world: a yaw of 120
    // degrees under a parent at 90 is stored as 30.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetEulerAngles(const Vector3& d) { SetRotation(Quat::Euler(d)); }

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::forward() const { return rotation() * Vec::forward; }
Vector3 Transform::right() const { return rotation() * Vec::right; }
Vector3 Transform::up() const { return rotation() * Vec::up; }
void Transform::SetForward(const Vector3& f) { SetRotation(Quat::LookRotation(f, Vec::up)); }

// Both go through the kept world matrix: a point read or written under a deep parent chain
// costs one product instead of a walk up the chain.
static Vector3 AffinePoint(const Matrix4& m, const Vector3& p) {
    return Vector3(m[0]) * p.x + Vector3(m[1]) * p.y + Vector3(m[2]) * p.z + Vector3(m[3]);
}

Vector3 Transform::TransformPoint(const Vector3& p) const { return AffinePoint(WorldMatrix(), p); }

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    if (!Has(kInverse)) {
        const Matrix4& m = WorldMatrix();
        // A scale of zero somewhere above flattens an axis: no inverse, so walk the chain.
        invertible_ = glm::determinant(glm::mat3(m)) != 0.0f;
        if (invertible_) worldInverse_ = glm::affineInverse(m);
        Keep(kInverse);
    }
    if (invertible_) return AffinePoint(worldInverse_, p);
    return InverseTransformPointByChain(p);
}

// Undoes one level at a time from the root down: subtract position, unrotate, divide by scale. An
// axis with scale 0 gives 0: with no rotation, position (1, 0, 0) and scale (2, 0, 1), the point
// (5, 3, 4) becomes (2, 0, 4).
Vector3 Transform::InverseTransformPointByChain(const Vector3& p) const {
    Vector3 inParent = parent_ ? parent_->InverseTransformPointByChain(p) : p;
    Vector3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y),
            safeDiv(unrotated.z, localScale_.z)};
}

Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
    return glm::inverse(rotation()) * d;
}
Vector3 Transform::TransformVector(const Vector3& v) const {
    // Subtracting the transformed origin cancels the translation but keeps scale: at position 5
    // with scale 2, a length of 1 gives 7 - 5 = 2.
    return TransformPoint(v) - TransformPoint(Vector3(0.0f));
}

void Transform::Translate(const Vector3& delta, bool worldSpace) {
    SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const Vector3& e, bool worldSpace) {
    // Multiplying on the left turns about the world axes, on the right about the transform's own.
    if (worldSpace)
        SetRotation(Quat::Euler(e) * rotation());
    else
        SetLocalRotation(localRotation_ * Quat::Euler(e));
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    Vector3 dir = target - position();
    // Within about 1e-6 units of the target there is no usable direction, so the rotation stays as
    // it is.
    if (Vec::SqrMagnitude(dir) > 1e-12f) SetRotation(Quat::LookRotation(dir, worldUp));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // IsChildOf counts the transform itself, so this also refuses making it its own parent; a loop
    // would make the walks up the chain endless.
    if (newParent && newParent->IsChildOf(*this)) {
        runtime().log().Error("SetParent: '" + gameObject().name() + "' cannot be parented to its own descendant", Log::Category::Core);
        return;
    }
    if (newParent && &newParent->scene() != &scene()) {
        runtime().log().Error("SetParent: '" + gameObject().name() + "' and its new parent are in different scenes", Log::Category::Core);
        return;
    }
    // Read before the link changes; afterwards these would come out relative to the new parent.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    if (parent_) parent_->TreeChanged();
    if (!parent_ || !newParent) scene().RootsChanged();
    parent_ = newParent;
    MarkStale();  // what was kept was relative to the old parent
    if (parent_) {
        parent_->children_.push_back(this);
        parent_->TreeChanged();
    }
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1.0f);
        // Under a parent scale of 0 the world scale is stored unchanged: 6 under 2 becomes 3, 6
        // under 0 stays 6.
        auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
        SetLocalScale({safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)});
    }
    // Needed when worldPositionStays is false: no setter ran, yet the same local values can now
    // give a different world pose.
    LocalChanged();
    scene().RefreshActivation(gameObject());
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) {
        auto roots = scene().roots();
        auto it = std::find(roots.begin(), roots.end(), &gameObject());
        return static_cast<int>(it - roots.begin());
    }
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // The index counts places with this one already taken out: moving A to 2 in A B C D gives B C
    // A D, and 9 is clamped to 3, the end.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
    parent_->TreeChanged();
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

// Goes down one child name per segment; the first of several equal names wins, and a missing one
// gives null. Empty segments are skipped, so "/Body//Head" equals "Body/Head" and an empty path
// returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* c : current->children_)
            if (c->gameObject().name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

void Transform::TreeChanged() {
    for (Transform* t = this; t; t = t->parent_) ++t->treeVersion_;
}

void Transform::DetachChildren() {
    // SetParent erases from children_, so the loop needs a copy.
    auto copy = children_;
    for (Transform* c : copy) c->SetParent(nullptr, true);
}

void Transform::Fields(FieldVisitor& v) {
    Visit(v, "localPosition", localPosition_);
    Visit(v, "localRotation", localRotation_);
    Visit(v, "localScale", localScale_);
    // The visitor is handed the members, not the setters, so the change is announced here, even if
    // it only read them.
    LocalChanged();
}

}  // namespace engine
