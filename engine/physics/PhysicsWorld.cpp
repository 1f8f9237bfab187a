#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionListener.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using bt::FromBt;
using bt::ToBt;

namespace {

// btCollisionObject::userIndex says what userPointer points at.
constexpr int kBodyTag = 1;
constexpr int kStaticTag = 2;
constexpr float kMaxRayLength = 1e5f;

int LayerOf(const Component& c) { return std::clamp(c.gameObject().layer(), 0, 31); }

// Bullet damps by a fraction per second; the engine's drag slows by 1 / (1 + dt * drag) per step.
float DragToDamping(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0;
    return std::clamp(1.0f - std::pow(1.0f + dt * drag, -1.0f / dt), 0.0f, 1.0f);
}

btTransform ColliderPose(const Collider& c) {
    const Transform& t = c.transform();
    Quaternion q = t.rotation();
    Vector3 p = t.position() + q * (c.center() * t.lossyScale());
    return ToBt(p, q);
}

// Versions only grow, so the sum up the parent chain changes whenever any of them moves.
uint64_t ChainVersion(const Transform& t) {
    uint64_t v = 0;
    for (const Transform* p = &t; p; p = p->parent()) v += p->version();
    return v;
}

// Recomputing a pose from the hierarchy rounds a little differently from the pose written.
bool SamePose(const Vector3& p, const Quaternion& q, const Vector3& sp, const Quaternion& sq) {
    Vector3 dp = glm::abs(p - sp);
    glm::vec4 dq = glm::abs(glm::vec4(q.x - sq.x, q.y - sq.y, q.z - sq.z, q.w - sq.w));
    return std::max({dp.x, dp.y, dp.z}) < 1e-5f && std::max({dq.x, dq.y, dq.z, dq.w}) < 2e-6f;
}


}  // namespace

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

struct PhysicsWorld::Bullet {
    LayerFilter filter;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
};

PhysicsWorld::PhysicsWorld(Runtime& runtime) : System(runtime), bt_(std::make_unique<Bullet>()) {
    layerMasks_.fill(kAllLayers);
    bt_->world.setGravity(btVector3(0, -9.81f, 0));
    bt_->world.getPairCache()->setOverlapFilterCallback(&bt_->filter);
    // Static colliders get their bounds updated when they move, not every step.
    bt_->world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave before the world; unhook any that did not.
    for (Joint* j : joints_) {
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

Vector3 PhysicsWorld::gravity() const { return FromBt(bt_->world.getGravity()); }

void PhysicsWorld::SetGravity(const Vector3& g) {
    bt_->world.setGravity(ToBt(g));
    for (Rigidbody* rb : bodies_)
        if (rb->body_ && rb->useGravity_ && !rb->isKinematic_) rb->body_->setGravity(ToBt(g));
}

// ---- layers ------------------------------------------------------------------------------

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        runtime().log().Error("IgnoreLayerCollision: layers are 0..31");
        return;
    }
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
    c.listenerCheckSize_ = static_cast<size_t>(-1);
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
    if (was) RemoveFromWorld(rb);
    ApplyBodySettings(rb);
    if (was) AddToWorld(rb);
}

// ---- building ------------------------------------------------------------------------------

