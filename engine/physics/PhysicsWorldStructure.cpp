// PhysicsWorld: building and rebuilding the Bullet bodies, static shapes and joints of the components.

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

// ---- building ------------------------------------------------------------------------------

void PhysicsWorld::SyncStructure() {
    // Cleared before the work, so a change flagged while this pass runs is kept for the next one.
    if (!structureDirty_) return;
    structureDirty_ = false;

    // Which body carries each collider: the nearest Rigidbody at or above it.
    std::unordered_map<Rigidbody*, std::vector<Collider*>> carried;
    std::vector<Collider*> statics;
    for (Collider* c : colliders_) {
        Rigidbody* owner = nullptr;
        for (Transform* t = &c->transform(); t; t = t->parent()) {
            if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>()) {
                // The walk ends at the first Rigidbody even when it is not in this world. The
                // owner then stays null and the collider becomes a static shape instead of joining
                // a body further up.
                if (rb->world_ == this) owner = rb;
                break;
            }
        }
        if (c->shapeDirty_) {
            // The old shape may be in use: take its users out of the world first.
            if (c->attached_) {
                RemoveFromWorld(*c->attached_);
                // Bullet's body still points to the old shape, so it must be rebuilt before it
                // goes back into the world.
                c->attached_->shapeDirty_ = true;
            }
            RemoveStatic(*c);
            Vector3 s = c->transform().lossyScale();
            // Mirrored scales give positive sizes: a scale of (-2, 1, 1) builds the same shape as
            // (2, 1, 1).
            c->shape_ = c->CreateShape({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
            c->shapeDirty_ = false;
            // The owner can differ from attached_ when the collider has just changed hands, so
            // both get marked.
            if (owner) owner->shapeDirty_ = true;
        }
        if (owner) carried[owner].push_back(c);
        else statics.push_back(c);
    }
    for (Collider* c : statics) {
        if (c->attached_) {
            c->attached_->shapeDirty_ = true;
            c->attached_ = nullptr;
        }
        // An existing static object is kept as it is; SyncPoses moves it when its transform
        // changes.
        if (!c->staticObject_) RebuildStatic(*c);
    }
    for (Rigidbody* rb : bodies_) {
        auto it = carried.find(rb);
        std::vector<Collider*> list = it == carried.end() ? std::vector<Collider*>{} : std::move(it->second);
        // Colliders that got no shape are dropped here, which lets RebuildBody use shape_ without
        // a check.
        std::erase_if(list, [](Collider* c) { return !c->shape_; });
        if (rb->shapeDirty_ || !rb->body_ || list != rb->colliders_) {
            for (Collider* c : list) {
                RemoveStatic(*c);
                // attached_ still names the previous holder. That body stays out of the world
                // until it is rebuilt, later in this loop or in the one after it.
                if (c->attached_ && c->attached_ != rb) {
                    RemoveFromWorld(*c->attached_);
                    c->attached_->shapeDirty_ = true;
                }
                c->attached_ = rb;
            }
            rb->colliders_ = std::move(list);
            RebuildBody(*rb);
        } else if (!rb->inWorld_) {
            AddToWorld(*rb);
        }
    }
    // Bodies whose colliders moved to another body in this pass.
    for (Rigidbody* rb : bodies_)
        if (rb->shapeDirty_) RebuildBody(*rb);
    // Joints come last because BuildJoint needs its bodies in the world. One that could not be
    // built has no constraint and is tried again on the next structural pass.
    for (Joint* j : joints_)
        if (!j->constraint_) BuildJoint(*j);
    // Sorting reorders bodies_, so it waits until the loops over that list are done.
    if (bodiesUnsorted_) ResortBodies();
}

// Makes a shape from rb.colliders_ and places the body at its transform. The btRigidBody is
// created once and then reused, so constraints that refer to it stay valid; they leave the world
// with it and return in AddToWorld.
void PhysicsWorld::RebuildBody(Rigidbody& rb) {
    if (rb.inWorld_) RemoveFromWorld(rb);
    const Transform& t = rb.transform();
    Vector3 pos = t.position();
    Quaternion rot = t.rotation();
    btTransform pose = ToBt(pos, rot);

    btCollisionShape* shape = nullptr;
    // The body points to the old compound until it is given the new shape, so the old one must
    // live until then.
    std::unique_ptr<btCompoundShape> oldCompound = std::move(rb.compound_);
    auto& list = rb.colliders_;
    // A shape can be used directly only when it sits at the body's origin. A collider on a child
    // object or with an offset centre needs a compound to hold its local pose.
    if (list.size() == 1 && &list[0]->gameObject() == &rb.gameObject() && list[0]->center() == Vector3(0.0f)) {
        shape = list[0]->shape_.get();
    } else if (list.empty()) {
        if (!rb.emptyShape_) rb.emptyShape_ = std::make_unique<btCompoundShape>(false, 0);
        shape = rb.emptyShape_.get();
    } else {
        // Up to 8 children are tested one by one; from 9 on the compound keeps a bounding tree.
        rb.compound_ = std::make_unique<btCompoundShape>(list.size() > 8, static_cast<int>(list.size()));
        btTransform inv = pose.inverse();
        // Child poses are relative to the body: unrotated, with the body at x = 10 and a collider
        // at x = 12, the child sits at x = 2.
        for (Collider* c : list) rb.compound_->addChildShape(inv * ColliderPose(*c), c->shape_.get());
        shape = rb.compound_.get();
    }

    if (!rb.body_) {
        btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, nullptr, shape);
        rb.body_ = std::make_unique<btRigidBody>(info);
        rb.body_->setUserPointer(&rb);
        // The tag tells what the user pointer refers to: a Rigidbody here, a Collider for
        // kStaticTag.
        rb.body_->setUserIndex(kBodyTag);
        rb.body_->setUserIndex2(rb.bodyGroup_);
        // Pending velocities count only at creation; a rebuilt dynamic body keeps the velocity it
        // has.
        rb.body_->setLinearVelocity(ToBt(rb.pendingVelocity_));
        rb.body_->setAngularVelocity(ToBt(rb.pendingAngularVelocity_));
    } else {
        rb.body_->setCollisionShape(shape);
    }
    oldCompound.reset();
    rb.body_->setWorldTransform(pose);
    // Both poses are set, so a kinematic body gets no velocity from the jump.
    rb.body_->setInterpolationWorldTransform(pose);
    rb.syncedPosition_ = pos;
    rb.syncedRotation_ = rot;
    rb.syncedVersion_ = ChainVersion(t);
    rb.syncedParent_ = t.parent();
    // Must come before AddToWorld: Bullet reads the static and kinematic flags when a body is
    // added.
    ApplyBodySettings(rb);
    rb.shapeDirty_ = false;
    AddToWorld(rb);
}

