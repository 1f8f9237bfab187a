// GameManager: the active power, its first-use tutorials, and the rewarded and interstitial ads.

#include "game/flow/GameManager.h"

#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/math/Mathf.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManagerSupport.h"
#include "game/flow/SaveSystem.h"
#include "game/meta/DollShopManager.h"
#include "game/powers/PowerOrderManager.h"
#include "game/powers/PowerUpgradeManager.h"
#include "game/presentation/AdManager.h"

namespace Mathf = engine::Mathf;
using engine::GameObject;
using engine::Ref;
using Stat = PlayerControls::PlayerControlStat;
using namespace gamemanager;

// ---- active power and tutorials ----------------------------------------------------------------

int GameManager::NewPowerFlag(int type, int index) const {
    // Anything out of range, or a list that does not exist, counts as no tutorial pending. Callers
    // rely on this: they pass index -1 when a Hold or Swipe type is None.
    if (type < 0 || type >= static_cast<int>(newPowerDatas.size())) return 0;
    const auto& list = newPowerDatas[type].newPowerData;
    if (!list || index < 0 || index >= static_cast<int>(list->size())) return 0;
    return (*list)[index];
}

void GameManager::SetControl(int powerIndex) {
    if (!playerControls || powerIndex < 0 || powerIndex >= PowerOrderLength()) return;
    // Hold and Swipe are cleared first so that a type from the previous power cannot stay set
    // beside the new one. The tap type is not reset, so playerSelectedControl has to tell whether
    // it applies.
    playerControls->holdControlType = PlayerControls::HoldControlType::None;
    playerControls->swipeControlType = PlayerControls::SwipeControlType::None;
    const PowerOrderManager::PowerData& p = powerOrderManager->currentPowerOrder[powerIndex];
    playerControls->playerSelectedControl = p.powerType;
    switch (p.powerType) {
        // Hold and Swipe shift subIndex by one because their types also have a None value; Tap
        // uses it unchanged. A Swipe power with subIndex 0 therefore becomes type 1, and the
        // tutorial checks subtract the one again.
        case Stat::Swipe: playerControls->swipeControlType = PlayerControls::SwipeControlType(p.subIndex + 1); break;
        case Stat::Hold: playerControls->holdControlType = PlayerControls::HoldControlType(p.subIndex + 1); break;
        case Stat::Tap: playerControls->tapControlType = PlayerControls::TapControlType(p.subIndex); break;
        default: break;
    }
    // The smoke effects are children ordered by allPowerIndex, so all are hidden before the one
    // for this power is shown. An index without a child shows none.
    HideChildren(playerControls->dollSmokeParticle.get());
    ShowChild(playerControls->dollSmokeParticle.get(), p.allPowerIndex);
    runtime().system<engine::PlayerPrefs>().SetInt("powerIndex", powerIndex);
    // Comes last because it reads the control types set above.
    CheckForInLevelPowerTutorial();
}

// Here grouped numbers the tutorials across all types, while index counts within one type: taps
// start at 0, holds at 3 and swipes at 6. The second hold is thus grouped 4 with index 1.
void GameManager::OpenPowerTutorial(int grouped, Stat type, int index, bool circles) {
    if (!playerControls) return;
    playerControls->ActivePowerTutorial(grouped, type, index);
    if (circles) Show(playerControls->ControlIndicationCircles, true);
}

void GameManager::ShowSmashHereTexts() {
    // The tag is on the parent object; its first child is what gets switched on.
    for (GameObject* go : scene().FindGameObjectsWithTag("SmashHereText")) ShowChild(go, 0);
}

void GameManager::CheckForInLevelPowerTutorial() {
    HideChildren(powerIndicatorInLevel.get());
    if (!playerControls) return;
    // Closes what the previous power had open before a tutorial for the new one may start.
    playerControls->DisableTutorialAtPowerChange();
    GameObject* indicatorParent =
        powerIndicatorInLevel && powerIndicatorInLevel->transform().parent()
            ? &powerIndicatorInLevel->transform().parent()->gameObject()
            : nullptr;
    int grouped = 0;
    const char* label = "";
    switch (playerControls->playerSelectedControl) {
        case Stat::Swipe: {
            int type = static_cast<int>(playerControls->swipeControlType);
            // Type 1 gives 6 and type 2 gives 7, following the holds. The same number picks the
            // child of the indicator below, so the order of those children must match.
            grouped = type + 5;
            if (NewPowerFlag(2, type - 1) == 1) OpenPowerTutorial(grouped, Stat::Swipe, type - 1, false);
            label = "SWIPE";
            break;
        }
        case Stat::Hold: {
            int type = static_cast<int>(playerControls->holdControlType);
            grouped = type + 2;
            // The flag is only read here. Until ClosePowerTutorial clears it, choosing the power
            // again opens the tutorial again.
            if (NewPowerFlag(1, type - 1) == 1) {
                OpenPowerTutorial(grouped, Stat::Hold, type - 1, true);
                if (playerControls->holdControlType == PlayerControls::HoldControlType::HoldBodyPart)
                    ShowSmashHereTexts();
            }
            label = "HOLD & DRAG";
            break;
        }
        case Stat::Tap: {
            int type = static_cast<int>(playerControls->tapControlType);
            grouped = type;
            if (NewPowerFlag(0, type) == 1) OpenPowerTutorial(grouped, Stat::Tap, type, true);
            label = "TAP";
            break;
        }
        // Without a selected control the frame is shown with every indicator hidden, and the label
        // keeps its earlier text.
        case Stat::None:
            if (indicatorParent) indicatorParent->SetActive(true);
            return;
    }
    ShowChild(powerIndicatorInLevel.get(), grouped);
    SetText(powerIndicatorInLevelText, label);
    if (indicatorParent) indicatorParent->SetActive(true);
}

