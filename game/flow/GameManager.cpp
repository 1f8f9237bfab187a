#include "game/flow/GameManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/math/Mathf.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/enemies/EnemyWaveController.h"
#include "game/flow/SaveSystem.h"
#include "game/flow/SplineManager.h"
#include "game/meta/CollectSoulAtLC.h"
#include "game/meta/DollShopManager.h"
#include "game/modules/EndModuleHandler.h"
#include "game/powers/InLevelPowerSelection.h"
#include "game/powers/PowerOrderManager.h"
#include "game/powers/PowerUpgradeManager.h"
#include "game/presentation/AdManager.h"
#include "game/presentation/RateusManager.h"
#include "game/presentation/SoundManager.h"
#include "game/presentation/UIManager.h"
#include "services/QZManager.h"

namespace Mathf = engine::Mathf;
using engine::GameObject;
using engine::Ref;
using Stat = PlayerControls::PlayerControlStat;

void Visit(engine::FieldVisitor& v, const char* name, NewPowerData& record) {
    if (!v.BeginRecord(name)) return;
    if (!record.newPowerData) record.newPowerData = std::make_shared<std::vector<int>>();
    engine::Visit(v, "newPowerData", *record.newPowerData);
    v.EndRecord();
}

namespace {

void Show(const Ref<GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}

GameObject* Child(GameObject* go, int index) {
    if (!go || index < 0 || index >= go->transform().childCount()) return nullptr;
    return &go->transform().GetChild(index)->gameObject();
}

void ShowChild(GameObject* go, int index) {
    if (GameObject* c = Child(go, index)) c->SetActive(true);
}

void HideChildren(GameObject* go) {
    if (!go) return;
    for (engine::Transform* c : go->transform().children()) c->gameObject().SetActive(false);
}

void SetText(const Ref<engine::Text>& text, const std::string& value) {
    if (text) text->text = value;
}

void SetFill(const Ref<engine::Image>& image, float fill) {
    if (image) image->fillAmount = fill;
}

void Play(const Ref<engine::Animation>& anim, const char* clip) {
    if (!anim) return;
    if (*clip) anim->Play(clip);
    else anim->Play();
}

SoundManager* Sound() { return SoundManager::instance.get(); }
UIManager* Ui() { return UIManager::instance.get(); }

std::string Percent(int value) { return std::to_string(value) + "%"; }

// Unlock flags of one control type; a list shorter than the catalogue (an old or damaged save)
// grows instead of being written past its end.
void SetFlag(std::vector<int>& list, int index) {
    if (index < 0) return;
    if (index >= static_cast<int>(list.size())) list.resize(index + 1, 0);
    list[index] = 1;
}

}  // namespace

// ---- creation and first frame ----------------------------------------------------------------

void GameManager::Awake() {
    SceneInstance::Awake();
    // A second scene with its own input event system: keep only one.
    if (localEventSystem) {
        int systems = 0;
        for (engine::Scene* s : {&runtime().persistentScene(), &runtime().activeScene()})
            for (GameObject* root : s->roots())
                if (root->name() == localEventSystem->name()) ++systems;
        if (systems > 1) localEventSystem->SetActive(false);
    }
    LoadData();
}

void GameManager::LoadData() {
    if (auto gm = SaveSystem::LoadGMData(*this)) {
        coinCount = gm->totalCoin;
        controlUnlockNumber = gm->controlUnlockNumber;
        tapUnlockIndex = gm->tapUnlockIndex ? *gm->tapUnlockIndex : std::vector<int>{};
        holdUnlokIndex = gm->holdUnlokIndex ? *gm->holdUnlokIndex : std::vector<int>{};
        swipeUnlockIndex = gm->swipeUnlockIndex ? *gm->swipeUnlockIndex : std::vector<int>{};
        levelNumber = gm->levelNumber;
        if (controlUnlockNumber < 0) {
            // Indexes the power order: a damaged count starts the unlocks over.
            runtime().log().Warning("GameManager: stored controlUnlockNumber " + std::to_string(controlUnlockNumber) +
                                    " is negative; using 0");
            controlUnlockNumber = 0;
        }
    } else {
        return;  // a damaged file: keep the scene's values for this run
    }
    if (auto tu = SaveSystem::LoadTutorialData(*this)) {
        newPowerDatas.clear();
        if (tu->newPowerDatas)
            for (const auto& entry : *tu->newPowerDatas) newPowerDatas.push_back(entry ? *entry : NewPowerData{});
    }
}

