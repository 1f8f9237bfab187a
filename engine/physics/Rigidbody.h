#pragma once
// Rigidbody: puts its object under physics control. Its shape is made of the colliders on its
// object and on child objects that have no Rigidbody of their own (one compound body). The
// body's origin is the object's origin; a dynamic body writes its pose into the transform after
// each step, and moving the transform from code teleports it. A kinematic body follows its
// transform (or MovePosition/MoveRotation) and pushes dynamic bodies out of its way.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/MathTypes.h"

class btRigidBody;
class btCompoundShape;

namespace engine {

class Collider;
class Joint;
class PhysicsWorld;

enum class ForceMode { Force = 0, Acceleration = 1, Impulse = 2, VelocityChange = 3 };

// Flags for Rigidbody::constraints, as bits.
enum RigidbodyConstraints : int {
    FreezeNone = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};

class Rigidbody final : public Component {
    COMPONENT(Rigidbody)
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float m);
    float drag() const { return drag_; }
    void SetDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool on);
    bool isKinematic() const { return isKinematic_; }
    // Switching keeps the body where it is; a body that turns dynamic starts at rest.
    void SetIsKinematic(bool on);
    int constraints() const { return constraints_; }
    void SetConstraints(int flags);
    // Below this speed (m/s, and rad/s for turning) a resting body may fall asleep; 0 keeps it
    // awake. With sleepBySurfaceSpeed turning counts by the speed of the body's farthest point
    // instead, so the jitter of a small part does not keep a settled body awake.
    float sleepThreshold() const { return sleepThreshold_; }
    void SetSleepThreshold(float t);
    bool sleepBySurfaceSpeed() const { return sleepBySurfaceSpeed_; }
    void SetSleepBySurfaceSpeed(bool on);

    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(const Vector3& w);
    Vector3 position() const;  // the body's pose (the transform's until the body exists)
    Quaternion rotation() const;
    Vector3 worldCenterOfMass() const { return position(); }

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    // A push away from centre that falls off linearly to nothing at radius (radius 0: no
    // falloff). The upwards modifier lowers the apparent centre, so bodies are thrown upwards.
    void AddExplosionForce(float force, const Vector3& centre, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    // Kinematic bodies move there during the next step (pushing what is in the way); dynamic
    // bodies are placed there before the next step, keeping their velocity.
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);

    // Bodies of one group (PhysicsWorld::NewBodyGroup) stop colliding with each other while the
    // world has that group's collisions off. 0: no group.
    int bodyGroup() const { return bodyGroup_; }
    void SetBodyGroup(int group);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    // Colliders making up the body (valid after the world has synced).
    const std::vector<Collider*>& attachedColliders() const { return colliders_; }

    void Fields(FieldVisitor& v) override;
    void Methods(MethodList& m) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class Joint;
    void EnsureBody();  // lets forces reach a body enabled this frame

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    int constraints_ = FreezeNone;
    float sleepThreshold_ = 0.1f;
    bool sleepBySurfaceSpeed_ = false;
    int bodyGroup_ = 0;

    // Owned by the component, registered with the world while enabled.
    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btCompoundShape> emptyShape_;
    std::vector<Collider*> colliders_;  // child shape i is colliders_[i]
    PhysicsWorld* world_ = nullptr;     // set while registered
    bool inWorld_ = false;
    bool shapeDirty_ = true;
    int layer_ = -1;  // layer the body was added with
    // Pose written into (or read from) the transform at the last sync; a difference means
    // code moved the transform.
    Vector3 syncedPosition_{0.0f};
    Quaternion syncedRotation_{1, 0, 0, 0};
    Vector3 preStepVelocity_{0.0f};
    // Values set before the body exists.
    Vector3 pendingVelocity_{0.0f};
    Vector3 pendingAngularVelocity_{0.0f};
    bool hasMoveTarget_ = false;
    bool hasMoveRotation_ = false;
    Vector3 movePosition_{0.0f};
    Quaternion moveRotation_{1, 0, 0, 0};
    uint64_t syncedVersion_ = ~0ull;  // sum of the transform versions up the parent chain
    const Transform* syncedParent_ = nullptr;
    int depth_ = 0;                   // hierarchy depth: parents are written before children
    Rigidbody* parentBody_ = nullptr;  // body on the parent object, if any
    uint64_t writtenPass_ = 0;
    Vector3 writtenScale_{1.0f};
    bool wroteAsleep_ = false;  // the pose it fell asleep in is in the transform
    uint64_t movedStep_ = 0;    // kinematic: the step it was last moved for
};

}  // namespace engine
