#pragma once
// Registers every component type of the engine and the game, so scene and prefab files can
// name them.

namespace engine {
class TypeRegistry;
}

void RegisterGameTypes(engine::TypeRegistry& types);