void PhysicsWorld::SyncStructure() {
    if (!structureDirty_) return;
    structureDirty_ = false;

    // Which body carries each collider: the nearest Rigidbody at or above it.
    std::unordered_map<Rigidbody*, std::vector<Collider*>> carried;
    std::vector<Collider*> statics;
    for (Collider* c : colliders_) {
        Rigidbody* owner = nullptr;
        for (Transform* t = &c->transform(); t; t = t->parent()) {
            if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>()) {
                if (rb->world_ == this) owner = rb;
                break;
            }
        }
        if (c->shapeDirty_) {
            // The old shape may be in use: take its users out of the world first.
            if (c->attached_) {
                RemoveFromWorld(*c->attached_);
                c->attached_->shapeDirty_ = true;
            }
            RemoveStatic(*c);
            Vector3 s = c->transform().lossyScale();
            c->shape_ = c->CreateShape({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
            c->shapeDirty_ = false;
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
        if (!c->staticObject_) RebuildStatic(*c);
    }
    for (Rigidbody* rb : bodies_) {
        auto it = carried.find(rb);
        std::vector<Collider*> list = it == carried.end() ? std::vector<Collider*>{} : std::move(it->second);
        std::erase_if(list, [](Collider* c) { return !c->shape_; });
        if (rb->shapeDirty_ || !rb->body_ || list != rb->colliders_) {
            for (Collider* c : list) {
                RemoveStatic(*c);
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
    for (Joint* j : joints_)
        if (!j->constraint_) BuildJoint(*j);
    if (bodiesUnsorted_) ResortBodies();
}

void PhysicsWorld::RebuildBody(Rigidbody& rb) {
    if (rb.inWorld_) RemoveFromWorld(rb);
    const Transform& t = rb.transform();
    Vector3 pos = t.position();
    Quaternion rot = t.rotation();
    btTransform pose = ToBt(pos, rot);

    btCollisionShape* shape = nullptr;
    std::unique_ptr<btCompoundShape> oldCompound = std::move(rb.compound_);
    auto& list = rb.colliders_;
    if (list.size() == 1 && &list[0]->gameObject() == &rb.gameObject() && list[0]->center() == Vector3(0.0f)) {
        shape = list[0]->shape_.get();
    } else if (list.empty()) {
        if (!rb.emptyShape_) rb.emptyShape_ = std::make_unique<btCompoundShape>(false, 0);
        shape = rb.emptyShape_.get();
    } else {
        rb.compound_ = std::make_unique<btCompoundShape>(list.size() > 8, static_cast<int>(list.size()));
        btTransform inv = pose.inverse();
        for (Collider* c : list) rb.compound_->addChildShape(inv * ColliderPose(*c), c->shape_.get());
        shape = rb.compound_.get();
    }

    if (!rb.body_) {
        btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, nullptr, shape);
        rb.body_ = std::make_unique<btRigidBody>(info);
        rb.body_->setUserPointer(&rb);
        rb.body_->setUserIndex(kBodyTag);
        rb.body_->setLinearVelocity(ToBt(rb.pendingVelocity_));
        rb.body_->setAngularVelocity(ToBt(rb.pendingAngularVelocity_));
    } else {
        rb.body_->setCollisionShape(shape);
    }
    oldCompound.reset();
    rb.body_->setWorldTransform(pose);
    rb.body_->setInterpolationWorldTransform(pose);
    rb.syncedPosition_ = pos;
    rb.syncedRotation_ = rot;
    rb.syncedVersion_ = ChainVersion(t);
    rb.syncedParent_ = t.parent();
    ApplyBodySettings(rb);
    rb.shapeDirty_ = false;
    AddToWorld(rb);
}

void PhysicsWorld::ApplyBodySettings(Rigidbody& rb) {
    btRigidBody& b = *rb.body_;
    const int kinematic = btCollisionObject::CF_KINEMATIC_OBJECT;
    const int staticFlag = btCollisionObject::CF_STATIC_OBJECT;
    const int contact = btCollisionObject::CF_NO_CONTACT_RESPONSE;
    int flags = b.getCollisionFlags() & ~(kinematic | staticFlag | contact);
    bool allTriggers = !rb.colliders_.empty();
    for (Collider* c : rb.colliders_) allTriggers = allTriggers && c->isTrigger_;
    if (allTriggers) flags |= contact;

    if (rb.isKinematic_) {
        b.setMassProps(0, btVector3(0, 0, 0));
        // Kinematic, not static: it stays among the moving bodies of the world.
        b.setCollisionFlags(flags | kinematic);
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        b.forceActivationState(DISABLE_DEACTIVATION);
        b.setInterpolationWorldTransform(b.getWorldTransform());
    } else {
        float m = std::max(rb.mass_, 1e-6f);
        btVector3 inertia(m * 0.05f, m * 0.05f, m * 0.05f);
        if (!rb.colliders_.empty()) b.getCollisionShape()->calculateLocalInertia(m, inertia);
        b.setCollisionFlags(flags);
        b.setMassProps(m, inertia);
        if (b.getActivationState() == DISABLE_DEACTIVATION) b.forceActivationState(ACTIVE_TAG);
        b.activate(true);
    }
    b.setSleepingThresholds(rb.sleepThreshold_, rb.sleepThreshold_);
    float dt = runtime().time().fixedDeltaTime();
    b.setDamping(DragToDamping(rb.drag_, dt), DragToDamping(rb.angularDrag_, dt));
    int k = rb.constraints_;
    b.setLinearFactor(btVector3(k & FreezePositionX ? 0 : 1, k & FreezePositionY ? 0 : 1, k & FreezePositionZ ? 0 : 1));
    b.setAngularFactor(btVector3(k & FreezeRotationX ? 0 : 1, k & FreezeRotationY ? 0 : 1, k & FreezeRotationZ ? 0 : 1));
    if (rb.useGravity_ && !rb.isKinematic_) {
        b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(bt_->world.getGravity());
    } else {
        b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(btVector3(0, 0, 0));
    }
    b.updateInertiaTensor();
}

void PhysicsWorld::AddToWorld(Rigidbody& rb) {
    if (rb.inWorld_ || !rb.body_) return;
    int layer = LayerOf(rb);
    bt_->world.addRigidBody(rb.body_.get(), static_cast<int>(1u << layer), static_cast<int>(layerMasks_[layer]));
    rb.layer_ = layer;
    rb.inWorld_ = true;
    for (Joint* j : joints_) {
        if (!j->constraint_ || j->inWorld_) continue;
        if (j->bodyA_ != &rb && j->bodyB_ != &rb) continue;
        if (!j->bodyA_->inWorld_ || (j->bodyB_ && !j->bodyB_->inWorld_)) continue;
        bt_->world.addConstraint(j->constraint_.get(), !j->enableCollision);
        j->inWorld_ = true;
    }
}

void PhysicsWorld::RemoveFromWorld(Rigidbody& rb) {
    if (!rb.inWorld_) return;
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
    bt_->world.removeCollisionObject(c.staticObject_.get());
    c.staticObject_.reset();
}

void PhysicsWorld::BuildJoint(Joint& j) {
    Rigidbody* a = j.gameObject().GetComponent<Rigidbody>();
    if (!a && !j.warnedNoBody_) {
        j.warnedNoBody_ = true;
        runtime().log().Warning("Joint on '" + j.gameObject().name() + "' has no Rigidbody on its object: it does nothing");
    }
    if (!a || a->world_ != this || !a->inWorld_) return;
    Rigidbody* b = j.connectedBody.get();
    if (b == a || (j.wantsConnected_ && !b)) return;
    if (b && (b->world_ != this || !b->inWorld_)) return;

    Vector3 x = Vec::Normalized(j.axis);
    if (x == Vector3(0.0f)) x = {1, 0, 0};
    Vector3 y = j.SecondaryAxis();
    y -= x * glm::dot(x, y);
    if (glm::length(y) < 1e-4f) y = std::abs(x.y) < 0.9f ? glm::cross(Vector3(0, 1, 0), x) : glm::cross(Vector3(1, 0, 0), x);
    y = glm::normalize(y);
    Vector3 z = glm::cross(x, y);
    btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    btTransform frameA(basis, ToBt(j.anchor * a->transform().lossyScale()));
    btTransform worldFrame = a->body_->getWorldTransform() * frameA;
    btTransform frameB = worldFrame;
    if (b) {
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
        rb->parentBody_ = nullptr;
        if (Transform* parent = rb->transform().parent())
            if (Rigidbody* pb = parent->gameObject().GetComponent<Rigidbody>(); pb && pb->world_ == this)
                rb->parentBody_ = pb;
    }
    std::stable_sort(bodies_.begin(), bodies_.end(),
                     [](const Rigidbody* a, const Rigidbody* b) { return a->depth_ < b->depth_; });
    bodiesUnsorted_ = false;
}

// ---- stepping ------------------------------------------------------------------------------

void PhysicsWorld::SyncTransforms() {
    SyncStructure();
    SyncPoses(false);
}

void PhysicsWorld::SyncPoses(bool forStep) {
    for (Rigidbody* rb : bodies_) {
        if (!rb->inWorld_) continue;
        btRigidBody& b = *rb->body_;
        if (rb->layer_ != LayerOf(*rb)) {
            RemoveFromWorld(*rb);
            AddToWorld(*rb);
        }
        Transform& t = rb->transform();
        uint64_t version = ChainVersion(t);
        if (version != rb->syncedVersion_ || t.parent() != rb->syncedParent_) {
            // Re-parented bodies may need writing in a new order.
            if (t.parent() != rb->syncedParent_) bodiesUnsorted_ = true;
            rb->syncedVersion_ = version;
            rb->syncedParent_ = t.parent();
            Vector3 p = t.position();
            Quaternion q = t.rotation();
            if (!SamePose(p, q, rb->syncedPosition_, rb->syncedRotation_)) {
                // Code moved the transform: the body jumps there (no velocity from the jump).
                btTransform pose = ToBt(p, q);
                b.setWorldTransform(pose);
                b.setInterpolationWorldTransform(pose);
                if (!rb->isKinematic_) b.activate(true);
                bt_->world.updateSingleAabb(&b);
                rb->syncedPosition_ = p;
                rb->syncedRotation_ = q;
            }
        }
        if (forStep && (rb->hasMoveTarget_ || rb->hasMoveRotation_)) {
            Vector3 p = rb->hasMoveTarget_ ? rb->movePosition_ : rb->syncedPosition_;
            Quaternion q = rb->hasMoveRotation_ ? rb->moveRotation_ : rb->syncedRotation_;
            rb->hasMoveTarget_ = rb->hasMoveRotation_ = false;
            // Kinematic bodies keep their previous pose as the start of the move, so Bullet
            // gives them the velocity that pushes others along.
            b.setWorldTransform(ToBt(p, q));
            if (!rb->isKinematic_) {
                b.setInterpolationWorldTransform(b.getWorldTransform());
                b.activate(true);
            }
            t.SetPositionAndRotation(p, q);
            rb->syncedPosition_ = p;
            rb->syncedRotation_ = q;
            rb->syncedVersion_ = ChainVersion(t);
            rb->syncedParent_ = t.parent();
        }
        if (forStep) rb->preStepVelocity_ = FromBt(b.getLinearVelocity());
    }
    if (bodiesUnsorted_) ResortBodies();
    for (Collider* c : colliders_) {
        if (!c->staticObject_) continue;
        if (c->staticLayer_ != LayerOf(*c)) {
            RebuildStatic(*c);
            continue;
        }
        const Transform& t = c->transform();
        uint64_t version = ChainVersion(t);
        if (version == c->syncedVersion_ && t.parent() == c->syncedParent_) continue;
        c->syncedVersion_ = version;
        c->syncedParent_ = t.parent();
        Vector3 p = t.position();
        Quaternion q = t.rotation();
        if (!SamePose(p, q, c->syncedPosition_, c->syncedRotation_)) {
            c->staticObject_->setWorldTransform(ColliderPose(*c));
            bt_->world.updateSingleAabb(c->staticObject_.get());
            c->syncedPosition_ = p;
            c->syncedRotation_ = q;
        }
    }
}

void PhysicsWorld::WriteBack() {
    const uint64_t pass = ++writePass_;
    for (Rigidbody* rb : bodies_) {
        if (!rb->inWorld_ || rb->isKinematic_) continue;
        const btTransform& w = rb->body_->getWorldTransform();
        Vector3 p = FromBt(w.getOrigin());
        Quaternion q = FromBt(w.getRotation());
        Transform& t = rb->transform();
        Rigidbody* pb = rb->parentBody_;
        Vector3 ps = pb ? pb->writtenScale_ : Vector3(0.0f);
        if (pb && pb->writtenPass_ == pass && t.parent() == &pb->transform() && ps.x == ps.y && ps.y == ps.z &&
            ps.x != 0) {
            // The parent is a body written just before: place this one relative to it directly
            // instead of walking the whole chain again.
            Quaternion inv = glm::conjugate(pb->syncedRotation_);
            t.SetLocalPosition(inv * (p - pb->syncedPosition_) / ps.x);
            t.SetLocalRotation(inv * q);
            rb->writtenScale_ = ps * t.localScale();
        } else {
            t.SetPositionAndRotation(p, q);
            rb->writtenScale_ = t.lossyScale();
        }
        rb->syncedPosition_ = p;
        rb->syncedRotation_ = q;
        rb->syncedVersion_ = ChainVersion(t);
        rb->syncedParent_ = t.parent();
        rb->writtenPass_ = pass;
    }
}

void PhysicsWorld::FixedStep(float dt) {
    SyncStructure();
    SyncPoses(true);
    for (Joint* j : joints_)
        if (j->inWorld_) j->BeforeStep(dt);
    bt_->world.stepSimulation(dt, 0);
    WriteBack();
    CollectContacts();
    DeliverEvents();
}

// ---- contacts ------------------------------------------------------------------------------

Collider* PhysicsWorld::ColliderFor(const btCollisionObject* obj, int childIndex) const {
    if (!obj) return nullptr;
    if (obj->getUserIndex() == kStaticTag) return static_cast<Collider*>(obj->getUserPointer());
    if (obj->getUserIndex() != kBodyTag) return nullptr;
    auto* rb = static_cast<Rigidbody*>(obj->getUserPointer());
    const auto& list = rb->colliders_;
    if (list.empty()) return nullptr;
    if (rb->compound_ && childIndex >= 0 && childIndex < static_cast<int>(list.size()))
        return list[static_cast<size_t>(childIndex)];
    return list[0];
}

void PhysicsWorld::CollectContacts() {
    ++stepCounter_;
    points_.clear();
    btDispatcher& dispatcher = bt_->dispatcher;
    int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int n = m->getNumContacts();
        if (n == 0) continue;
        const btCollisionObject* objA = m->getBody0();
        const btCollisionObject* objB = m->getBody1();
        const bool resting = !objA->isActive() && !objB->isActive();
        for (int k = 0; k < n; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            if (pt.getDistance() > kContactOffset) continue;
            Collider* ca = ColliderFor(objA, pt.m_index0);
            Collider* cb = ColliderFor(objB, pt.m_index1);
            if (!ca || !cb || ca == cb) continue;
            Vector3 normal = FromBt(pt.m_normalWorldOnB);  // from B towards A
            if (ca->GetInstanceID() > cb->GetInstanceID()) {
                std::swap(ca, cb);
                normal = -normal;
            }
            PairKey key{ca->GetInstanceID(), cb->GetInstanceID()};
            auto [it, inserted] = pairs_.try_emplace(key);
            PairState& s = it->second;
            Vector3 point = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
            if (s.step != stepCounter_) {
                bool trigger = ca->isTrigger_ || cb->isTrigger_;
                if (!inserted && s.trigger != trigger && s.entered) {
                    // Switched between solid and trigger while touching: end the old kind.
                    PairState old = s;
                    old.entered = true;
                    pendingExits_.push_back({old});
                    s.entered = false;
                }
                if (inserted) {
                    s.a = ca;
                    s.b = cb;
                }
                s.trigger = trigger;
                bool dynA = ca->attached_ && !ca->attached_->isKinematic_;
                bool dynB = cb->attached_ && !cb->attached_->isKinematic_;
                s.collisionEvents = dynA || dynB;
                s.step = stepCounter_;
                s.resting = resting;
                s.pointBegin = points_.size();
                s.pointCount = 0;
            }
            if (s.pointBegin + s.pointCount == points_.size()) {
                points_.push_back({point, normal, pt.getDistance()});
                ++s.pointCount;
            }
        }
    }
}

void PhysicsWorld::QueueExitsFor(Collider& c) {
    uint64_t id = c.GetInstanceID();
    std::vector<std::pair<uint64_t, PairState>> exits;  // keyed by the other side, for a fixed order
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->first.a == id || it->first.b == id) {
            // Whatever rested on this collider wakes up and falls.
            for (Collider* side : {it->second.a.get(), it->second.b.get()})
                if (side && side != &c && side->attached_ && side->attached_->body_) side->attached_->body_->activate(true);
            if (it->second.entered) exits.emplace_back(it->first.a == id ? it->first.b : it->first.a, it->second);
            it = pairs_.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(exits.begin(), exits.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (auto& e : exits) pendingExits_.push_back({e.second});
}

void PhysicsWorld::DeliverEvents() {
    struct Event {
        PairKey key;
        PairState pair;
        Phase phase;
    };
    std::vector<Event> events;
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        PairState& s = it->second;
        if (s.step != stepCounter_) {
            if (s.entered) events.push_back({it->first, s, Phase::Exit});
            it = pairs_.erase(it);
            continue;
        }
        if (!s.entered) events.push_back({it->first, s, Phase::Enter});
        else if (!s.resting) events.push_back({it->first, s, Phase::Stay});
        s.entered = true;
        ++it;
    }
    // The map's order is the standard library's own; deliver by object ids so every platform
    // runs the callbacks in the same order.
    std::sort(events.begin(), events.end(), [](const Event& x, const Event& y) {
        return x.key.a != y.key.a ? x.key.a < y.key.a : x.key.b < y.key.b;
    });
    delivering_ = true;
    for (const Event& e : events) {
        if (e.phase != Phase::Exit) {
            // A collider switched off by an earlier callback of this step is out.
            if (!e.pair.a || !e.pair.b || !e.pair.a->world_ || !e.pair.b->world_) continue;
            DeliverPair(e.pair, e.phase, points_.data() + e.pair.pointBegin, e.pair.pointCount);
        } else {
            DeliverPair(e.pair, Phase::Exit, nullptr, 0);
        }
    }
    // Exits of colliders removed since the last step or by the callbacks above.
    while (!pendingExits_.empty()) {
        auto exits = std::move(pendingExits_);
        pendingExits_.clear();
        for (const PendingExit& e : exits) DeliverPair(e.pair, Phase::Exit, nullptr, 0);
    }
    delivering_ = false;
}

void PhysicsWorld::DeliverPair(const PairState& p, Phase phase, const RawPoint* points, size_t count) {
    if (!p.a || !p.b) return;  // destroyed since: nothing to report it with
    if (!p.trigger && !p.collisionEvents) return;
    DeliverSide(*p.a, *p.b, p, phase, true, points, count);
    if (p.a && p.b) DeliverSide(*p.b, *p.a, p, phase, false, points, count);
}

void PhysicsWorld::DeliverSide(Collider& self, Collider& other, const PairState& p, Phase phase, bool selfIsA,
                               const RawPoint* points, size_t count) {
    GameObject* receivers[2] = {&self.gameObject(), nullptr};
    if (self.attached_ && &self.attached_->gameObject() != receivers[0]) receivers[1] = &self.attached_->gameObject();

    // Most colliders have no listener: remember that until their objects change.
    size_t sizeKey = receivers[0]->components().size() * 4096 + (receivers[1] ? receivers[1]->components().size() : 0);
    if (self.listenerCheckSize_ != sizeKey) {
        self.listenerCheckSize_ = sizeKey;
        self.hasListener_ = false;
        for (GameObject* go : receivers)
            if (go)
                for (auto& c : go->components())
                    if (dynamic_cast<CollisionListener*>(c.get())) self.hasListener_ = true;
    }
    if (!self.hasListener_) return;

    auto& listeners = scratchListeners_;
    listeners.clear();
    for (GameObject* go : receivers)
        if (go)
            for (auto& c : go->components())
                if (auto* l = dynamic_cast<CollisionListener*>(c.get())) listeners.emplace_back(Ref<Component>(c.get()), l);
    if (listeners.empty()) return;

    Collision& collision = scratchCollision_;
    if (!p.trigger) {
        collision.collider = &other;
        collision.gameObject = &other.gameObject();
        collision.transform = &other.transform();
        collision.rigidbody = other.attached_;
        collision.contacts.clear();
        for (size_t i = 0; i < count; ++i) {
            const RawPoint& rp = points[i];
            collision.contacts.push_back(
                {rp.point, selfIsA ? rp.normalOnB : -rp.normalOnB, rp.separation, Ref<Collider>(&self), Ref<Collider>(&other)});
        }
        auto velocityOf = [&](Collider& c) {
            Rigidbody* rb = c.attached_;
            if (!rb || !rb->body_) return Vector3(0.0f);
            return phase == Phase::Enter ? rb->preStepVelocity_ : FromBt(rb->body_->getLinearVelocity());
        };
        collision.relativeVelocity = velocityOf(other) - velocityOf(self);
    }
    Ref<Collider> otherRef(&other);
    for (size_t i = 0; i < listeners.size(); ++i) {
        auto [comp, listener] = listeners[i];
        if (!comp || !comp->isActiveAndEnabled()) continue;
        if (p.trigger) {
            if (!otherRef) return;
            switch (phase) {
                case Phase::Enter: listener->OnTriggerEnter(other); break;
                case Phase::Stay: listener->OnTriggerStay(other); break;
                case Phase::Exit: listener->OnTriggerExit(other); break;
            }
        } else {
            switch (phase) {
                case Phase::Enter: listener->OnCollisionEnter(collision); break;
                case Phase::Stay: listener->OnCollisionStay(collision); break;
                case Phase::Exit: listener->OnCollisionExit(collision); break;
            }
        }
    }
}

// ---- queries -------------------------------------------------------------------------------

bool PhysicsWorld::AcceptQuery(const Collider& c, uint32_t layerMask, QueryTriggerInteraction triggers) const {
    if (!c.world_) return false;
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
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = resolve(r.m_collisionObject, child);
        if (!c) return m_closestHitFraction;
        btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal
                                              : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (all) {
            auto it = std::find_if(hits.begin(), hits.end(), [&](const Hit& h) { return h.collider == c; });
            if (it == hits.end()) hits.push_back({r.m_hitFraction, c, normal});
            else if (r.m_hitFraction < it->fraction) *it = {r.m_hitFraction, c, normal};
            m_collisionObject = r.m_collisionObject;
            return m_closestHitFraction;
        }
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
    if (dir == Vector3(0.0f) || !(maxDistance > 0)) return false;
    SyncTransforms();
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
    FillHit(hit, *h.collider, FromBt(from.lerp(to, h.fraction)), Vec::Normalized(FromBt(h.normal)), h.fraction * length);
    return true;
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           uint32_t layerMask) {
    return Raycast(origin, direction, maxDistance, layerMask, hit);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                 uint32_t layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    Vector3 dir = Vec::Normalized(direction);
    if (dir == Vector3(0.0f) || !(maxDistance > 0)) return out;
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
            if (w0->getCollisionObject() == probe) add(w1->getCollisionObject(), index1);
            else add(w0->getCollisionObject(), index0);
            return 0;
        }
    } cb;
    cb.probe = &probe;
    cb.add = [&](const btCollisionObject* o, int child) {
        Collider* c = ColliderFor(o, child);
        if (c && AcceptQuery(*c, layerMask, triggers) && std::find(out.begin(), out.end(), c) == out.end())
            out.push_back(c);
    };
    bt_->world.contactTest(&probe, cb);
    return out;
}

}  // namespace engine
