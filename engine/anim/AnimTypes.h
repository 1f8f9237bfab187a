#pragma once
// Registers the animation module's components (Animator, Animation, ConstraintRig, SplinePath,
// SplineFollower) so scene and prefab files can create them by name.

namespace engine {

class TypeRegistry;

void RegisterAnimTypes(TypeRegistry& types);

}  // namespace engine
