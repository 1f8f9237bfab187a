/*
 * Collides a one-child compound by running the child's algorithm directly. CreateFunc decides for
 * each pair whether Handles accepts the compound or the fallback makes Bullet's own algorithm.
 * After that, processCollision refreshes old contacts, tests bounds, runs the child and drops its
 * algorithm once the bounds part. When the compound's revision changes, the child is either remade
 * or the pair goes over to general_ for good, which then takes the later calls. The algorithms
 * live in dispatcher memory, so they are destroyed by hand and then given back.
 */
#include "engine/physics/OneChildCompoundAlgorithm.h"

#include <algorithm>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <LinearMath/btAabbUtil2.h>

namespace engine {

namespace {

// The cast is unchecked, so the wrapper passed in must be the one on the compound's side, as
// chosen by kind.
const btCompoundShape& CompoundOf(const btCollisionObjectWrapper* w) {
    return *static_cast<const btCompoundShape*>(w->getCollisionShape());
}

}  // namespace

bool OneChildCompoundAlgorithm::Handles(const btCollisionShape* shape) {
    // This has to come first: the cast below is only valid for a compound.
    if (!shape->isCompound()) return false;
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    return compound->getNumChildShapes() == 1 && !compound->getDynamicAabbTree() &&
           !compound->getChildShape(0)->isCompound();
}

// ---- creation ------------------------------------------------------------------------------

btCollisionAlgorithm* OneChildCompoundAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1) {
    // Bullet's compound-compound algorithm does exactly the compound algorithm's work on the first
    // compound when that one has no child tree, so the same check serves both kinds.
    const btCollisionObjectWrapper* compound = kind == Kind::Second ? body1 : body0;
    // For Kind::Both only body0 is checked. The second compound may have several children, and it
    // is then the child's algorithm that deals with it as a whole.
    if (!Handles(compound->getCollisionShape())) return fallback->CreateCollisionAlgorithm(ci, body0, body1);
    // The memory is the dispatcher's, so the object ends with a destructor call and
    // freeCollisionAlgorithm, not with delete.
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(OneChildCompoundAlgorithm));
    return new (mem) OneChildCompoundAlgorithm(ci, body0, body1, *this);
}

// The fields are copied out of func, so it is not needed after this call, but the fallback and
// bounds it points to must outlive the algorithm. The shared manifold is only handed on to the
// algorithms made here, and is not freed by this class.
OneChildCompoundAlgorithm::OneChildCompoundAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                                     const btCollisionObjectWrapper* body0,
                                                     const btCollisionObjectWrapper* body1, const CreateFunc& func)
    : btActivatingCollisionAlgorithm(ci, body0, body1),
      sharedManifold_(ci.m_manifold),
      fallback_(func.fallback),
      bounds_(func.bounds),
      kind_(func.kind) {
    const bool second = kind_ == Kind::Second;
    const btCollisionObjectWrapper* compound = second ? body1 : body0;
    // Records which state of the compound child_ is made for; processCollision compares against it
    // before using child_.
    revision_ = CompoundOf(compound).getUpdateRevision();
    // Bullet makes the child's algorithm (and with some, its manifold) at once, not at the first touch.
    MakeChildAlgorithm(compound, second ? body0 : body1);
}

// At most one of the two is set, because general_ is only made after the child has been freed.
OneChildCompoundAlgorithm::~OneChildCompoundAlgorithm() {
    FreeChildAlgorithm();
    if (general_) {
        general_->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(general_);
    }
}

// The wrapper here is a temporary that only serves to pick the algorithm. processCollision builds
// another one at the child's real pose for the collision itself.
void OneChildCompoundAlgorithm::MakeChildAlgorithm(const btCollisionObjectWrapper* compound,
                                                   const btCollisionObjectWrapper* other) {
    // The compound's own pose: only the shapes and objects choose the algorithm.
    btCollisionObjectWrapper childWrap(compound, CompoundOf(compound).getChildShape(0), compound->getCollisionObject(),
                                       compound->getWorldTransform(), -1, 0);
    child_ = m_dispatcher->findAlgorithm(&childWrap, other, sharedManifold_, BT_CONTACT_POINT_ALGORITHMS);
}

