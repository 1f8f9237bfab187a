/*
 * Enters the meta-game component classes in the registry that the caller passes in; it keeps no
 * state of its own, so the whole effect of the call lies in that registry.
 */
#include "game/meta/MetaTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/meta/CoinMoveToTarget.h"
#include "game/meta/CollectSoulAtLC.h"
#include "game/meta/DollShopManager.h"
#include "game/meta/MoveSkullToOrangePart.h"
#include "game/meta/PlayerRankInfo.h"
#include "game/meta/RandomOpponent.h"
#include "game/meta/RankLadderOffer.h"
#include "game/meta/RankUIManager.h"
#include "game/meta/RewardGemMovement.h"
#include "game/meta/SetOpponentInfo.h"
#include "game/meta/SkullMoveToTarget.h"
#include "game/meta/SlotMachine.h"

void RegisterMetaTypes(engine::TypeRegistry& types) {
    // The class is the template argument, so a further component needs its header included above
    // as well as a line of its own here.
    types.Register<DollShopManager>();
    types.Register<CollectSoulAtLC>();
    types.Register<SkullMoveToTarget>();
    types.Register<CoinMoveToTarget>();
    types.Register<MoveSkullToOrangePart>();
    types.Register<RewardGemMovement>();
    types.Register<RankUIManager>();
    types.Register<PlayerRankInfo>();
    types.Register<RankLadderOffer>();
    types.Register<RandomOpponent>();
    types.Register<SetOpponentInfo>();
    types.Register<SlotMachine>();
}
