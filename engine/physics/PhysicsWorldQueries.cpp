// PhysicsWorld: ray casts and overlap queries.

#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionListener.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorldBullet.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using bt::FromBt;
using bt::ToBt;
using namespace physics_world;

// ---- queries -------------------------------------------------------------------------------

bool PhysicsWorld::AcceptQuery(const Collider& c, uint32_t layerMask, QueryTriggerInteraction triggers) const {
    if (!c.world_) return false;
    // LayerOf clamps to 0..31, which keeps the shift in range. A collider on layer 2 gives 1 << 2
    // = 4, the bit cleared in kDefaultRaycastLayers, so default rays pass through it.
    if ((layerMask & (1u << LayerOf(c))) == 0) return false;
    if (!c.isTrigger_) return true;
    switch (triggers) {
        case QueryTriggerInteraction::Ignore: return false;
        case QueryTriggerInteraction::Collide: return true;
        default: return queriesHitTriggers_;
    }
}

void PhysicsWorld::FillHit(RaycastHit& hit, Collider& c, const Vector3& point, const Vector3& normal,
                           float distance) const {
    hit.point = point;
    hit.normal = normal;
    hit.distance = distance;
    hit.collider = &c;
    hit.transform = &c.transform();
    hit.rigidbody = c.attached_;
}

namespace {

// Gathers ray hits in one of two modes: the nearest hit alone, or, with all set, the nearest hit
// of each collider. resolve must be set before the cast; it turns Bullet's object into a collider
// and answers null for one the query does not want.
struct RayCollector : btCollisionWorld::RayResultCallback {
    struct Hit {
        float fraction;
        Collider* collider;
        btVector3 normal;
    };
    std::function<Collider*(const btCollisionObject*, int)> resolve;
    bool all = false;
    std::vector<Hit> hits;

    // Layers and triggers are checked per collider (a body's colliders may differ).
    bool needsCollision(btBroadphaseProxy*) const override { return true; }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Without shape info the index is -1, and ColliderFor then takes a body's first collider.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = resolve(r.m_collisionObject, child);
        // Returning the fraction unchanged lets the ray go on through an unwanted collider: with
        // an ignored trigger at 0.2 and a wall at 0.6, the wall is still found.
        if (!c) return m_closestHitFraction;
        btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal
                                              : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // m_closestHitFraction stays at its starting value of 1 in this mode, so Bullet goes on to
        // report farther hits. One collider may be hit more than once, and its smallest fraction
        // is kept.
        if (all) {
            auto it = std::find_if(hits.begin(), hits.end(), [&](const Hit& h) { return h.collider == c; });
            if (it == hits.end()) hits.push_back({r.m_hitFraction, c, normal});
            else if (r.m_hitFraction < it->fraction) *it = {r.m_hitFraction, c, normal};
            m_collisionObject = r.m_collisionObject;
            return m_closestHitFraction;
        }
        // Lowering the fraction tells Bullet to drop what lies beyond: after a hit at 0.3, one at
        // 0.5 no longer counts. On a tie the later hit replaces the earlier.
        if (r.m_hitFraction <= m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            hits.assign(1, {r.m_hitFraction, c, normal});
        }
        return m_closestHitFraction;
    }
};

}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                           RaycastHit& hit, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> one;
    Vector3 dir = Vec::Normalized(direction);
    // The distance test is written as a negation so that NaN is turned away too. hit is left as it
    // was whenever false is returned.
    if (dir == Vector3(0.0f) || !(maxDistance > 0)) return false;
    SyncTransforms();
    // The distance may be infinite, but the ray needs a finite end point to measure fractions
    // against.
    float length = std::min(maxDistance, kMaxRayLength);
    RayCollector cb;
    cb.resolve = [&](const btCollisionObject* o, int child) -> Collider* {
        Collider* c = ColliderFor(o, child);
        return c && AcceptQuery(*c, layerMask, triggers) ? c : nullptr;
    };
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    bt_->world.rayTest(from, to, cb);
    if (cb.hits.empty()) return false;
    const auto& h = cb.hits.front();
    // Fractions run from 0 at the origin to 1 at the ray's end, and dir has unit length, so 0.25
    // of a ray of 20 is a distance of 5.
    FillHit(hit, *h.collider, FromBt(from.lerp(to, h.fraction)), Vec::Normalized(FromBt(h.normal)), h.fraction * length);
    return true;
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           uint32_t layerMask) {
    // Passing hit last picks the other overload, so this does not call itself; triggers follow
    // queriesHitTriggers_.
    return Raycast(origin, direction, maxDistance, layerMask, hit);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                 uint32_t layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    Vector3 dir = Vec::Normalized(direction);
    if (dir == Vector3(0.0f) || !(maxDistance > 0)) return out;
    // Poses must be current before the cast. The sync comes after the checks, so a refused query
    // does not pay for it.
    SyncTransforms();
    float length = std::min(maxDistance, kMaxRayLength);
    RayCollector cb;
    cb.all = true;
    cb.resolve = [&](const btCollisionObject* o, int child) -> Collider* {
        Collider* c = ColliderFor(o, child);
        return c && AcceptQuery(*c, layerMask, triggers) ? c : nullptr;
    };
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    bt_->world.rayTest(from, to, cb);
    // Stable: equal distances keep Bullet's order, which is the same on every platform.
    std::stable_sort(cb.hits.begin(), cb.hits.end(), [](const auto& a, const auto& b) { return a.fraction < b.fraction; });
    for (const auto& h : cb.hits) {
        RaycastHit& hit = out.emplace_back();
        FillHit(hit, *h.collider, FromBt(from.lerp(to, h.fraction)), Vec::Normalized(FromBt(h.normal)), h.fraction * length);
    }
    return out;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& centre, float radius, uint32_t layerMask,
                                                   QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    if (!(radius >= 0)) return out;
    SyncTransforms();
    // A radius of 0 is allowed and becomes a tiny sphere, which in effect tests a point.
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));

    struct Collector : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* probe = nullptr;
        std::function<void(const btCollisionObject*, int)> add;
        bool needsCollision(btBroadphaseProxy*) const override { return true; }
        btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int index0,
                                 const btCollisionObjectWrapper* w1, int, int index1) override {
            // Bullet may hand over the probe on either side, so the opposite side is the object
            // found, with its own child index.
            if (w0->getCollisionObject() == probe) add(w1->getCollisionObject(), index1);
            else add(w0->getCollisionObject(), index0);
            return 0;
        }
    } cb;
    cb.probe = &probe;
    cb.add = [&](const btCollisionObject* o, int child) {
        Collider* c = ColliderFor(o, child);
        // Several contact points can lead to the same collider; the search keeps it from being
        // listed twice.
        if (c && AcceptQuery(*c, layerMask, triggers) && std::find(out.begin(), out.end(), c) == out.end())
            out.push_back(c);
    };
    bt_->world.contactTest(&probe, cb);
    return out;
}

}  // namespace engine