// Does nothing without a child, so it can be called again. The null it leaves tells
// processCollision to make a new algorithm when the bounds next meet.
void OneChildCompoundAlgorithm::FreeChildAlgorithm() {
    if (!child_) return;
    child_->~btCollisionAlgorithm();
    m_dispatcher->freeCollisionAlgorithm(child_);
    child_ = nullptr;
}

// Brings the contacts of earlier steps up to the bodies' present poses and drops those that have
// drifted apart, before the child adds new ones. This also happens when the bounds test then skips
// the child.
void OneChildCompoundAlgorithm::RefreshChildManifolds(btManifoldResult* result) {
    btPersistentManifold* local[4];
    btManifoldArray manifolds;
    // The list starts out on four stack slots, so up to four manifolds need no heap memory; with
    // more, Bullet's array moves to the heap by itself.
    manifolds.initializeFromBuffer(local, 0, 4);
    child_->getAllContactManifolds(manifolds);
    for (int m = 0; m < manifolds.size(); ++m) {
        if (!manifolds[m]->getNumContacts()) continue;
        result->setPersistentManifold(manifolds[m]);
        result->refreshContactPoints();
        // Leaves the result without a pointer to a manifold that may be freed with the child later
        // on.
        result->setPersistentManifold(nullptr);
    }
}

// ---- contacts ------------------------------------------------------------------------------

