#include "engine/physics/CompoundDispatcher.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

namespace engine {

using Kind = OneChildCompoundAlgorithm::Kind;

CompoundDispatcher::CompoundDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
    // The dispatcher's table was filled from the configuration, so its entries are the fallbacks.
    auto funcFor = [this, config](Kind kind, int type0, int type1) {
        btCollisionAlgorithmCreateFunc* fallback = config->getCollisionAlgorithmCreateFunc(type0, type1);
        for (auto& f : funcs_)
            if (f->kind == kind && f->fallback == fallback) return f.get();
        funcs_.push_back(std::make_unique<OneChildCompoundAlgorithm::CreateFunc>(kind, fallback, &bounds_));
        return funcs_.back().get();
    };
    const int compound = COMPOUND_SHAPE_PROXYTYPE;
    for (int other = 0; other < MAX_BROADPHASE_COLLISION_TYPES; ++other) {
        if (other == compound) {
            registerCollisionCreateFunc(compound, compound, funcFor(Kind::Both, compound, compound));
            continue;
        }
        registerCollisionCreateFunc(compound, other, funcFor(Kind::First, compound, other));
        registerCollisionCreateFunc(other, compound, funcFor(Kind::Second, other, compound));
    }
}

void CompoundDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                                   btDispatcher* dispatcher) {
    bounds_.BeginPass();
    if (info.m_deterministicOverlappingPairs || getNearCallback() != &btCollisionDispatcher::defaultNearCallback) {
        btCollisionDispatcher::dispatchAllCollisionPairs(pairs, info, dispatcher);
    } else {
        // Bullet's walk over the pairs with its near callback, which never removes a pair, without the
        // two calls through pointers per pair: about half the pairs are only asked whether they
        // collide, and say no.
        btBroadphasePairArray& array = pairs->getOverlappingPairArray();
        for (int i = 0; i < array.size(); ++i) NearPair(array[i], info);
    }
    bounds_.EndPass();
}

// What Bullet's default near callback does with one pair.
void CompoundDispatcher::NearPair(btBroadphasePair& pair, const btDispatcherInfo& info) {
    auto* object0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* object1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!needsCollision(object0, object1)) return;
    btCollisionObjectWrapper wrap0(nullptr, object0->getCollisionShape(), object0, object0->getWorldTransform(), -1, -1);
    btCollisionObjectWrapper wrap1(nullptr, object1->getCollisionShape(), object1, object1->getWorldTransform(), -1, -1);
    if (!pair.m_algorithm) pair.m_algorithm = findAlgorithm(&wrap0, &wrap1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    if (!pair.m_algorithm) return;
    btManifoldResult result(&wrap0, &wrap1);
    if (info.m_dispatchFunc == btDispatcherInfo::DISPATCH_DISCRETE) {
        pair.m_algorithm->processCollision(&wrap0, &wrap1, info, &result);
    } else {
        const btScalar toi = pair.m_algorithm->calculateTimeOfImpact(object0, object1, info, &result);
        if (info.m_timeOfImpact > toi) info.m_timeOfImpact = toi;
    }
}

}  // namespace engine
