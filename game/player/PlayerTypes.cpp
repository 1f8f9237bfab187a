/*
 * Hands the player's component classes to the engine's type registry in a single pass, one
 * templated call per class, keeping no state of its own and leaving the registry with the caller.
 */
#include "game/player/PlayerTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/player/BodyPartData.h"
#include "game/player/CharBoneTransRef.h"
#include "game/player/DollPropActivator.h"
#include "game/player/DollRagdollActivator.h"
#include "game/player/HammerCollision.h"
#include "game/player/HoldHandMovement.h"
#include "game/player/PinRefs.h"
#include "game/player/PlayerControls.h"
#include "game/player/PropActivator.h"
#include "game/player/PuppetHandler.h"
#include "game/player/RightHandWeaponActivator.h"
#include "game/player/SkinActivator.h"
#include "game/player/SwipeCollision.h"
#include "game/player/SwipeHandMovement.h"
#include "game/player/TapHandMovement.h"

// The class is passed as a template argument and no instance is made here. A component added to
// this list needs its header included above as well as its own Register line, since the type is
// named directly.
void RegisterPlayerTypes(engine::TypeRegistry& types) {
    types.Register<PlayerControls>();
    types.Register<BodyPartData>();
    types.Register<TapHandMovement>();
    types.Register<PinRefs>();
    types.Register<HoldHandMovement>();
    types.Register<SwipeHandMovement>();
    types.Register<SwipeCollision>();
    types.Register<HammerCollision>();
    types.Register<SkinActivator>();
    types.Register<PropActivator>();
    types.Register<DollPropActivator>();
    types.Register<RightHandWeaponActivator>();
    types.Register<DollRagdollActivator>();
    types.Register<PuppetHandler>();
    types.Register<CharBoneTransRef>();
}
