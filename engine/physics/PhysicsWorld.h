#pragma once
// PhysicsWorld: the Bullet world of the runtime (runtime.system<engine::PhysicsWorld>()).
// Each fixed step it takes the poses of kinematic and teleported bodies from their transforms,
// steps once, writes the dynamic bodies' poses back, then calls the contact and trigger
// listeners. Layers 0..31 collide as the layer matrix says; queries filter by layer mask.

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/System.h"
#include "engine/math/MathTypes.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RaycastHit.h"

class btCollisionObject;
class btCollisionShape;
class btDiscreteDynamicsWorld;
class btRigidBody;
class btTypedConstraint;

namespace engine {

class Collider;
class CollisionListener;
class Component;
class Joint;
class Rigidbody;

class PhysicsWorld final : public System {
public:
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);
    // Shapes closer than this count as touching (reported as contacts).
    static constexpr float kContactOffset = 0.01f;
    // Bodies smaller than this count as this large when they sleep by surface speed.
    static constexpr float kMinSleepReach = 0.05f;

    explicit PhysicsWorld(Runtime& runtime);
    ~PhysicsWorld() override;

    void FixedStep(float dt) override;

    Vector3 gravity() const;
    void SetGravity(const Vector3& g);

    // Body groups: bodies given the same group (Rigidbody::SetBodyGroup) can be kept from
    // colliding with each other, as a ragdoll that follows its animation is.
    int NewBodyGroup();
    void SetGroupCollision(int group, bool collides);
    bool groupCollides(int group) const;

    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    uint32_t GetLayerCollisionMask(int layer) const;

    // Whether queries hit triggers when asked with QueryTriggerInteraction::UseGlobal.
    bool queriesHitTriggers() const { return queriesHitTriggers_; }
    void SetQueriesHitTriggers(bool on) { queriesHitTriggers_ = on; }

    // Nearest hit along the ray within maxDistance on the layers of layerMask.
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                 RaycastHit& hit, QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity(),
                 uint32_t layerMask = kDefaultRaycastLayers);
    // Every hit, nearest first (one per collider).
    std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                       uint32_t layerMask = kDefaultRaycastLayers,
                                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Colliders touching or inside the sphere. The pointers stay valid for the current frame.
    std::vector<Collider*> OverlapSphere(const Vector3& centre, float radius, uint32_t layerMask = kAllLayers,
                                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Brings the world up to date with added/removed components and moved transforms. Steps and
    // queries do it themselves.
    void SyncTransforms();

    btDiscreteDynamicsWorld& bulletWorld();
    // Solver threads for RuntimeOptions::physicsThreads that suit this machine.
    static int DefaultThreads();
    size_t bodyCount() const { return bodies_.size(); }

    // Registration, called by the components as they are enabled and disabled.
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void AddJoint(Joint& j);
    void RemoveJoint(Joint& j);
    void MarkStructureDirty() { structureDirty_ = true; }
    void SyncStructureNow() { SyncStructure(); }
    void ColliderTriggerChanged(Collider& c);
    void RebuildJoint(Joint& j);
    void MarkBodyDirty(Rigidbody& rb);
    void MarkColliderDirty(Collider& c);
    // Kinematic switch and mass/settings changes of a body already in the world.
    void UpdateBodySettings(Rigidbody& rb);
    // Sleep threshold changes: the body stays in the world, with its contacts.
    void ApplySleepThresholds(Rigidbody& rb);

private:
    struct Bullet;
    std::vector<bool> groupCollides_{true};  // by group; group 0 is "no group"
    struct PairKey {
        uint64_t a, b;
        bool operator==(const PairKey&) const = default;
    };
    struct PairKeyHash {
        size_t operator()(const PairKey& k) const { return std::hash<uint64_t>()(k.a * 1000003u ^ k.b); }
    };
    struct PairState {
        Ref<Collider> a, b;
        bool trigger = false;
        bool collisionEvents = false;  // at least one side dynamic
        uint64_t step = 0;
        size_t pointBegin = 0, pointCount = 0;
        bool entered = false;
        bool resting = false;  // both sides asleep or static: no stay callbacks
        bool gone = false;     // a side left while events were delivered: erased after them
    };
    struct RawPoint {
        Vector3 point, normalOnB;
        float separation;
    };
    enum class Phase { Enter, Stay, Exit };

    void SyncStructure();
    void SyncPoses(bool forStep);
    void ApplyBodySettings(Rigidbody& rb);
    void SleepThresholds(Rigidbody& rb);
    void WriteBack();
    void CollectContacts();
    void DeliverEvents();
    void DeliverPair(const PairState& p, Phase phase, const RawPoint* points, size_t count);
    void DeliverSide(Collider& self, Collider& other, const PairState& p, Phase phase, bool selfIsA,
                     const RawPoint* points, size_t count);
    void QueueExitsFor(Collider& c);

    void RebuildBody(Rigidbody& rb);
    void AddToWorld(Rigidbody& rb);
    void RemoveFromWorld(Rigidbody& rb);  // keeps its joints' constraints for re-adding
    void RebuildStatic(Collider& c);
    void RemoveStatic(Collider& c);
    void BuildJoint(Joint& j);
    void DestroyJoint(Joint& j);
    void ResortBodies();

    Collider* ColliderFor(const btCollisionObject* obj, int childIndex) const;
    bool AcceptQuery(const Collider& c, uint32_t layerMask, QueryTriggerInteraction triggers) const;
    void FillHit(RaycastHit& hit, Collider& c, const Vector3& point, const Vector3& normal, float distance) const;

    std::unique_ptr<Bullet> bt_;
    std::array<uint32_t, 32> layerMasks_;
    bool queriesHitTriggers_ = true;

    std::vector<Rigidbody*> bodies_;    // ancestors before descendants once sorted
    std::vector<Collider*> colliders_;  // every enabled collider
    std::vector<Joint*> joints_;
    bool structureDirty_ = false;
    bool bodiesUnsorted_ = false;
    uint64_t lastPoseSyncFrame_ = static_cast<uint64_t>(-1);
    uint64_t lastPoseSyncStep_ = static_cast<uint64_t>(-1);

    // Contact tracking.
    uint64_t stepCounter_ = 0;
    uint64_t writePass_ = 0;
    std::unordered_map<PairKey, PairState, PairKeyHash> pairs_;
    std::vector<RawPoint> points_;
    struct PendingExit {
        PairState pair;
    };
    std::vector<PendingExit> pendingExits_;
    bool delivering_ = false;
    // A step's events, sorted; kept so their storage is reused from step to step.
    struct Event {
        PairKey key;
        Phase phase;
        PairState* pair;  // in the map, or endedPairs_[ended] for exits
        size_t ended;
    };
    std::vector<Event> events_;
    std::vector<PairState> endedPairs_;
    bool pairsGone_ = false;
    // Reused by every callback so a step of resting contacts allocates nothing.
    Collision scratchCollision_;
    std::vector<std::pair<Ref<Component>, CollisionListener*>> scratchListeners_;
};

}  // namespace engine
