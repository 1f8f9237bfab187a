#pragma once

namespace engine {

class TypeRegistry;

// The interface components, by name, for scene and prefab files.
void RegisterUiTypes(TypeRegistry& types);

}  // namespace engine
