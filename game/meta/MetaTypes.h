#pragma once

namespace engine {
class TypeRegistry;
}

// The meta-game components (reward flights, skin shop), by name, for scene and prefab files.
void RegisterMetaTypes(engine::TypeRegistry& types);