// Needs rb.body_ with its final shape and collider list, since inertia and sleep thresholds are
// worked out from them.
void PhysicsWorld::ApplyBodySettings(Rigidbody& rb) {
    btRigidBody& b = *rb.body_;
    const int kinematic = btCollisionObject::CF_KINEMATIC_OBJECT;
    const int staticFlag = btCollisionObject::CF_STATIC_OBJECT;
    const int contact = btCollisionObject::CF_NO_CONTACT_RESPONSE;
    int flags = b.getCollisionFlags() & ~(kinematic | staticFlag | contact);
    // The no-response flag covers the whole body, so one solid collider is enough to keep it off.
    // A body without colliders does not count as a trigger.
    bool allTriggers = !rb.colliders_.empty();
    for (Collider* c : rb.colliders_) allTriggers = allTriggers && c->isTrigger_;
    if (allTriggers) flags |= contact;

    if (rb.isKinematic_) {
        // Zero mass makes Bullet set the static flag, so the collision flags have to be written
        // after this call.
        b.setMassProps(0, btVector3(0, 0, 0));
        // Kinematic, not static: it stays among the moving bodies of the world.
        b.setCollisionFlags(flags | kinematic);
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        b.forceActivationState(DISABLE_DEACTIVATION);
        b.setInterpolationWorldTransform(b.getWorldTransform());
    } else {
        // Bullet treats zero mass as static; the floor keeps a dynamic body movable.
        float m = std::max(rb.mass_, 1e-6f);
        // Used when there are no colliders: mass 2 gives 0.1 per axis. Zero inertia would stop the
        // body from turning at all.
        btVector3 inertia(m * 0.05f, m * 0.05f, m * 0.05f);
        if (!rb.colliders_.empty()) b.getCollisionShape()->calculateLocalInertia(m, inertia);
        b.setCollisionFlags(flags);
        b.setMassProps(m, inertia);
        // Left over from being kinematic, this state would keep the body from ever sleeping, and
        // setActivationState cannot leave it.
        if (b.getActivationState() == DISABLE_DEACTIVATION) b.forceActivationState(ACTIVE_TAG);
        b.activate(true);
    }
    SleepThresholds(rb);
    float dt = runtime().time().fixedDeltaTime();
    // The damping depends on the fixed step length, so it fits the step in force when this runs.
    b.setDamping(DragToDamping(rb.drag_, dt), DragToDamping(rb.angularDrag_, dt));
    int k = rb.constraints_;
    // A factor of 0 blocks motion on that axis: FreezePositionY alone gives (1, 0, 1).
    b.setLinearFactor(btVector3(k & FreezePositionX ? 0 : 1, k & FreezePositionY ? 0 : 1, k & FreezePositionZ ? 0 : 1));
    b.setAngularFactor(btVector3(k & FreezeRotationX ? 0 : 1, k & FreezeRotationY ? 0 : 1, k & FreezeRotationZ ? 0 : 1));
    if (rb.useGravity_ && !rb.isKinematic_) {
        b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        // Bullet turns this acceleration into a force with the current mass, so the mass must be
        // set first.
        b.setGravity(bt_->world.getGravity());
    } else {
        b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(btVector3(0, 0, 0));
    }
    b.updateInertiaTensor();
}

