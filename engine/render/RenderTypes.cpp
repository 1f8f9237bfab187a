/*
 * Adds four component types to the given registry; another render component needs its own line
 * here to be registered along with them.
 */
#include "engine/render/RenderTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine {

void RegisterRenderTypes(TypeRegistry& types) {
    types.Register<Camera>();
    types.Register<MeshRenderer>();
    types.Register<SkinnedMeshRenderer>();
    types.Register<ParticleSystem>();
}

}  // namespace engine