void GameManager::Start() {
    playerControls = PlayerControls::instance;
    runtime().time().SetTargetFrameRate(120);
    currentScene = scene().buildIndex();
    AddCoin(0, true);

    auto& prefs = runtime().system<engine::PlayerPrefs>();
    if (!prefs.HasKey("sliderPercentCounter")) prefs.SetInt("sliderPercentCounter", 0);
    if (controlUnlockNumber < PowerOrderLength()) {
        ShowUnlockBar(prefs.GetInt("sliderPercentCounter"));
        int power = powerOrderManager->currentPowerOrder[controlUnlockNumber].allPowerIndex;
        if (power >= 0 && power < static_cast<int>(unlcokableControlSliderImageList.size()))
            Show(unlcokableControlSliderImageList[power], true);
    }

    if (!prefs.HasKey("volume")) prefs.SetInt("volume", 1);
    if (!prefs.HasKey("vibration")) prefs.SetInt("vibration", 1);
    runtime().system<engine::Haptics>().SetEnabled(prefs.GetInt("vibration") != 0);
    if (QZManager::instance) QZManager::instance->OnGameStarted(levelNumber);
}

int GameManager::PowerOrderLength() const {
    if (!powerOrderManager) return 0;
    return static_cast<int>(powerOrderManager->currentPowerOrder.size());
}

void GameManager::ShowUnlockBar(int percent) {
    SetFill(progressSlider, static_cast<float>(percent) / 100.0f);
    SetText(percentageText, Percent(percent));
}

void GameManager::SetCoinText(int value) {
    if (Ui()) SetText(Ui()->coinText, std::to_string(value));
}

void GameManager::MediumPulse() { runtime().system<engine::Haptics>().Medium(); }

void GameManager::SetInLevelPowerPanel(bool shown) {
    if (InLevelPowerSelection::instance) Show(InLevelPowerSelection::instance->inLevelPowerSelectionPanel, shown);
}

// ---- the run -----------------------------------------------------------------------------------

void GameManager::StartTheGame() {
    if (gameState == GameState::Running) return;
    gameState = GameState::Running;
    SplineManager* route = SplineManager::instance.get();
    if (route && !route->followAtStart && EnemyWaveController::instance)
        EnemyWaveController::instance->StartEnemyMovement();
    if (Ui()) Ui()->ResetNewUnlocks();
    if (route) route->FollowAtStart();
    if (Ui()) Ui()->ActiveEnemyTutorial();
    ShowInterstitialAd();
    if (DollShopManager::instance) DollShopManager::instance->CheckRareDollOffer();
    if (InLevelPowerSelection::instance) InLevelPowerSelection::instance->SetPowerSelectionPanel();
    if (Ui()) Ui()->SetBonusAndSpecialLevelUI();
}

void GameManager::LevelComplete() {
    if (gameState != GameState::Running) return;
    gameState = GameState::LevelComplete;
    levelNumber = Mathf::SaturatingAdd(levelNumber, 1);
    SaveSystem::SaveGMData(*this);
    if (QZManager::instance) QZManager::instance->OnGameFinished(true);
    auto& prefs = runtime().system<engine::PlayerPrefs>();
    prefs.SetInt("sceneNumber", Mathf::SaturatingAdd(prefs.GetInt("sceneNumber", 1), 1));
    if (EndModuleHandler::instance) EndModuleHandler::instance->ActiveParticle();
    if (DollShopManager::instance) DollShopManager::instance->CheckRarePanelAtLC();
    else StartLCCoroutine();
    SetInLevelPowerPanel(false);
    if (rateusManager) rateusManager->ActiveRateusPanel(levelNumber);
}

void GameManager::StartLCCoroutine() { StartCoroutine(LevelCompleteSequence()); }

