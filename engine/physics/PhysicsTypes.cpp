/*
 * Hands the concrete physics components to a TypeRegistry, one Register call per type. The
 * function keeps nothing itself, and a new component class needs its own line in it, as nothing
 * here finds types by itself.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RagdollController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/SpringJoint.h"

namespace engine {

void RegisterPhysicsTypes(TypeRegistry& types) {
    types.Register<Rigidbody>();
    types.Register<BoxCollider>();
    types.Register<SphereCollider>();
    types.Register<CapsuleCollider>();
    types.Register<MeshCollider>();
    types.Register<CharacterJoint>();
    types.Register<FixedJoint>();
    types.Register<SpringJoint>();
    types.Register<RagdollController>();
}

}  // namespace engine
