/*
 * Registers the joint with the physics world on enable and withdraws it on disable or destruction,
 * whichever finds world_ still set.
 */
#include "engine/physics/Joint.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Joint::Joint() = default;

Joint::~Joint() {
    if (world_) world_->RemoveJoint(*this);
}

void Joint::Fields(FieldVisitor& v) {
    Component::Fields(v);
    VISIT(v, connectedBody);
    VISIT(v, anchor);
    VISIT(v, axis);
    VISIT(v, autoConfigureConnectedAnchor);
    VISIT(v, connectedAnchor);
    VISIT(v, enableCollision);
}

void Joint::OnEnable() { runtime().system<PhysicsWorld>().AddJoint(*this); }

void Joint::OnDisable() {
    if (world_) world_->RemoveJoint(*this);
}

void Joint::Rebuild() {
    // Cleared first, so a joint whose connectedBody was set to null on purpose can be tied to the
    // world.
    wantsConnected_ = false;
    if (world_) world_->RebuildJoint(*this);
}

}  // namespace engine