engine::Routine GameManager::LevelCompleteSequence() {
    runtime().log().Info("Level Complete....");
    co_await engine::WaitForSeconds(0.1);
    UpdateGemCount(0);
    if (EndModuleHandler::instance) Play(EndModuleHandler::instance->chestAnimation, "");
    co_await engine::WaitForSeconds(1.0);
    co_await engine::WaitForSeconds(0.2);
    if (Ui()) {
        Ui()->DisableBonusGemUI();
        Show(Ui()->levelCompletePanel, true);
    }
    if (controlUnlockNumber < PowerOrderLength()) {
        int amount = controlUnlockNumber < static_cast<int>(progressionAmount.size())
                         ? progressionAmount[controlUnlockNumber]
                         : 0;
        MoveUnlockUISlider(amount);
    } else {
        OnNextButtonAtCharacterPorgress();
    }
    co_await engine::WaitForSeconds(0.1);
    if (Sound()) Sound()->PlayLevelCompleteSound();
}

void GameManager::ForceLc() {
    if (gameState != GameState::HomeScreen && gameState != GameState::Running) return;
    gameState = GameState::Running;
    LevelComplete();
}

void GameManager::GameOver() {
    if (gameState != GameState::Running) return;
    if (playerControls) playerControls->ShakeCamera();
    gameState = GameState::GameOver;
    runtime().log().Info("Gameover....");
    if (Ui()) Show(Ui()->brokenGlass, true);
    if (Sound()) Sound()->PlayBreakGlassSound();
    MediumPulse();
    if (QZManager::instance) QZManager::instance->OnGameFinished(false);
    Invoke("ActivateGameoverPanel", 1);
    SetInLevelPowerPanel(false);
}

void GameManager::ActivateGameoverPanel() {
    if (Sound()) Sound()->PlayGameOverSound();
    if (Ui()) {
        Ui()->DisableBonusGemUI();
        Show(Ui()->gameOverPanel, true);
    }
    // A lost level is replayed: the position stays.
    auto& prefs = runtime().system<engine::PlayerPrefs>();
    if (prefs.HasKey("sceneNumber")) prefs.SetInt("sceneNumber", prefs.GetInt("sceneNumber"));
}

void GameManager::RevivePlayer() {
    if (gameState != GameState::GameOver) return;
    if (EnemyWaveController::instance) EnemyWaveController::instance->KillEnemiesAtPoint();
    SetInLevelPowerPanel(true);
    if (Ui()) Show(Ui()->brokenGlass, false);
    if (playerControls) playerControls->SetPlayerIdlePose();
    if (Ui()) Show(Ui()->gameOverPanel, false);
    gameState = GameState::Running;
    runtime().log().Info("Revived....");
}

void GameManager::Restart() {
    if (Sound()) Sound()->PlayButtonClickSound();
    RestartAfterTransition(0, true);
}

void GameManager::RestartAfterTransition(float delayTime, bool showAd) {
    StartCoroutine(RestartRoutine(delayTime, showAd));
}

engine::Routine GameManager::RestartRoutine(float delayTime, bool showAd) {
    if (showAd) ShowInterstitialAd();
    co_await engine::WaitForSeconds(delayTime);
    Show(UIConfettie, false);
    if (Ui()) Play(Ui()->TransitionAnim, "Out");
    co_await engine::WaitForSeconds(0.5);
    runtime().sceneManager().LoadScene(0);
}

// ---- coins, souls and gems ---------------------------------------------------------------------

void GameManager::AddCoin(int count, bool updateText) {
    coinCount = Mathf::SaturatingAdd(coinCount, count);
    SaveSystem::SaveGMData(*this);
    if (updateText) SetCoinText(coinCount);
}

void GameManager::AddCoinRankReward(int value) { StartCoroutine(CoinRankRewardRoutine(value)); }

engine::Routine GameManager::CoinRankRewardRoutine(int value) {
    int shown = coinCount;
    coinCount = Mathf::SaturatingAdd(coinCount, value);
    SaveSystem::SaveGMData(*this);
    co_await engine::WaitForSeconds(1);
    MediumPulse();
    float elapsed = 0;
    while (elapsed <= 1) {
        shown = Mathf::SaturatingInt(shown + (double(coinCount) - shown) * std::min(1.0f, elapsed / 0.4f));
        SetCoinText(shown);
        co_await engine::NextFrame();
        elapsed += time().deltaTime();
    }
    SetCoinText(coinCount);
    if (DollShopManager::instance) DollShopManager::instance->UnLockAvailable();
}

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

