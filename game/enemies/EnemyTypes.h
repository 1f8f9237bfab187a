#pragma once
// Registers the enemy components so scene and prefab files can create them.

namespace engine {
class TypeRegistry;
}

void RegisterEnemyTypes(engine::TypeRegistry& types);
