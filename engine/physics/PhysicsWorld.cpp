/*
 * Keeps the lists of bodies, colliders and joints, and carries changes to them into a Bullet
 * world. Additions and shape changes only set dirty flags, on the object and in structureDirty_,
 * and leave the building to a later sync. Removal cannot wait, because Bullet holds plain pointers
 * to bodies and shapes, so the Bullet side is taken out at once, joints before the bodies they
 * connect. Gravity, trigger flags and group contacts are changed directly on the live Bullet
 * objects.
 */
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

PhysicsWorld::PhysicsWorld(Runtime& runtime) : System(runtime, SystemOrder::Physics), bt_(std::make_unique<Bullet>(groupCollides_, runtime.options().physicsThreads)) {
    layerMasks_.fill(kAllLayers);
    bt_->world.setGravity(btVector3(0, -9.81f, 0));
    // With a callback set, Bullet asks it, instead of its own group and mask test, whether two
    // proxies may form a pair.
    bt_->world.getPairCache()->setOverlapFilterCallback(&bt_->filter);
    // Static colliders get their bounds updated when they move, not every step.
    bt_->world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave before the world; unhook any that did not.
    for (Joint* j : joints_) {
        // Joints go first because their constraints refer to the bodies. Clearing world_ leaves a
        // component that outlives the world without a dangling pointer.
        DestroyJoint(*j);
        j->world_ = nullptr;
    }
    for (Rigidbody* rb : bodies_) {
        RemoveFromWorld(*rb);
        rb->world_ = nullptr;
    }
    for (Collider* c : colliders_) {
        RemoveStatic(*c);
        c->attached_ = nullptr;
        c->world_ = nullptr;
    }
}

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() { return bt_->world; }

int PhysicsWorld::DefaultThreads() { return IslandSolver::DefaultWorkers(); }

Vector3 PhysicsWorld::gravity() const { return FromBt(bt_->world.getGravity()); }

void PhysicsWorld::SetGravity(const Vector3& g) {
    bt_->world.setGravity(ToBt(g));
    // Bullet passes a new world gravity on only to bodies that are awake, so it is set here on
    // sleeping ones too.
    for (Rigidbody* rb : bodies_)
        if (rb->body_ && rb->useGravity_ && !rb->isKinematic_) rb->body_->setGravity(ToBt(g));
}

// ---- body groups -------------------------------------------------------------------------

int PhysicsWorld::NewBodyGroup() {
    groupCollides_.push_back(true);
    return static_cast<int>(groupCollides_.size() - 1);
}

// Groups of 0 or less and numbers outside the list count as colliding; only a listed group can be
// switched off.
bool PhysicsWorld::groupCollides(int group) const {
    return group <= 0 || static_cast<size_t>(group) >= groupCollides_.size() || groupCollides_[group];
}

void PhysicsWorld::SetGroupCollision(int group, bool collides) {
    if (group <= 0 || static_cast<size_t>(group) >= groupCollides_.size() || groupCollides_[group] == collides) return;
    groupCollides_[group] = collides;
    if (collides) return;
    // Contacts already found inside the group would still push its bodies apart.
    btCollisionDispatcher& d = bt_->dispatcher;
    for (int i = 0; i < d.getNumManifolds(); ++i) {
        btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        // Both bodies must carry the group, so contacts with anything outside it stay.
        if (m->getBody0()->getUserIndex2() == group && m->getBody1()->getUserIndex2() == group) m->clearManifold();
    }
}

// ---- layers ------------------------------------------------------------------------------

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        runtime().log().Error("IgnoreLayerCollision: layers are 0..31", Log::Category::Physics);
        return;
    }
    // Both masks change together so that they stay symmetric. Ignoring layers 3 and 5 clears bit 5
    // in mask 3 and bit 3 in mask 5.
    if (ignore) {
        layerMasks_[a] &= ~(1u << b);
        layerMasks_[b] &= ~(1u << a);
    } else {
        layerMasks_[a] |= 1u << b;
        layerMasks_[b] |= 1u << a;
    }
    // Every proxy takes the new masks when it is added again at the next sync.
    for (Rigidbody* rb : bodies_) rb->layer_ = -1;
    for (Collider* c : colliders_) c->staticLayer_ = -1;
    structureDirty_ = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (layerMasks_[a] & (1u << b)) == 0;
}