void GameManager::OnCollectSouls() {
    canAutoRestartAfterCollectSoulandGems = true;
    for (auto& launcher : collectSoulRefsAtLC)
        if (launcher && launcher->gameObject().activeInHierarchy()) launcher->OnCollectSouls();
}

void GameManager::OnCollectGems() {
    startGemCount = coinCount;
    AddCoin(currentLevelGemCount, false);
    canAutoRestartAfterCollectSoulandGems = true;
    for (auto& launcher : newCollectSoulNGemRefsAtLC)
        if (launcher && launcher->gameObject().activeInHierarchy()) launcher->OnCollectSouls();
}

void GameManager::AddSoulToText() {
    tempSoulCount = Mathf::SaturatingAdd(tempSoulCount, 1);
    if (PowerUpgradeManager::instance) PowerUpgradeManager::instance->UpdateSoulCount(1);
    if (tempSoulCount >= currentLevelSoulCount && canAutoRestartAfterCollectSoulandGems)
        RestartAfterTransition(0.5f, true);
}

void GameManager::AddGemToText(int count) {
    tempGemCount = Mathf::SaturatingAdd(tempGemCount, count);
    tempAnimatedGemCount = Mathf::SaturatingAdd(tempAnimatedGemCount, 1);
    SetCoinText(Mathf::SaturatingAdd(startGemCount, tempGemCount));
    if (tempAnimatedGemCount >= animatedGemCount && canAutoRestartAfterCollectSoulandGems) {
        SetCoinText(coinCount);
        RestartAfterTransition(0.6f, true);
    }
}

// ---- unlock progression ------------------------------------------------------------------------

void GameManager::OnNextButtonAtCharacterPorgress() {
    Show(UnlockPanel, false);
    if (!soulNGemsPanelsAtLC.empty()) ShowChild(soulNGemsPanelsAtLC[0].get(), 1);
    if (soulNGemsPanelsAtLC.size() > 1) Show(soulNGemsPanelsAtLC[1], true);
}

void GameManager::MoveUnlockUISlider(int increaseValue) { StartCoroutine(UnlockSliderRoutine(increaseValue)); }

