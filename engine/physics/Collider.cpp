/*
 * Ties a shape's lifetime and settings to the physics world: enabling registers it, and disabling
 * or destruction takes it out again. Changes made while world_ is null are only stored, since
 * there is nothing registered to update.
 */
#include "engine/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Collider::Collider() = default;

Collider::~Collider() {
    if (world_) world_->RemoveCollider(*this);
}

void Collider::Fields(FieldVisitor& v) {
    Component::Fields(v);
    Visit(v, "center", center_);
    Visit(v, "isTrigger", isTrigger_);
}

void Collider::OnEnable() { runtime().system<PhysicsWorld>().AddCollider(*this); }

void Collider::OnDisable() {
    if (world_) world_->RemoveCollider(*this);
}

void Collider::SetCenter(const Vector3& c) {
    center_ = c;
    ShapeChanged();
}

void Collider::SetIsTrigger(bool on) {
    // Return early on an unchanged value, so the world hears only of real switches.
    if (isTrigger_ == on) return;
    isTrigger_ = on;
    if (world_) world_->ColliderTriggerChanged(*this);
}

void Collider::ShapeChanged() {
    if (world_) world_->MarkColliderDirty(*this);
}

}  // namespace engine
