/*
 * Hands the type registry the component classes of the power catalogue, slots, cards and upgrade
 * screens in one call.
 */
#include "game/powers/PowerTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/powers/ButtonInfo.h"
#include "game/powers/InLevelPowerSelection.h"
#include "game/powers/PowerIconAtLevelBarHandler.h"
#include "game/powers/PowerOrderManager.h"
#include "game/powers/PowerUpgradeCardRef.h"
#include "game/powers/PowerUpgradeManager.h"
#include "game/powers/SliderHandler.h"
#include "game/powers/UpgradeAnimation.h"
#include "game/powers/UpgradeUIManager.h"

// A component class added to these screens needs its include above and its own Register line here.
void RegisterPowerTypes(engine::TypeRegistry& types) {
    types.Register<PowerOrderManager>();
    types.Register<PowerUpgradeManager>();
    types.Register<InLevelPowerSelection>();
    types.Register<PowerIconAtLevelBarHandler>();
    types.Register<PowerUpgradeCardRef>();
    types.Register<UpgradeAnimation>();
    types.Register<UpgradeUIManager>();
    types.Register<ButtonInfo>();
    types.Register<SliderHandler>();
}
