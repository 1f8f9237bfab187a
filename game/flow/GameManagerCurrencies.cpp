// GameManager: coins, souls and gems, and the power-unlock bar of the level end.

#include "game/flow/GameManager.h"

#include <algorithm>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/math/Mathf.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManagerSupport.h"
#include "game/flow/SaveSystem.h"
#include "game/meta/CollectSoulAtLC.h"
#include "game/meta/DollShopManager.h"
#include "game/powers/InLevelPowerSelection.h"
#include "game/powers/PowerOrderManager.h"
#include "game/powers/PowerUpgradeManager.h"

namespace Mathf = engine::Mathf;

namespace {
// Seconds between two ticks of a counting bar.
constexpr float kCountTickSpacing = 0.06f;
}  // namespace
using engine::GameObject;
using engine::Ref;
using Stat = PlayerControls::PlayerControlStat;
using namespace gamemanager;

// ---- coins, souls and gems ---------------------------------------------------------------------

void GameManager::AddCoin(int count, bool updateText) {
    // The total is raised before the save because the record is built from this object's fields.
    // The sum stops at the int limit instead of wrapping.
    coinCount = Mathf::SaturatingAdd(coinCount, count);
    SaveSystem::SaveGMData(*this);
    if (updateText) SetCoinText(coinCount);
}

void GameManager::AddCoinRankReward(int value) { StartCoroutine(CoinRankRewardRoutine(value)); }

// The reward is credited and saved before the first wait, so it is kept if the scene ends during
// the animation. What follows moves only the label.
engine::Routine GameManager::CoinRankRewardRoutine(int value) {
    int shown = coinCount;
    coinCount = Mathf::SaturatingAdd(coinCount, value);
    SaveSystem::SaveGMData(*this);
    co_await engine::WaitForSeconds(1);
    MediumPulse();
    float elapsed = 0;
    while (elapsed <= 1) {
        // Each frame closes a share of the remaining gap, and that share grows to 1 at 0.4 s. From
        // 100 towards 400, a frame at 0.1 s closes a quarter, to 175, and the next starts from
        // there.
        shown = Mathf::SaturatingInt(shown + (double(coinCount) - shown) * std::min(1.0f, elapsed / 0.4f));
        SetCoinText(shown);
        co_await engine::NextFrame();
        elapsed += time().deltaTime();
    }
    SetCoinText(coinCount);
    if (DollShopManager::instance) DollShopManager::instance->UnLockAvailable();
}

// The argument is an increase, not a new total. The power upgrades get their souls later, one by
// one, through AddSoulToText.
void GameManager::UpdateSoulCount(int count) {
    currentLevelSoulCount = Mathf::SaturatingAdd(currentLevelSoulCount, count);
    const std::string value = std::to_string(currentLevelSoulCount);
    for (auto& t : soulCountTextAtLevelComplete) SetText(t, value);
    for (auto& t : newSoulCountTextAtLevelComplete) SetText(t, value);
}

void GameManager::UpdateGemCount(int count) {
    currentLevelGemCount = Mathf::SaturatingAdd(currentLevelGemCount, count);
    const std::string value = std::to_string(currentLevelGemCount);
    for (auto& t : gemsCountTextAtLevelComplete) {
        SetText(t, value);
        if (count > 0 && t && t->gameObject().activeInHierarchy())
            if (auto* anim = t->gameObject().GetComponent<engine::Animation>()) anim->Play("GemTextReward");
    }
}

// One latch shared by the ways of collecting: the first caller gets true and pays, later ones must
// do nothing. The second panel loses its buttons but stays active itself, since LaunchFlights
// skips launchers that are inactive in the hierarchy.
bool GameManager::TakeLevelReward() {
    if (levelRewardTaken_) return false;
    levelRewardTaken_ = true;
    if (soulNGemsPanelsAtLC.size() > 1 && soulNGemsPanelsAtLC[1])
        for (engine::Button* b : soulNGemsPanelsAtLC[1]->GetComponentsInChildren<engine::Button>())
            b->gameObject().SetActive(false);
    Show(soulRewardButtonParent, false);
    return true;
}

void GameManager::LaunchFlights(const std::vector<Ref<CollectSoulAtLC>>& launchers,
                                std::vector<const CollectSoulAtLC*>& launched) {
    for (auto& launcher : launchers) {
        if (!launcher || !launcher->gameObject().activeInHierarchy()) continue;
        // CollectTripledSouls passes the same launched list for two groups, so a launcher found in
        // both flies once.
        if (std::find(launched.begin(), launched.end(), launcher.get()) != launched.end()) continue;
        launched.push_back(launcher.get());
        launcher->OnCollectSouls();
    }
}

void GameManager::OnCollectSouls() {
    if (!TakeLevelReward()) return;
    // Set before the launch: AddSoulToText and AddGemToText restart the level only while this flag
    // is true.
    canAutoRestartAfterCollectSoulandGems = true;
    std::vector<const CollectSoulAtLC*> launched;
    LaunchFlights(collectSoulRefsAtLC, launched);
}

