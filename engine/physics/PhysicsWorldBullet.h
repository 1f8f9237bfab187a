#pragma once
// What the PhysicsWorld sources share: the Bullet objects behind the world and small helpers.
// Included only by PhysicsWorld*.cpp.

#include <algorithm>
#include <cmath>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CompoundDispatcher.h"
#include "engine/physics/IslandSolver.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SimdConstraintSolver.h"

namespace engine::physics_world {

using bt::FromBt;
using bt::ToBt;

// btCollisionObject::userIndex says what userPointer points at.
constexpr int kBodyTag = 1;
constexpr int kStaticTag = 2;
constexpr float kMaxRayLength = 1e5f;

inline int LayerOf(const Component& c) { return std::clamp(c.gameObject().layer(), 0, 31); }

// Bullet damps by a fraction per second; the engine's drag slows by 1 / (1 + dt * drag) per step.
inline float DragToDamping(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0;
    return std::clamp(1.0f - std::pow(1.0f + dt * drag, -1.0f / dt), 0.0f, 1.0f);
}

inline btTransform ColliderPose(const Collider& c) {
    const Transform& t = c.transform();
    Quaternion q = t.rotation();
    Vector3 p = t.position() + q * (c.center() * t.lossyScale());
    return ToBt(p, q);
}

// Versions only grow, so the sum up the parent chain changes whenever any of them moves.
inline uint64_t ChainVersion(const Transform& t) {
    uint64_t v = 0;
    for (const Transform* p = &t; p; p = p->parent()) v += p->version();
    return v;
}

// Recomputing a pose from the hierarchy rounds a little differently from the pose written.
inline bool SamePose(const Vector3& p, const Quaternion& q, const Vector3& sp, const Quaternion& sq) {
    Vector3 dp = glm::abs(p - sp);
    glm::vec4 dq = glm::abs(glm::vec4(q.x - sq.x, q.y - sq.y, q.z - sq.z, q.w - sq.w));
    return std::max({dp.x, dp.y, dp.z}) < 1e-5f && std::max({dq.x, dq.y, dq.z, dq.w}) < 2e-6f;
}

}  // namespace engine::physics_world

namespace engine {

// Layer masks as usual, and never a pair of two static shapes (level pieces that overlap).
struct LayerFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) || !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
            return false;
        auto* oa = static_cast<btCollisionObject*>(a->m_clientObject);
        auto* ob = static_cast<btCollisionObject*>(b->m_clientObject);
        return !(oa && ob && oa->isStaticObject() && ob->isStaticObject());
    }
};

// Bodies of one group (btCollisionObject::userIndex2, 0 for none) skip the contact checks between
// each other while their group's own collisions are off; the broadphase keeps their pairs, so
// switching them on again takes effect at the next step.
struct GroupDispatcher : CompoundDispatcher {
    explicit GroupDispatcher(btCollisionConfiguration* config, const std::vector<bool>& groupCollides)
        : CompoundDispatcher(config), groupCollides_(groupCollides) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        const int g = a->getUserIndex2();
        if (g > 0 && g == b->getUserIndex2() && static_cast<size_t>(g) < groupCollides_.size() && !groupCollides_[g])
            return false;
        return btCollisionDispatcher::needsCollision(a, b);
    }

private:
    const std::vector<bool>& groupCollides_;
};

// Bullet's world with its awake islands solved side by side (the same results as one by one).
// Bullet's step also first moves every body ahead without its constraints, only to widen its
// bounding box over the path for continuous collision: with that off (no body sweeps its motion)
// the prediction was thrown away, so only the damping of that pass is kept.
struct DynamicsWorld final : btDiscreteDynamicsWorld {
    DynamicsWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s, btCollisionConfiguration* c,
                  int threads)
        : btDiscreteDynamicsWorld(d, b, s, c), islands_(threads) {
        getDispatchInfo().m_useContinuous = false;
    }

protected:
    void predictUnconstraintMotion(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (!body->isStaticOrKinematicObject()) body->applyDamping(timeStep);
        }
    }
    void solveConstraints(btContactSolverInfo& info) override {
        if (islands_.workers() == 0 || !getSimulationIslandManager()->getSplitIslands())
            return btDiscreteDynamicsWorld::solveConstraints(info);
        islands_.Solve(*this, *getSimulationIslandManager(), m_sortedConstraints, info);
    }

private:
    IslandSolver islands_;
};

struct PhysicsWorld::Bullet {
    Bullet(const std::vector<bool>& groupCollides, int threads)
        : dispatcher(&config, groupCollides), world(&dispatcher, &broadphase, &solver, &config, threads) {}
    LayerFilter filter;
    btDefaultCollisionConfiguration config;
    GroupDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    SimdConstraintSolver solver;
    DynamicsWorld world;
};

}  // namespace engine