uint32_t PhysicsWorld::GetLayerCollisionMask(int layer) const {
    // An invalid layer gives an empty mask here, while GetIgnoreLayerCollision reports it as not
    // ignored.
    return layer < 0 || layer > 31 ? 0 : layerMasks_[layer];
}

// ---- registration --------------------------------------------------------------------------

void PhysicsWorld::AddBody(Rigidbody& rb) {
    rb.world_ = this;
    rb.shapeDirty_ = true;
    bodies_.push_back(&rb);
    bodiesUnsorted_ = true;
    structureDirty_ = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    // Constraints must go before the Bullet body they point to. The joints themselves stay in
    // joints_, and the body's colliders stay registered but unattached.
    for (Joint* j : joints_)
        if (j->bodyA_ == &rb || j->bodyB_ == &rb) DestroyJoint(*j);
    RemoveFromWorld(rb);
    for (Collider* c : rb.colliders_) c->attached_ = nullptr;
    rb.colliders_.clear();
    std::erase(bodies_, &rb);
    for (Rigidbody* other : bodies_)
        if (other->parentBody_ == &rb) other->parentBody_ = nullptr;
    bodiesUnsorted_ = true;
    rb.world_ = nullptr;
    structureDirty_ = true;
}

void PhysicsWorld::AddCollider(Collider& c) {
    c.world_ = this;
    c.shapeDirty_ = true;
    c.listeners_.selfVersion = ~0ull;  // look for listeners afresh
    colliders_.push_back(&c);
    structureDirty_ = true;
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    QueueExitsFor(c);
    if (Rigidbody* rb = c.attached_) {
        // Its compound refers to this collider's shape: take it out until it is rebuilt.
        RemoveFromWorld(*rb);
        rb->shapeDirty_ = true;
        std::erase(rb->colliders_, &c);
        c.attached_ = nullptr;
    }
    RemoveStatic(c);
    std::erase(colliders_, &c);
    c.world_ = nullptr;
    structureDirty_ = true;
}

void PhysicsWorld::AddJoint(Joint& j) {
    j.world_ = this;
    joints_.push_back(&j);
    structureDirty_ = true;
}

void PhysicsWorld::RemoveJoint(Joint& j) {
    DestroyJoint(j);
    std::erase(joints_, &j);
    j.world_ = nullptr;
}

// Unlike RemoveJoint, this keeps the joint in joints_ and its world_ set, so it can be made again.
void PhysicsWorld::RebuildJoint(Joint& j) {
    DestroyJoint(j);
    structureDirty_ = true;
}

void PhysicsWorld::MarkBodyDirty(Rigidbody& rb) {
    rb.shapeDirty_ = true;
    structureDirty_ = true;
}

void PhysicsWorld::MarkColliderDirty(Collider& c) {
    c.shapeDirty_ = true;
    structureDirty_ = true;
}

void PhysicsWorld::ColliderTriggerChanged(Collider& c) {
    int contact = btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (Rigidbody* rb = c.attached_) {
        if (!rb->body_) return;
        // A body has one set of flags for all its colliders, so contact response is turned off
        // only when every one is a trigger. One solid collider among triggers keeps it on, and so
        // does having no colliders.
        bool allTriggers = !rb->colliders_.empty();
        for (Collider* each : rb->colliders_) allTriggers = allTriggers && each->isTrigger_;
        int flags = rb->body_->getCollisionFlags();
        rb->body_->setCollisionFlags(allTriggers ? flags | contact : flags & ~contact);
        rb->body_->activate(true);
    } else if (c.staticObject_) {
        int flags = c.staticObject_->getCollisionFlags();
        c.staticObject_->setCollisionFlags(c.isTrigger_ ? flags | contact : flags & ~contact);
    }
}

void PhysicsWorld::UpdateBodySettings(Rigidbody& rb) {
    if (!rb.body_) return;
    bool was = rb.inWorld_;
    // Bullet sorts a body into its lists and gives it gravity when it is added, so the settings
    // change while it is out. A body that was not in the world stays out.
    if (was) RemoveFromWorld(rb);
    ApplyBodySettings(rb);
    if (was) AddToWorld(rb);
}

}  // namespace engine
