#pragma once
// Registers the physics components so scene and prefab files can create them by name.

namespace engine {

class TypeRegistry;

void RegisterPhysicsTypes(TypeRegistry& types);

}  // namespace engine