void GameManager::OnCollectGems() {
    if (!TakeLevelReward()) return;
    // Paid before the flights, because AddGemToText counts up from startGemCount and finishes on
    // coinCount.
    PayLevelGems();
    canAutoRestartAfterCollectSoulandGems = true;
    std::vector<const CollectSoulAtLC*> launched;
    LaunchFlights(newCollectSoulNGemRefsAtLC, launched);
}

void GameManager::PayLevelGems() {
    // Keeps the balance from before the payment. With 500 coins and 20 gems, startGemCount is 500
    // and coinCount 520; the label is left alone so that the arriving gems can count it up.
    startGemCount = coinCount;
    AddCoin(currentLevelGemCount, false);
}

void GameManager::CollectTripledSouls() {
    // On the souls-and-gems panel the level's gems come with the tripled souls, as COLLECT
    // would pay them: the restart that follows the soul flights must not lose them.
    const bool withGems =
        soulNGemsPanelsAtLC.size() > 1 && soulNGemsPanelsAtLC[1] && soulNGemsPanelsAtLC[1]->activeInHierarchy();
    if (!TakeLevelReward()) return;
    canAutoRestartAfterCollectSoulandGems = true;
    std::vector<const CollectSoulAtLC*> launched;
    LaunchFlights(collectSoulRefsAtLC, launched);
    if (!withGems) return;
    PayLevelGems();
    LaunchFlights(newCollectSoulNGemRefsAtLC, launched);
}

void GameManager::AddSoulToText() {
    tempSoulCount = Mathf::SaturatingAdd(tempSoulCount, 1);
    if (PowerUpgradeManager::instance) PowerUpgradeManager::instance->UpdateSoulCount(1);
    // The goal is the count after any increase: if an ad turned 10 souls into 30, the 30th arrival
    // restarts the level.
    if (tempSoulCount >= currentLevelSoulCount && canAutoRestartAfterCollectSoulandGems)
        RestartAfterTransition(0.5f, true);
}

void GameManager::AddGemToText(int count) {
    tempGemCount = Mathf::SaturatingAdd(tempGemCount, count);
    tempAnimatedGemCount = Mathf::SaturatingAdd(tempAnimatedGemCount, 1);
    SetCoinText(Mathf::SaturatingAdd(startGemCount, tempGemCount));
    // Arrivals are counted apart from their value: two calls with 5 add 10 to the label but 2 to
    // the arrivals. The last arrival puts coinCount on the label, so it ends on the paid total
    // whatever the flights added up to.
    if (tempAnimatedGemCount >= animatedGemCount && canAutoRestartAfterCollectSoulandGems) {
        SetCoinText(coinCount);
        RestartAfterTransition(0.6f, true);
    }
}

// ---- unlock progression ------------------------------------------------------------------------

void GameManager::OnNextButtonAtCharacterPorgress() {
    // UnlockSliderRoutine also calls this when no power is left to unlock, to go past the bar.
    Show(UnlockPanel, false);
    if (!soulNGemsPanelsAtLC.empty()) ShowChild(soulNGemsPanelsAtLC[0].get(), 1);
    if (soulNGemsPanelsAtLC.size() > 1) Show(soulNGemsPanelsAtLC[1], true);
}

void GameManager::MoveUnlockUISlider(int increaseValue) { StartCoroutine(UnlockSliderRoutine(increaseValue)); }

void GameManager::UnlockPower(int position) {
    // The position is not checked here; UnlockSliderRoutine calls this only while
    // controlUnlockNumber is below PowerOrderLength().
    const PowerOrderManager::PowerData& p = powerOrderManager->currentPowerOrder[position];
    auto& prefs = runtime().system<engine::PlayerPrefs>();
    if (InLevelPowerSelection::instance) InLevelPowerSelection::instance->UpdateSlotPowerAndSave(controlUnlockNumber);

    struct Kind {
        int child;
        std::vector<int>* flags;
        const char* log;
        int tutorialNumber;
        const char* newKey;
        const char* choiceKey;
        int choiceOffset;
    };
    Kind kind;
    // Hold and Swipe choices are stored one above subIndex, as SetControl converts them: Swipe 1
    // is stored as 2, Tap 1 as 1. Other types leave flags null, which skips the per-type part but
    // still advances the order.
    switch (p.powerType) {
        case Stat::Hold: kind = {1, &holdUnlokIndex, "Hold Unlocked...", 1, "NewHoldUnlock", "Hold", 1}; break;
        case Stat::Swipe: kind = {2, &swipeUnlockIndex, "swipe Unlocked...", 2, "NewSwipeUnlock", "Swipe", 1}; break;
        case Stat::Tap: kind = {0, &tapUnlockIndex, "Tap Unlocked...", 0, "NewTapUnlock", "Tap", 0}; break;
        default: kind = {-1, nullptr, "", 0, "", "", 0}; break;
    }
    if (kind.flags) {
        ShowChild(Child(UnlokTextParent.get(), kind.child), p.subIndex);
        SetFlag(*kind.flags, p.subIndex);
        runtime().log().Info(kind.log);
        if (controlUnlockNumber <= 1) prefs.SetInt("tutorialNumber", kind.tutorialNumber);
        prefs.SetInt(kind.newKey, p.subIndex);
        // The tutorial lists start at Tap, giving Tap 0, Hold 1 and Swipe 2, the numbers
        // NewPowerFlag expects. The flag set here stays 1 until ClosePowerTutorial clears it.
        const int type = static_cast<int>(p.powerType) - 1;
        if (type >= static_cast<int>(newPowerDatas.size())) newPowerDatas.resize(type + 1);
        if (!newPowerDatas[type].newPowerData) newPowerDatas[type].newPowerData = std::make_shared<std::vector<int>>();
        SetFlag(*newPowerDatas[type].newPowerData, p.subIndex);
        prefs.SetInt(kind.choiceKey, p.subIndex + kind.choiceOffset);
    }
    // The preference takes the number before the increment, and the saves come after it so that
    // the records hold the new count.
    prefs.SetInt("powerIndex", controlUnlockNumber);
    controlUnlockNumber += 1;
    SaveSystem::SaveTutorialData(*this);
    SaveSystem::SaveGMData(*this);
}

