#pragma once
// Collider: a shape on an object. Without a Rigidbody on the object or above it the collider is
// static. A trigger collider reports overlaps (OnTrigger...) instead of pushing bodies apart;
// isTrigger can be switched at any time. Shapes use the object's lossy scale at the time they
// are built (when enabled or when a setting changes).

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/MathTypes.h"

class btCollisionShape;
class btCollisionObject;

namespace engine {

class CollisionListener;
class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c);
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool on);

    // The body this collider is part of; null for a static collider.
    Rigidbody* attachedRigidbody() const { return attached_; }

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    // The shape in the collider's own space, scaled, without the centre offset.
    virtual std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const = 0;
    // Call when a shape setting changes.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    Vector3 center_{0.0f};
    bool isTrigger_ = false;

    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> staticObject_;  // when no body carries this collider
    Rigidbody* attached_ = nullptr;
    PhysicsWorld* world_ = nullptr;  // set while registered
    bool shapeDirty_ = true;
    int staticLayer_ = -1;
    Vector3 syncedPosition_{0.0f};
    Quaternion syncedRotation_{1, 0, 0, 0};
    uint64_t syncedVersion_ = ~0ull;
    const Transform* syncedParent_ = nullptr;
    // The listeners found last on its object and its body's, kept while neither object's
    // components change (adding or removing one moves the object's tree version).
    struct Listeners {
        uint64_t selfVersion = ~0ull;
        Ref<GameObject> body;
        uint64_t bodyVersion = 0;
        std::vector<std::pair<Ref<Component>, CollisionListener*>> found;
    };
    Listeners listeners_;
};

}  // namespace engine
