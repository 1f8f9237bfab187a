#pragma once
// Registers the set-piece components so scene and prefab files can create them.

namespace engine {
class TypeRegistry;
}

void RegisterModuleTypes(engine::TypeRegistry& types);
