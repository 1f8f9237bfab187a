#include "game/flow/FlowTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelLoader.h"
#include "game/flow/SplineManager.h"
#include "game/modules/EndModuleHandler.h"
#include "game/player/PlayerControls.h"
#include "game/powers/InLevelPowerSelection.h"
#include "game/powers/PowerOrderManager.h"
#include "game/powers/PowerUpgradeManager.h"
#include "services/QZManager.h"

void RegisterFlowTypes(engine::TypeRegistry& types) {
    types.Register<GameManager>();
    types.Register<LevelLoader>();
    types.Register<SplineManager>();
    // Called by the game flow; their own modules may register them again.
    types.Register<PlayerControls>();
    types.Register<PowerOrderManager>();
    types.Register<PowerUpgradeManager>();
    types.Register<InLevelPowerSelection>();
    types.Register<EndModuleHandler>();
    types.Register<QZManager>();
}