// Without a body there is nothing to do: the values are read when it is built. Waking a dynamic
// body makes it settle again under the new limits.
void PhysicsWorld::ApplySleepThresholds(Rigidbody& rb) {
    if (!rb.body_) return;
    SleepThresholds(rb);
    if (!rb.isKinematic_) rb.body_->activate(true);
}

void PhysicsWorld::SleepThresholds(Rigidbody& rb) {
    btRigidBody& b = *rb.body_;
    float linear = rb.sleepThreshold_, angular = linear;
    if (rb.sleepBySurfaceSpeed_ && !rb.colliders_.empty()) {
        // The farthest point of the shape from the body's origin, which it turns about.
        btVector3 lo, hi;
        b.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        // Bounds from (-1, 0, 0) to (3, 4, 0) give the corner (3, 4, 0), a reach of 5; a threshold
        // of 0.5 then allows 0.1 radians per second. The corner is never nearer than the farthest
        // point, so the limit errs on the low side.
        btVector3 corner = lo.absolute();
        corner.setMax(hi.absolute());
        angular = linear / std::max(corner.length(), kMinSleepReach);
    }
    b.setSleepingThresholds(linear, angular);
}

void PhysicsWorld::AddToWorld(Rigidbody& rb) {
    if (rb.inWorld_ || !rb.body_) return;
    int layer = LayerOf(rb);
    // Layer 3 becomes group bit 8. Bullet takes these at insertion, which is why SyncPoses removes
    // and re-adds a body whose layer changed.
    bt_->world.addRigidBody(rb.body_.get(), static_cast<int>(1u << layer), static_cast<int>(layerMasks_[layer]));
    rb.layer_ = layer;
    rb.inWorld_ = true;
    for (Joint* j : joints_) {
        if (!j->constraint_ || j->inWorld_) continue;
        if (j->bodyA_ != &rb && j->bodyB_ != &rb) continue;
        // A joint returns only once both ends are in the world. A null bodyB_ means it is held by
        // the world itself and needs no wait.
        if (!j->bodyA_->inWorld_ || (j->bodyB_ && !j->bodyB_->inWorld_)) continue;
        bt_->world.addConstraint(j->constraint_.get(), !j->enableCollision);
        j->inWorld_ = true;
    }
}

void PhysicsWorld::RemoveFromWorld(Rigidbody& rb) {
    if (!rb.inWorld_) return;
    // Constraints go first, or the solver would still reach a body that has left. They are kept,
    // not destroyed, for AddToWorld.
    for (Joint* j : joints_) {
        if (j->inWorld_ && (j->bodyA_ == &rb || j->bodyB_ == &rb)) {
            bt_->world.removeConstraint(j->constraint_.get());
            j->inWorld_ = false;
        }
    }
    bt_->world.removeRigidBody(rb.body_.get());
    rb.inWorld_ = false;
}

void PhysicsWorld::RebuildStatic(Collider& c) {
    RemoveStatic(c);
    if (!c.shape_) return;
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(c.shape_.get());
    obj->setUserPointer(&c);
    obj->setUserIndex(kStaticTag);
    int flags = obj->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj->setCollisionFlags(flags);
    obj->setActivationState(ISLAND_SLEEPING);  // as Bullet does for static bodies
    obj->setWorldTransform(ColliderPose(c));
    int layer = LayerOf(c);
    bt_->world.addCollisionObject(obj.get(), static_cast<int>(1u << layer), static_cast<int>(layerMasks_[layer]));
    c.staticLayer_ = layer;
    c.syncedPosition_ = c.transform().position();
    c.syncedRotation_ = c.transform().rotation();
    c.syncedVersion_ = ChainVersion(c.transform());
    c.syncedParent_ = c.transform().parent();
    c.staticObject_ = std::move(obj);
}

