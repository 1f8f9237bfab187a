#pragma once
// OneChildCompoundAlgorithm: contacts of a compound shape with exactly one child (a collider with a
// centre offset, so nearly every bone) against anything else. It runs the child's own algorithm at the
// child's world pose and keeps what Bullet's compound algorithms do for one child step for step: the
// bounds tests before and after, when the child algorithm and its manifold are made and freed, the
// manifold refresh, the child's identifiers and the order of the bodies. It only leaves out their
// child arrays, pair cache and, for two such compounds, the compound layer in between, so a seeded
// run gives the same contacts in the same order. Compounds that are not of that kind, or that
// change into another kind, go to Bullet's own algorithms. CompoundDispatcher puts it in place.

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>

#include "engine/physics/PassBoundsCache.h"

namespace engine {

class OneChildCompoundAlgorithm final : public btActivatingCollisionAlgorithm {
public:
    // Which side of the pair is the compound; Both: two compounds, the first handled here.
    enum class Kind : unsigned char { First, Second, Both };

    struct CreateFunc final : btCollisionAlgorithmCreateFunc {
        CreateFunc(Kind kind, btCollisionAlgorithmCreateFunc* fallback, PassBoundsCache* bounds)
            : kind(kind), fallback(fallback), bounds(bounds) {}
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
        Kind kind;
        btCollisionAlgorithmCreateFunc* fallback;  // Bullet's algorithm for the other compounds
        PassBoundsCache* bounds;                   // may be null
    };

    // True for a compound this algorithm takes: one child, no child tree, the child not a compound.
    static bool Handles(const btCollisionShape* shape);

    OneChildCompoundAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                              const btCollisionObjectWrapper* body1, const CreateFunc& func);
    ~OneChildCompoundAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject* body0, btCollisionObject* body1, const btDispatcherInfo& info,
                                   btManifoldResult* result) override;
    void getAllContactManifolds(btManifoldArray& manifolds) override;

private:
    void MakeChildAlgorithm(const btCollisionObjectWrapper* compound, const btCollisionObjectWrapper* other);
    void FreeChildAlgorithm();
    void RefreshChildManifolds(btManifoldResult* result);

    btCollisionAlgorithm* child_ = nullptr;
    btCollisionAlgorithm* general_ = nullptr;  // Bullet's, once the compound is no longer one child
    btPersistentManifold* sharedManifold_;
    btCollisionAlgorithmCreateFunc* fallback_;
    PassBoundsCache* bounds_;
    int revision_;
    Kind kind_;
};

}  // namespace engine
