#pragma once
// Transform: local placement, parent and ordered children. World values are derived from the
// parent chain on demand and kept until this transform or one above it changes.

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/MathTypes.h"

namespace engine {

class Transform final : public Component {
    COMPONENT(Transform)
public:
    ~Transform() override;

    // Local placement.
    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vector3& p) {
        localPosition_ = p;
        LocalChanged();
    }
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s) {
        localScale_ = s;
        LocalChanged();
    }
    Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& degrees);

    // World placement.
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    Vector3 eulerAngles() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetEulerAngles(const Vector3& degrees);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Matrix4 localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const;

    Vector3 forward() const;
    Vector3 right() const;
    Vector3 up() const;
    void SetForward(const Vector3& f);

    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const;
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 TransformVector(const Vector3& v) const;
    void Translate(const Vector3& delta, bool worldSpace = false);
    void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);
    void LookAt(const Vector3& target, const Vector3& worldUp = {0, 1, 0});

    // Hierarchy.
    Transform* parent() const { return parent_; }
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform* root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform& other) const;  // true for itself too
    Transform* Find(std::string_view path) const;   // "a/b/c" under this transform
    void DetachChildren();

    // Grows on every change of the local placement; lets followers notice moves cheaply.
    uint64_t version() const { return version_; }
    // Grows whenever children or components come, go or are reordered anywhere at or below
    // this transform; lets caches of a subtree's shape know when to rebuild.
    uint64_t treeVersion() const { return treeVersion_; }

    void Fields(FieldVisitor& v) override;

private:
    friend class Scene;
    friend class GameObject;
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;  // hierarchy links are kept by the engine itself
    std::vector<Transform*> children_;
    uint64_t version_ = 0;
    uint64_t treeVersion_ = 0;
    void TreeChanged();  // this transform and its ancestors

    // World values as last derived, each exactly as the walk up the parents gives it. A transform
    // whose cache is current has a current parent, so a stale one has only stale descendants and
    // marking stops at the first.
    enum Cached : uint8_t { kPosition = 1, kRotation = 2, kScale = 4, kMatrix = 8, kInverse = 16 };
    mutable uint8_t cached_ = 0;  // which of the values below are current
    mutable bool stale_ = true;   // none is, nor anything below
    mutable Vector3 worldPosition_{0, 0, 0};
    mutable Quaternion worldRotation_{1, 0, 0, 0};
    mutable Vector3 worldScale_{1, 1, 1};
    mutable Matrix4 worldMatrix_{1};
    mutable Matrix4 worldInverse_{1};
    mutable bool invertible_ = true;
    Vector3 InverseTransformPointByChain(const Vector3& p) const;
    const Matrix4& WorldMatrix() const;
    void LocalChanged() {
        ++version_;
        MarkStale();
    }
    void MarkStale();  // this transform and everything below it
    bool Has(Cached c) const { return !stale_ && (cached_ & c); }
    void Keep(Cached c) const {
        if (stale_) Track();
        cached_ |= c;
    }
    void Track() const;  // this transform and the stale ones above it: changes must reach it
};

}  // namespace engine
