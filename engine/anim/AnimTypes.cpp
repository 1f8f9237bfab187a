/*
 * Adds the animation components to the type registry; a new component of this module needs its own
 * Register line here to be created by name.
 */
#include "engine/anim/AnimTypes.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ConstraintRig.h"
#include "engine/anim/SplineFollower.h"
#include "engine/anim/SplinePath.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

void RegisterAnimTypes(TypeRegistry& types) {
    types.Register<Animator>();
    types.Register<Animation>();
    types.Register<ConstraintRig>();
    types.Register<SplinePath>();
    types.Register<SplineFollower>();
}

}  // namespace engine
