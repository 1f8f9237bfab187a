/*
 * Holds a body's settings and turns forces, velocities and sleep requests into Bullet calls.
 * Setters store their value first and tell the world only while the body is registered, so a
 * setting made earlier is kept. The force methods share one path: get the Bullet body built, give
 * up if there is none or it is kinematic, apply by mode, then wake the body. Move targets are only
 * recorded here.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using bt::FromBt;
using bt::ToBt;

Rigidbody::Rigidbody() = default;

// Members are destroyed after this body runs, so the world lets go of the Bullet body while it
// still exists.
Rigidbody::~Rigidbody() {
    if (world_) world_->RemoveBody(*this);
}

void Rigidbody::OnEnable() { runtime().system<PhysicsWorld>().AddBody(*this); }

void Rigidbody::OnDisable() {
    if (world_) world_->RemoveBody(*this);
}

void Rigidbody::Fields(FieldVisitor& v) {
    Component::Fields(v);
    Visit(v, "mass", mass_);
    Visit(v, "drag", drag_);
    Visit(v, "angularDrag", angularDrag_);
    Visit(v, "useGravity", useGravity_);
    Visit(v, "isKinematic", isKinematic_);
    Visit(v, "constraints", constraints_);
    Visit(v, "sleepThreshold", sleepThreshold_);
    Visit(v, "sleepBySurfaceSpeed", sleepBySurfaceSpeed_);
}

void Rigidbody::Methods(MethodList& m) {
    METHOD(m, WakeUp);
    METHOD(m, Sleep);
    METHOD(m, SetIsKinematic);
}

// Being registered does not mean the Bullet body is built or simulated yet; syncing now closes
// that gap. An unregistered body stays as it is, so callers still test body_.
void Rigidbody::EnsureBody() {
    if (world_ && (!body_ || !inWorld_)) world_->SyncStructureNow();
}

void Rigidbody::SetMass(float m) {
    // Bullet treats mass 0 as a static body, so 0 or less is stored as 0.000001.
    mass_ = std::max(m, 1e-6f);
    if (world_) world_->UpdateBodySettings(*this);
}

void Rigidbody::SetDrag(float d) {
    drag_ = std::max(d, 0.0f);
    if (world_) world_->UpdateBodySettings(*this);
}

void Rigidbody::SetAngularDrag(float d) {
    angularDrag_ = std::max(d, 0.0f);
    if (world_) world_->UpdateBodySettings(*this);
}

void Rigidbody::SetUseGravity(bool on) {
    useGravity_ = on;
    if (world_) world_->UpdateBodySettings(*this);
}

void Rigidbody::SetIsKinematic(bool on) {
    if (isKinematic_ == on) return;
    isKinematic_ = on;
    // A velocity stored before the switch must not outlive it. The early return above keeps stored
    // velocities when nothing changes.
    pendingVelocity_ = pendingAngularVelocity_ = Vector3(0.0f);
    if (world_) world_->UpdateBodySettings(*this);
}

void Rigidbody::SetSleepThreshold(float t) {
    sleepThreshold_ = std::max(t, 0.0f);
    if (world_) world_->ApplySleepThresholds(*this);
}

void Rigidbody::SetSleepBySurfaceSpeed(bool on) {
    sleepBySurfaceSpeed_ = on;
    if (world_) world_->ApplySleepThresholds(*this);
}

void Rigidbody::SetConstraints(int flags) {
    constraints_ = flags;
    if (world_) world_->UpdateBodySettings(*this);
}

// The stored velocity counts only until a Bullet body exists; from then on Bullet's value is the
// one read.
Vector3 Rigidbody::velocity() const { return body_ ? FromBt(body_->getLinearVelocity()) : pendingVelocity_; }

void Rigidbody::SetVelocity(const Vector3& v) {
    pendingVelocity_ = v;
    if (body_ && !isKinematic_) {
        body_->setLinearVelocity(ToBt(v));
        // A sleeping body is not moved by the step, so a real velocity has to wake it. Setting
        // zero lets a sleeping body sleep on.
        if (v != Vector3(0.0f)) body_->activate(true);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    return body_ ? FromBt(body_->getAngularVelocity()) : pendingAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    pendingAngularVelocity_ = w;
    if (body_ && !isKinematic_) {
        body_->setAngularVelocity(ToBt(w));
        if (w != Vector3(0.0f)) body_->activate(true);
    }
}

// Unlike velocity, the pose is read from Bullet only while the body is in the world; otherwise the
// transform is the one to believe.
Vector3 Rigidbody::position() const {
    return body_ && inWorld_ ? FromBt(body_->getWorldTransform().getOrigin()) : transform().position();
}

Quaternion Rigidbody::rotation() const {
    return body_ && inWorld_ ? FromBt(body_->getWorldTransform().getRotation()) : transform().rotation();
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    EnsureBody();
    if (!body_ || isKinematic_) return;
    btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force: body_->applyCentralForce(f); break;
        // Bullet divides force by mass, so multiplying first cancels it: acceleration 3 on mass 4
        // becomes force 12, which gives 3 again.
        case ForceMode::Acceleration: body_->applyCentralForce(f * mass_); break;
        case ForceMode::Impulse: body_->applyCentralImpulse(f); break;
        case ForceMode::VelocityChange:
            // Written straight to the velocity, so the linear factor is applied by hand; an axis
            // with factor 0 gains nothing.
            body_->setLinearVelocity(body_->getLinearVelocity() + f * body_->getLinearFactor());
            break;
    }
    body_->activate(true);
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) { AddForce(rotation() * force, mode); }

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    EnsureBody();
    if (!body_ || isKinematic_) return;
    btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force: body_->applyTorque(t); break;
        case ForceMode::Acceleration: {
            // Torque that gives this angular acceleration: world inertia times it.
            const btMatrix3x3& r = body_->getWorldTransform().getBasis();
            btVector3 inv = body_->getInvInertiaDiagLocal();
            // An inverse inertia of 0 marks an axis that cannot turn; it gets inertia 0 instead of
            // a division by zero.
            btVector3 inertia(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0, inv.z() > 0 ? 1 / inv.z() : 0);
            // Read from the right: into the body's axes, times inertia, back to world axes. With
            // inverse inertia 0.5, an acceleration of 3 needs torque 6.
            body_->applyTorque(r * (inertia * (r.transpose() * t)));
            break;
        }
        case ForceMode::Impulse: body_->applyTorqueImpulse(t); break;
        case ForceMode::VelocityChange:
            body_->setAngularVelocity(body_->getAngularVelocity() + t * body_->getAngularFactor());
            break;
    }
    body_->activate(true);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& at, ForceMode mode) {
    EnsureBody();
    if (!body_ || isKinematic_) return;
    btVector3 f = ToBt(force);
    // Bullet wants the lever as a world-space offset from the body's centre, not a world point.
    btVector3 rel = ToBt(at - position());
    switch (mode) {
        case ForceMode::Force: body_->applyForce(f, rel); break;
        case ForceMode::Acceleration: body_->applyForce(f * mass_, rel); break;
        case ForceMode::Impulse: body_->applyImpulse(f, rel); break;
        case ForceMode::VelocityChange: body_->applyImpulse(f * mass_, rel); break;
    }
    body_->activate(true);
}

void Rigidbody::AddExplosionForce(float force, const Vector3& centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    EnsureBody();
    if (!body_ || isKinematic_) return;
    Vector3 p = position();
    // Falloff uses the true centre, while only the direction uses the lowered one. At distance 2
    // with radius 5 the factor is 0.6, so force 100 pushes with 60.
    float distance = Vec::Distance(p, centre);
    if (radius > 0 && distance >= radius) return;
    float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
    Vector3 apparent = centre - Vector3(0, upwardsModifier, 0);
    Vector3 dir = Vec::Normalized(p - apparent);
    // A body right at the apparent centre has no direction away from it, so it goes straight up.
    if (dir == Vector3(0.0f)) dir = Vec::up;
    AddForce(dir * (force * falloff), mode);
}

void Rigidbody::MovePosition(const Vector3& p) {
    // Nothing moves yet; a second call before the target is used replaces the first.
    movePosition_ = p;
    hasMoveTarget_ = true;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    moveRotation_ = glm::normalize(q);
    hasMoveRotation_ = true;
}

void Rigidbody::SetBodyGroup(int group) {
    bodyGroup_ = std::max(group, 0);
    // The Bullet body carries the group too, so it can be read from the collision object alone.
    if (body_) body_->setUserIndex2(bodyGroup_);
}

bool Rigidbody::IsSleeping() const { return body_ && body_->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::Sleep() {
    if (!body_ || isKinematic_) return;
    // Speeds are cleared first, so the body does not carry on with its old motion when it is
    // woken.
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (body_ && !isKinematic_) body_->activate(true);
}

}  // namespace engine