void OneChildCompoundAlgorithm::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                                 const btDispatcherInfo& info, btManifoldResult* result) {
    // There is no way back: once general_ exists it keeps the pair, even if the compound returns
    // to one child.
    if (general_) return general_->processCollision(body0, body1, info, result);
    const bool second = kind_ == Kind::Second;
    const btCollisionObjectWrapper* compoundWrap = second ? body1 : body0;
    const btCollisionObjectWrapper* other = second ? body0 : body1;
    const btCompoundShape& compound = CompoundOf(compoundWrap);

    // Adding or removing a child raises the revision, and child_ may then belong to a shape that
    // is gone. It must be freed before the refresh below can use it.
    if (compound.getUpdateRevision() != revision_) {
        FreeChildAlgorithm();
        if (!Handles(&compound)) {
            // Changed into a compound of another kind: Bullet's algorithm from here on, made as Bullet
            // would remake its children now.
            btCollisionAlgorithmConstructionInfo ci;
            ci.m_dispatcher1 = m_dispatcher;
            ci.m_manifold = sharedManifold_;
            general_ = fallback_->CreateCollisionAlgorithm(ci, body0, body1);
            return general_->processCollision(body0, body1, info, result);
        }
        MakeChildAlgorithm(compoundWrap, other);
        revision_ = compound.getUpdateRevision();
    }

    // Null when the bounds were apart on an earlier call, since the child is freed at the end of
    // that call.
    if (child_) RefreshChildManifolds(result);

    const btCollisionShape* childShape = compound.getChildShape(0);
    const btTransform& childTrans = compound.getChildTransform(0);
    // The same values as worked out here, from the pass's cache when the bodies are its own.
    PassBoundsCache::Child ownChild;
    const PassBoundsCache::Child* child = bounds_ ? bounds_->ChildOf(compoundWrap) : nullptr;
    if (!child) {
        ownChild.world = compoundWrap->getWorldTransform() * childTrans;
        childShape->getAabb(ownChild.world, ownChild.min, ownChild.max);
        child = &ownChild;
    }
    // Like ownChild, declared outside the if below, because the pointer may refer to it until the
    // end of the method.
    PassBoundsCache::Bounds ownBounds;
    const PassBoundsCache::Bounds* otherBounds = bounds_ ? bounds_->BoundsOf(other) : nullptr;
    if (!otherBounds) {
        other->getCollisionShape()->getAabb(other->getWorldTransform(), ownBounds.min, ownBounds.max);
        otherBounds = &ownBounds;
    }
    const btTransform& childWorld = child->world;
    const btVector3& childMin = child->min;
    const btVector3& childMax = child->max;
    const btVector3& otherMin = otherBounds->min;
    const btVector3& otherMax = otherBounds->max;

    // Bullet's global filter hook can veto the pair; with no hook set, the pair goes ahead.
    if (!gCompoundChildShapePairCallback || gCompoundChildShapePairCallback(other->getCollisionShape(), childShape)) {
        const btScalar threshold = result->m_closestPointDistanceThreshold;
        const btVector3 extend(threshold, threshold, threshold);
        // The threshold widens the child's box on all sides. With 0.1, a box from 0 to 1 is tested
        // as -0.1 to 1.1, so another box starting at 1.05 still reaches the child's algorithm.
        // With 0 the boxes are tested as they are.
        if (TestAabbAgainstAabb2(childMin - extend, childMax + extend, otherMin, otherMax)) {
            btTransform preTransform = childTrans;
            if (compoundWrap->m_preTransform) preTransform = preTransform * *compoundWrap->m_preTransform;
            btCollisionObjectWrapper childWrap(compoundWrap, childShape, compoundWrap->getCollisionObject(), childWorld,
                                               preTransform, -1, 0);
            btCollisionAlgorithm* algo;
            const bool query = threshold > 0;
            // A distance query gets a short-lived algorithm without the shared manifold, freed
            // right after its run, so child_ is not used for it.
            if (query) {
                algo = m_dispatcher->findAlgorithm(&childWrap, other, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
            } else {
                if (!child_) child_ = m_dispatcher->findAlgorithm(&childWrap, other, sharedManifold_, BT_CONTACT_POINT_ALGORITHMS);
                algo = child_;
            }
            // The result's bodies stay in the pair's order; only the compound's side becomes the child.
            const btCollisionObjectWrapper* kept;
            // The side is found by comparing collision objects, not from kind_, because the result
            // may hold the two bodies the other way round from this call's arguments.
            const bool onFirst = result->getBody0Internal() == compoundWrap->getCollisionObject();
            if (onFirst) {
                kept = result->getBody0Wrap();
                result->setBody0Wrap(&childWrap);
                result->setShapeIdentifiersA(-1, 0);
            } else {
                kept = result->getBody1Wrap();
                result->setBody1Wrap(&childWrap);
                result->setShapeIdentifiersB(-1, 0);
            }
            algo->processCollision(&childWrap, other, info, result);
            // childWrap is about to go out of scope, so the result gets back the wrapper it had
            // before.
            if (onFirst)
                result->setBody0Wrap(kept);
            else
                result->setBody1Wrap(kept);
            if (query) {
                algo->~btCollisionAlgorithm();
                m_dispatcher->freeCollisionAlgorithm(algo);
            }
        }
    }

    // Apart by the bounds without margin: the child's algorithm and its manifold go.
    if (child_ && !TestAabbAgainstAabb2(childMin, childMax, otherMin, otherMax)) FreeChildAlgorithm();
}

btScalar OneChildCompoundAlgorithm::calculateTimeOfImpact(btCollisionObject* body0, btCollisionObject* body1,
                                                          const btDispatcherInfo& info, btManifoldResult* result) {
    if (general_) return general_->calculateTimeOfImpact(body0, body1, info, result);
    if (kind_ == Kind::Both) return 0;  // as Bullet's compound pair (not used by a discrete world)
    btCollisionObject* compoundObject = kind_ == Kind::Second ? body1 : body0;
    btCollisionObject* other = kind_ == Kind::Second ? body0 : body1;
    // Without a child algorithm there is nothing to test, and 1 means the whole step is free of a
    // hit.
    if (!child_) return 1;
    const auto* compound = static_cast<const btCompoundShape*>(compoundObject->getCollisionShape());
    // This must be a copy: the next call overwrites the object's own transform, and the copy
    // restores it afterwards. In between, the compound's object stands at its child's pose, which
    // is where the child's algorithm expects its shape.
    const btTransform orgTrans = compoundObject->getWorldTransform();
    compoundObject->setWorldTransform(orgTrans * compound->getChildTransform(0));
    const btScalar fraction = child_->calculateTimeOfImpact(compoundObject, other, info, result);
    compoundObject->setWorldTransform(orgTrans);
    // A child fraction of 0.4 is passed on as it is; anything above 1 is cut to the full step.
    return std::min(btScalar(1), fraction);
}

void OneChildCompoundAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    if (general_) return general_->getAllContactManifolds(manifolds);
    // Bullet's compound pair lists only the manifolds of its child pairs, and it has none here.
    if (kind_ != Kind::Both && child_) child_->getAllContactManifolds(manifolds);
}

}  // namespace engine
