/*
 * Registers the level's manager, loader and route components with the type registry that the
 * caller passes in.
 */
#include "game/flow/FlowTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelLoader.h"
#include "game/flow/SplineManager.h"

void RegisterFlowTypes(engine::TypeRegistry& types) {
    types.Register<GameManager>();
    types.Register<LevelLoader>();
    types.Register<SplineManager>();
}
