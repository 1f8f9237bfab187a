#include "engine/physics/CompoundDispatcher.h"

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
    btCollisionDispatcher::dispatchAllCollisionPairs(pairs, info, dispatcher);
    bounds_.EndPass();
}

}  // namespace engine
