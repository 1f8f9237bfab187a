/*
 * Gives the registry the component types of the enemy code in a single call, so the caller needs
 * neither their headers nor their names. A new enemy component needs its header included here and
 * a Register line below.
 */
#include "game/enemies/EnemyTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/enemies/BoxCollision.h"
#include "game/enemies/CutEnemyBodyBonesRef.h"
#include "game/enemies/CutEnemyHandler.h"
#include "game/enemies/EnemyBodyCollision.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemyFaceManager.h"
#include "game/enemies/EnemyRealBoneRefs.h"
#include "game/enemies/EnemySound.h"
#include "game/enemies/EnemyWaveController.h"
#include "game/enemies/ExplosionCollision.h"
#include "game/enemies/HealthBarHandler.h"
#include "game/enemies/DeadBodyFader.h"
#include "game/enemies/HitFlash.h"
#include "game/enemies/HitMarkConstraint.h"
#include "game/enemies/RandomEmoji.h"
#include "game/enemies/SetCharMiddleCutPart.h"

// Call this before loading a scene or prefab that uses one of these types. Plain structs held
// inside a component, such as the wave controller's EnemyListByPoint, are not registered, as they
// are visited through their own Fields.
void RegisterEnemyTypes(engine::TypeRegistry& types) {
    types.Register<EnemyController>();
    types.Register<EnemyWaveController>();
    types.Register<CutEnemyHandler>();
    types.Register<HealthBarHandler>();
    types.Register<EnemyFaceManager>();
    types.Register<EnemySound>();
    types.Register<RandomEmoji>();
    types.Register<HitMarkConstraint>();
    types.Register<EnemyRealBoneRefs>();
    types.Register<BoxCollision>();
    types.Register<CutEnemyBodyBonesRef>();
    types.Register<EnemyBodyCollision>();
    types.Register<ExplosionCollision>();
    types.Register<SetCharMiddleCutPart>();
    types.Register<HitFlash>();
    types.Register<DeadBodyFader>();
}