void GameManager::CheckTutorialInMergedPowerVersion() {
    if (!playerControls) return;
    const int tap = static_cast<int>(playerControls->tapControlType);
    const int hold = static_cast<int>(playerControls->holdControlType);
    const int swipe = static_cast<int>(playerControls->swipeControlType);
    // At most one tutorial opens per call, with tap before hold before swipe. Here the current
    // types are compared directly instead of going through playerSelectedControl, so a pending tap
    // wins even if a hold is also set.
    for (int i = 0; i < 3; ++i)
        if (i == tap && NewPowerFlag(0, i) == 1) {
            OpenPowerTutorial(i, Stat::Tap, i, true);
            return;
        }
    for (int i = 0; i < 3; ++i)
        if (hold - 1 == i && NewPowerFlag(1, i) == 1) {
            OpenPowerTutorial(i + 3, Stat::Hold, i, true);
            if (i == 0) ShowSmashHereTexts();
            return;
        }
    for (int i = 0; i < 2; ++i)
        if (swipe - 1 == i && NewPowerFlag(2, i) == 1) {
            OpenPowerTutorial(i + 6, Stat::Swipe, i, false);
            return;
        }
}

void GameManager::ClosePowerTutorial(Stat tutorialType, int powerIndex) {
    if (playerControls) Show(playerControls->ControlIndicationCircles, false);
    static constexpr const char* kNames[] = {"None", "Tap", "Hold", "Swipe"};
    const int type = static_cast<int>(tutorialType);
    runtime().log().Info(std::string("close Tut Calls ") + (type >= 0 && type <= 3 ? kNames[type] : "?") +
                         " : " + std::to_string(powerIndex));
    // None gives -1 and clears nothing. The index is the one within the type, not the grouped
    // number, and a flag outside the list is ignored rather than added, since a missing flag
    // already reads as 0.
    const int list = type - 1;
    if (list >= 0 && list < static_cast<int>(newPowerDatas.size()) && newPowerDatas[list].newPowerData &&
        powerIndex >= 0 && powerIndex < static_cast<int>(newPowerDatas[list].newPowerData->size()))
        (*newPowerDatas[list].newPowerData)[powerIndex] = 0;
    // Saved at once, so a tutorial that was closed does not come back in the next run.
    SaveSystem::SaveTutorialData(*this);
}

void GameManager::ActiveBonusLevelTutorial() {
    // Opens the first hold tutorial, grouped number 3, whether or not its flag is pending.
    OpenPowerTutorial(3, Stat::Hold, 0, true);
    ShowSmashHereTexts();
}

// ---- ads ---------------------------------------------------------------------------------------

void GameManager::ShowRewardAd(int rewardId) {
    // Without an AdManager the request does nothing, and no reward is paid here.
    if (AdManager::instance) AdManager::instance->ShowRewardAd(rewardId);
}

void GameManager::GetReward(int rewardId) {
    switch (rewardId) {
        case 0:
            if (levelRewardTaken_) break;  // the level's reward went already
            // Adding twice the count triples it: 12 souls become 36. It must come before the
            // flights, whose arrivals are compared with this count, and after the check above, or
            // a reward already taken would still change the labels.
            UpdateSoulCount(Mathf::SaturatingMul(2, currentLevelSoulCount));
            Show(soulRewardButtonParent, false);
            CollectTripledSouls();
            canAutoRestartAfterCollectSoulandGems = true;
            break;
        case 1:
            Show(progressionRewardParent, false);
            // Adds exactly what the bar lacks: with 35 stored, 65 is added, the power unlocks and
            // 0 carries over.
            MoveUnlockUISlider(100 - runtime().system<engine::PlayerPrefs>().GetInt("sliderPercentCounter"));
            break;
        case 2:
            if (PowerUpgradeManager::instance) PowerUpgradeManager::instance->UpgradePowerFromRewardAd();
            break;
        case 3:
            if (shopRewardCoin) {
                engine::Transform& t = shopRewardCoin->transform();
                // The coin in the scene serves as a template; its copy is activated at the same
                // place and under the same parent.
                scene().Instantiate(*shopRewardCoin, t.position(), t.rotation(), t.parent()).SetActive(true);
            }
            AddCoinRankReward(300);
            break;
        case 4:
            if (DollShopManager::instance) DollShopManager::instance->GetRareDollReward();
            break;
        case 5:
            if (levelRewardTaken_) break;
            // Raised first because OnCollectGems pays currentLevelGemCount as it stands: 10 gems
            // are paid as 30.
            UpdateGemCount(Mathf::SaturatingMul(2, currentLevelGemCount));
            // The panel stays: the flights that end the level start from it.
            OnCollectGems();
            break;
        case 6: RevivePlayer(); break;
        case 7:
            // Stored as a preference so that it outlasts the restart on the next line.
            runtime().system<engine::PlayerPrefs>().SetInt("canGiveBonusReward", 1);
            RestartAfterTransition(0, false);
            break;
        case 8:
            if (PowerUpgradeManager::instance) PowerUpgradeManager::instance->GiveRewardToPowerUpgrade();
            break;
        default: break;
    }
}

void GameManager::FailRewardAd(int /*rewardId*/) {}

void GameManager::ShowInterstitialAd() {
    if (AdManager::instance) AdManager::instance->ShowInterstitialAd();
}