void GameManager::UnlockPower(int position) {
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
        const int type = static_cast<int>(p.powerType) - 1;
        if (type >= static_cast<int>(newPowerDatas.size())) newPowerDatas.resize(type + 1);
        if (!newPowerDatas[type].newPowerData) newPowerDatas[type].newPowerData = std::make_shared<std::vector<int>>();
        SetFlag(*newPowerDatas[type].newPowerData, p.subIndex);
        prefs.SetInt(kind.choiceKey, p.subIndex + kind.choiceOffset);
    }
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
    if (target >= 100) {
        // The overflow carries over to the next power.
        prefs.SetInt("sliderPercentCounter", target - 100);
        target = 100;
        UnlockPower(controlUnlockNumber);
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
    if (target == 100) hasNewCharUnlockInScene = true;
    co_await engine::WaitForSeconds(0.7);

    MediumPulse();
    float elapsed = 0;
    for (;;) {
        int value = Mathf::SaturatingInt(start + (double(target) - start) * std::min(1.0f, elapsed / 0.4f));
        ShowUnlockBar(value);
        if (Sound()) Sound()->PlaySearchingSound();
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

// ---- active power and tutorials ----------------------------------------------------------------

int GameManager::NewPowerFlag(int type, int index) const {
    if (type < 0 || type >= static_cast<int>(newPowerDatas.size())) return 0;
    const auto& list = newPowerDatas[type].newPowerData;
    if (!list || index < 0 || index >= static_cast<int>(list->size())) return 0;
    return (*list)[index];
}

void GameManager::SetControl(int powerIndex) {
    if (!playerControls || powerIndex < 0 || powerIndex >= PowerOrderLength()) return;
    playerControls->holdControlType = PlayerControls::HoldControlType::None;
    playerControls->swipeControlType = PlayerControls::SwipeControlType::None;
    const PowerOrderManager::PowerData& p = powerOrderManager->currentPowerOrder[powerIndex];
    playerControls->playerSelectedControl = p.powerType;
    switch (p.powerType) {
        case Stat::Swipe: playerControls->swipeControlType = PlayerControls::SwipeControlType(p.subIndex + 1); break;
        case Stat::Hold: playerControls->holdControlType = PlayerControls::HoldControlType(p.subIndex + 1); break;
        case Stat::Tap: playerControls->tapControlType = PlayerControls::TapControlType(p.subIndex); break;
        default: break;
    }
    HideChildren(playerControls->dollSmokeParticle.get());
    ShowChild(playerControls->dollSmokeParticle.get(), p.allPowerIndex);
    runtime().system<engine::PlayerPrefs>().SetInt("powerIndex", powerIndex);
    CheckForInLevelPowerTutorial();
}

void GameManager::OpenPowerTutorial(int grouped, Stat type, int index, bool circles) {
    if (!playerControls) return;
    playerControls->ActivePowerTutorial(grouped, type, index);
    if (circles) Show(playerControls->ControlIndicationCircles, true);
}

void GameManager::ShowSmashHereTexts() {
    for (GameObject* go : scene().FindGameObjectsWithTag("SmashHereText")) ShowChild(go, 0);
}

void GameManager::CheckForInLevelPowerTutorial() {
    HideChildren(powerIndicatorInLevel.get());
    if (!playerControls) return;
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
            grouped = type + 5;
            if (NewPowerFlag(2, type - 1) == 1) OpenPowerTutorial(grouped, Stat::Swipe, type - 1, false);
            label = "SWIPE";
            break;
        }
        case Stat::Hold: {
            int type = static_cast<int>(playerControls->holdControlType);
            grouped = type + 2;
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
    const int list = type - 1;
    if (list >= 0 && list < static_cast<int>(newPowerDatas.size()) && newPowerDatas[list].newPowerData &&
        powerIndex >= 0 && powerIndex < static_cast<int>(newPowerDatas[list].newPowerData->size()))
        (*newPowerDatas[list].newPowerData)[powerIndex] = 0;
    SaveSystem::SaveTutorialData(*this);
}

void GameManager::ActiveBonusLevelTutorial() {
    OpenPowerTutorial(3, Stat::Hold, 0, true);
    ShowSmashHereTexts();
}

// ---- ads ---------------------------------------------------------------------------------------

void GameManager::ShowRewardAd(int rewardId) {
    if (AdManager::instance) AdManager::instance->ShowRewardAd(rewardId);
}

void GameManager::GetReward(int rewardId) {
    switch (rewardId) {
        case 0:
            UpdateSoulCount(Mathf::SaturatingMul(2, currentLevelSoulCount));
            Show(soulRewardButtonParent, false);
            OnCollectSouls();
            canAutoRestartAfterCollectSoulandGems = true;
            break;
        case 1:
            Show(progressionRewardParent, false);
            MoveUnlockUISlider(100 - runtime().system<engine::PlayerPrefs>().GetInt("sliderPercentCounter"));
            break;
        case 2:
            if (PowerUpgradeManager::instance) PowerUpgradeManager::instance->UpgradePowerFromRewardAd();
            break;
        case 3:
            if (shopRewardCoin) {
                engine::Transform& t = shopRewardCoin->transform();
                scene().Instantiate(*shopRewardCoin, t.position(), t.rotation(), t.parent()).SetActive(true);
            }
            AddCoinRankReward(300);
            break;
        case 4:
            if (DollShopManager::instance) DollShopManager::instance->GetRareDollReward();
            break;
        case 5:
            UpdateGemCount(Mathf::SaturatingMul(2, currentLevelGemCount));
            if (soulNGemsPanelsAtLC.size() > 1) Show(soulNGemsPanelsAtLC[1], false);
            OnCollectGems();
            break;
        case 6: RevivePlayer(); break;
        case 7:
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

// ---- settings ----------------------------------------------------------------------------------

void GameManager::ToggleSound() {
    if (Sound()) Sound()->PlayButtonClickSound();
    auto& prefs = runtime().system<engine::PlayerPrefs>();
    const int volume = prefs.GetInt("volume", 1) == 0 ? 1 : 0;
    prefs.SetInt("volume", volume);
    if (Sound()) Sound()->SetSoundVolume(volume);
    if (Ui()) Ui()->UpdateSettingButton();
}

void GameManager::ToggleVibration() {
    if (Sound()) Sound()->PlayButtonClickSound();
    auto& prefs = runtime().system<engine::PlayerPrefs>();
    const int v = prefs.GetInt("vibration", 1);
    runtime().system<engine::Haptics>().SetEnabled(v == 0);
    prefs.SetInt("vibration", v == 0 ? 1 : 0);
    if (Ui()) Ui()->UpdateSettingButton();
}

void GameManager::SaveData() { SaveSystem::SaveGMData(*this); }

// ---- reflection and by-name calls --------------------------------------------------------------

void GameManager::Fields(engine::FieldVisitor& v) {
    VISIT(v, gameState);
    VISIT(v, coinCount);
    VISIT(v, levelNumber);
    VISIT(v, controlUnlockNumber);
    VISIT(v, tapUnlockIndex);
    VISIT(v, holdUnlokIndex);
    VISIT(v, swipeUnlockIndex);
    VISIT(v, newPowerDatas);
    VISIT(v, currentLevelSoulCount);
    VISIT(v, currentLevelGemCount);
    VISIT(v, progressionAmount);
    VISIT(v, powerOrderManager);
    VISIT(v, updatePlayerRank);
    VISIT(v, hasNewCharUnlockInScene);
    VISIT(v, canAutoRestartAfterCollectSoulandGems);
    VISIT(v, tempSoulCount);
    VISIT(v, startGemCount);
    VISIT(v, tempGemCount);
    VISIT(v, tempAnimatedGemCount);
    VISIT(v, animatedGemCount);
    VISIT(v, currentScene);
    VISIT(v, playerControls);
    VISIT(v, rateusManager);
    VISIT(v, bonusLevelList);
    VISIT(v, bonusLevelOfferPanel);
    VISIT(v, UnlockPanel);
    VISIT(v, NextButtonLC);
    VISIT(v, UnlokTextParent);
    VISIT(v, unlockSlider);
    VISIT(v, progressSlider);
    VISIT(v, percentageText);
    VISIT(v, unlcokableControlSliderImageList);
    VISIT(v, UIConfettie);
    VISIT(v, newPowerUnlockAnim);
    VISIT(v, unlockPanelAnim);
    VISIT(v, powerBackAnim);
    VISIT(v, unlockPanel1Anim);
    VISIT(v, soulNGemsPanelsAtLC);
    VISIT(v, soulRewardButtonParent);
    VISIT(v, progressionRewardParent);
    VISIT(v, soulCountTextAtLevelComplete);
    VISIT(v, newSoulCountTextAtLevelComplete);
    VISIT(v, gemsCountTextAtLevelComplete);
    VISIT(v, collectSoulRefsAtLC);
    VISIT(v, newCollectSoulNGemRefsAtLC);
    VISIT(v, powerIndicatorInLevel);
    VISIT(v, powerIndicatorInLevelText);
    VISIT(v, shopRewardCoin);
    VISIT(v, skillTutorialFocusPanel);
    VISIT(v, localEventSystem);
}

void GameManager::Methods(engine::MethodList& m) {
    METHOD(m, StartTheGame);
    METHOD(m, LevelComplete);
    METHOD(m, StartLCCoroutine);
    METHOD(m, ForceLc);
    METHOD(m, GameOver);
    METHOD(m, ActivateGameoverPanel);
    METHOD(m, RevivePlayer);
    METHOD(m, Restart);
    m.Add("RestartAfterTransition", &GameManager::RestartAfterDelay);
    m.Add("AddCoin", &GameManager::AddCoinAndShow);
    METHOD(m, AddCoinRankReward);
    METHOD(m, UpdateSoulCount);
    METHOD(m, UpdateGemCount);
    METHOD(m, OnCollectSouls);
    METHOD(m, OnCollectGems);
    METHOD(m, AddSoulToText);
    METHOD(m, AddGemToText);
    METHOD(m, OnNextButtonAtCharacterPorgress);
    METHOD(m, MoveUnlockUISlider);
    METHOD(m, SetControl);
    METHOD(m, CheckForInLevelPowerTutorial);
    METHOD(m, CheckTutorialInMergedPowerVersion);
    METHOD(m, ActiveBonusLevelTutorial);
    METHOD(m, ShowRewardAd);
    METHOD(m, GetReward);
    METHOD(m, FailRewardAd);
    METHOD(m, ShowInterstitialAd);
    METHOD(m, ToggleSound);
    METHOD(m, ToggleVibration);
    METHOD(m, SaveData);
}
