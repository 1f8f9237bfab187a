#pragma once
// CompoundDispatcher: Bullet's collision dispatcher with one-child compounds given to
// OneChildCompoundAlgorithm (in front of the configuration's own algorithms, which it falls back to)
// and the bounds those pairs share worked out once per pass. Its pass over the pairs is Bullet's own,
// in Bullet's order, without the calls through pointers.

#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "engine/physics/OneChildCompoundAlgorithm.h"
#include "engine/physics/PassBoundsCache.h"

namespace engine {

class CompoundDispatcher : public btCollisionDispatcher {
public:
    explicit CompoundDispatcher(btCollisionConfiguration* config);

    void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override;

private:
    void NearPair(btBroadphasePair& pair, const btDispatcherInfo& info);

    PassBoundsCache bounds_;
    std::vector<std::unique_ptr<OneChildCompoundAlgorithm::CreateFunc>> funcs_;
};

}  // namespace engine
