// PhysicsWorld: one fixed step: poses in from the transforms, the Bullet step, dynamic poses back out.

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
                else rb->movedStep_ = stepCounter_ + 1;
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
            } else {
                rb->movedStep_ = stepCounter_ + 1;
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
        // A sleeping body stays put: write the pose it fell asleep in once, then leave it.
        if (!rb->body_->isActive()) {
            if (rb->wroteAsleep_) continue;
            rb->wroteAsleep_ = true;
        } else {
            rb->wroteAsleep_ = false;
        }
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
            // What lossyScale() gives, without keeping the body's own world values: a body that
            // nothing reads between steps stays marked, so the next write stops at it instead of
            // visiting everything below it again.
            Transform* parent = t.parent();
            rb->writtenScale_ = parent ? parent->lossyScale() * t.localScale() : t.localScale();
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
    const uint64_t step = stepCounter_ + 1;
    for (Joint* j : joints_) {
        if (!j->inWorld_) continue;
        // Bullet wakes what a moving kinematic body touches, not what it holds by a joint: a
        // held body that fell asleep must follow the hand again.
        Rigidbody* a = j->bodyA_;
        Rigidbody* b = j->bodyB_;
        if (b && a->movedStep_ == step && !b->isKinematic_) b->body_->activate(true);
        if (b && b->movedStep_ == step && !a->isKinematic_) a->body_->activate(true);
        j->BeforeStep(dt);
    }
    bt_->world.stepSimulation(dt, 0);
    WriteBack();
    CollectContacts();
    DeliverEvents();
}

}  // namespace engine