engine::Routine GameManager::UnlockSliderRoutine(int increaseValue) {
    if (controlUnlockNumber >= PowerOrderLength()) {
        OnNextButtonAtCharacterPorgress();
        co_return;
    }
    if (!soulNGemsPanelsAtLC.empty() && soulNGemsPanelsAtLC[0]) {
        soulNGemsPanelsAtLC[0]->SetActive(true);
        ShowChild(soulNGemsPanelsAtLC[0].get(), 0);
    }
    if (Sound()) Sound()->PlayPanelScaleInSound();

    auto& prefs = runtime().system<engine::PlayerPrefs>();
    const int start = prefs.GetInt("sliderPercentCounter");
    int target = Mathf::SaturatingAdd(start, increaseValue);
    prefs.SetInt("sliderPercentCounter", target);
    // From 80, an increase of 35 gives 115: the bar fills to 100 and 15 is stored. This happens
    // before the first wait, so the progress does not depend on the animation finishing.
    if (target >= 100) {
        // The overflow carries over to the next power.
        prefs.SetInt("sliderPercentCounter", target - 100);
        target = 100;
        UnlockPower(controlUnlockNumber);
        // The bar is full: there is nothing left to unlock by watching an ad in this scene.
        Show(progressionRewardParent, false);
    }

    co_await engine::WaitForSeconds(0.3);
    if (UnlockPanel && UnlockPanel->activeSelf() && Sound()) Sound()->PlayPanelScaleInSound();
    Show(UnlockPanel, true);
    Show(NextButtonLC, false);

    if (hasNewCharUnlockInScene) {
        // One unlock animation per scene.
        if (soulNGemsPanelsAtLC.size() > 1) Show(soulNGemsPanelsAtLC[1], true);
        co_return;
    }
    // Set after the check above, so the run that fills the bar still plays its own animation.
    if (target == 100) hasNewCharUnlockInScene = true;
    co_await engine::WaitForSeconds(0.7);

    MediumPulse();
    float elapsed = 0;
    // One tick per step the bar counts, spaced so they are heard as ticks and not as a tone.
    int ticked = -1;
    // Far enough back for the first pass, at 0 s, to tick.
    float lastTick = -1;
    for (;;) {
        // Measured from the fixed start, so the bar moves evenly over 0.4 s: from 80 to 100 it
        // stands at 85 after 0.1 s.
        int value = Mathf::SaturatingInt(start + (double(target) - start) * std::min(1.0f, elapsed / 0.4f));
        ShowUnlockBar(value);
        if (value != ticked && elapsed - lastTick >= kCountTickSpacing) {
            if (Sound()) Sound()->PlaySearchingSound();
            ticked = value;
            lastTick = elapsed;
        }
        // Tested after drawing, so the last value is shown and a bar with nothing to add ends
        // after one pass.
        if (!(value < target && elapsed <= 1)) break;
        co_await engine::NextFrame();
        elapsed += time().deltaTime();
    }

    if (target == 100) {
        co_await engine::WaitForSeconds(0.2);
        Show(unlockSlider, false);
        Play(newPowerUnlockAnim, "PowerUnlock");
        Play(unlockPanelAnim, "NewPowerUnlock");
        Play(powerBackAnim, "DarkToColor2");
        Show(UnlokTextParent, true);
        co_await engine::WaitForSeconds(0.7);
        if (Sound()) Sound()->PlayTingSound();
        Play(unlockPanel1Anim, "Shake");
        co_await engine::WaitForSeconds(0.5);
        Show(UIConfettie, true);
        if (Sound()) Sound()->PlayConfettieSound();
    }
    ShowUnlockBar(target);
    if (soulNGemsPanelsAtLC.size() > 1) Show(soulNGemsPanelsAtLC[1], true);
}
