/*
 * Tells the engine's type registry about the thirteen component classes of the set pieces, one
 * call per class. It holds no state and creates no component itself.
 */
#include "game/modules/ModuleTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/modules/AcidCollision.h"
#include "game/modules/BeeHiveModuleHandler.h"
#include "game/modules/BeeMovement.h"
#include "game/modules/BeeReferences.h"
#include "game/modules/EndModuleHandler.h"
#include "game/modules/FireParticleHandler.h"
#include "game/modules/FixedAnimationModuleCollision.h"
#include "game/modules/FlatModuleHandler.h"
#include "game/modules/HintArrow.h"
#include "game/modules/MonsterModuleHandler.h"
#include "game/modules/SharkModuleCollision.h"
#include "game/modules/SharkMovement.h"
#include "game/modules/ToiletEnemyHandler.h"

// A new component class in this folder needs both its include above and a line here. Run this
// before loading any scene or prefab that uses these types, since loading depends on the
// registration.
void RegisterModuleTypes(engine::TypeRegistry& types) {
    types.Register<FixedAnimationModuleCollision>();
    types.Register<ToiletEnemyHandler>();
    types.Register<FlatModuleHandler>();
    types.Register<MonsterModuleHandler>();
    types.Register<SharkModuleCollision>();
    types.Register<SharkMovement>();
    types.Register<FireParticleHandler>();
    types.Register<BeeReferences>();
    types.Register<EndModuleHandler>();
    types.Register<AcidCollision>();
    types.Register<BeeHiveModuleHandler>();
    types.Register<BeeMovement>();
    types.Register<HintArrow>();
}
