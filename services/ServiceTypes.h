#pragma once

namespace engine {
class TypeRegistry;
}

// The services layer's components, by name, for scene and prefab files.
void RegisterServiceTypes(engine::TypeRegistry& types);
