#pragma once
// The render module's component types for scene and prefab files.

namespace engine {

class TypeRegistry;

void RegisterRenderTypes(TypeRegistry& types);

}  // namespace engine