void PhysicsWorld::RemoveStatic(Collider& c) {
    if (!c.staticObject_) return;
    // The world holds a plain pointer, so the object must leave it before being freed.
    bt_->world.removeCollisionObject(c.staticObject_.get());
    c.staticObject_.reset();
}

void PhysicsWorld::BuildJoint(Joint& j) {
    Rigidbody* a = j.gameObject().GetComponent<Rigidbody>();
    if (!a && !j.warnedNoBody_) {
        j.warnedNoBody_ = true;
        runtime().log().Warning("Joint on '" + j.gameObject().name() + "' has no Rigidbody on its object: it does nothing", Log::Category::Physics);
    }
    if (!a || a->world_ != this || !a->inWorld_) return;
    Rigidbody* b = j.connectedBody.get();
    // With wantsConnected_ set, a missing connected body stops the build; the joint is not pinned
    // to the world in its place.
    if (b == a || (j.wantsConnected_ && !b)) return;
    if (b && (b->world_ != this || !b->inWorld_)) return;

    Vector3 x = Vec::Normalized(j.axis);
    if (x == Vector3(0.0f)) x = {1, 0, 0};
    Vector3 y = j.SecondaryAxis();
    // Removes the part of y along x: x = (1, 0, 0) and y = (1, 1, 0) leave (0, 1, 0).
    y -= x * glm::dot(x, y);
    // A secondary axis parallel to x leaves nothing, so a world axis well away from x is used.
    if (glm::length(y) < 1e-4f) y = std::abs(x.y) < 0.9f ? glm::cross(Vector3(0, 1, 0), x) : glm::cross(Vector3(1, 0, 0), x);
    y = glm::normalize(y);
    Vector3 z = glm::cross(x, y);
    // The constructor takes rows, so the three axes end up as columns.
    btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    // Bullet frames carry no scale: an anchor of (0, 1, 0) on an object scaled by 2 becomes (0, 2,
    // 0).
    btTransform frameA(basis, ToBt(j.anchor * a->transform().lossyScale()));
    btTransform worldFrame = a->body_->getWorldTransform() * frameA;
    btTransform frameB = worldFrame;
    if (b) {
        // Taken from the current poses, both frames coincide and the joint starts without error. A
        // manual anchor replaces only the origin, not the axes.
        frameB = b->body_->getWorldTransform().inverse() * worldFrame;
        if (!j.autoConfigureConnectedAnchor) frameB.setOrigin(ToBt(j.connectedAnchor * b->transform().lossyScale()));
    } else if (!j.autoConfigureConnectedAnchor) {
        frameB.setOrigin(ToBt(j.connectedAnchor));
    }
    btRigidBody& rbB = b ? *b->body_ : btTypedConstraint::getFixedBody();
    j.constraint_ = j.CreateConstraint(*a->body_, rbB, frameA, frameB);
    if (!j.constraint_) return;
    j.bodyA_ = a;
    j.bodyB_ = b;
    j.wantsConnected_ = b != nullptr;
    bt_->world.addConstraint(j.constraint_.get(), !j.enableCollision);
    j.inWorld_ = true;
    a->body_->activate(true);
    if (b) b->body_->activate(true);
}

void PhysicsWorld::DestroyJoint(Joint& j) {
    // What the joint held may have fallen asleep; it must notice it is free.
    for (Rigidbody* rb : {j.bodyA_, j.bodyB_})
        if (rb && rb->body_ && !rb->isKinematic_) rb->body_->activate(true);
    // The constraint must be out of the world before it is freed. For a joint that was never
    // built, all of this does nothing.
    if (j.inWorld_) bt_->world.removeConstraint(j.constraint_.get());
    j.inWorld_ = false;
    j.constraint_.reset();
    j.bodyA_ = nullptr;
    j.bodyB_ = nullptr;
}

void PhysicsWorld::ResortBodies() {
    for (Rigidbody* rb : bodies_) {
        int depth = 0;
        for (Transform* t = rb->transform().parent(); t; t = t->parent()) ++depth;
        rb->depth_ = depth;
        // Only a body on the direct parent counts; one further up leaves this null.
        rb->parentBody_ = nullptr;
        if (Transform* parent = rb->transform().parent())
            if (Rigidbody* pb = parent->gameObject().GetComponent<Rigidbody>(); pb && pb->world_ == this)
                rb->parentBody_ = pb;
    }
    // Parents come before children, so WriteBack can place a child relative to a parent it has
    // already written in the same pass.
    std::stable_sort(bodies_.begin(), bodies_.end(),
                     [](const Rigidbody* a, const Rigidbody* b) { return a->depth_ < b->depth_; });
    bodiesUnsorted_ = false;
}

}  // namespace engine
