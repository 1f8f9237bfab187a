/*
 * Fills one registry by passing it to the registration function of each engine and game area in
 * turn, so a caller needs a single call. The component classes themselves are named in those
 * functions, not here: Text, for example, gets in through RegisterUiTypes.
 */
#include "game/GameTypes.h"

#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiTypes.h"
#include "game/enemies/EnemyTypes.h"
#include "game/flow/FlowTypes.h"
#include "game/meta/MetaTypes.h"
#include "game/modules/ModuleTypes.h"
#include "game/player/PlayerTypes.h"
#include "game/powers/PowerTypes.h"
#include "game/presentation/PresentationTypes.h"
#include "services/ServiceTypes.h"

// The engine's groups go in first, then the game's, with the services last.
void RegisterGameTypes(engine::TypeRegistry& types) {
    engine::RegisterCoreTypes(types);
    engine::RegisterPhysicsTypes(types);
    engine::RegisterAnimTypes(types);
    engine::RegisterRenderTypes(types);
    engine::RegisterAudioTypes(types);
    engine::RegisterUiTypes(types);
    RegisterFlowTypes(types);
    RegisterMetaTypes(types);
    RegisterPlayerTypes(types);
    RegisterPowerTypes(types);
    RegisterPresentationTypes(types);
    RegisterEnemyTypes(types);
    RegisterModuleTypes(types);
    RegisterServiceTypes(types);
}
