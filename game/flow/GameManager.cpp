/*
 * Drives one level through a small state machine: home screen, running, then either complete or
 * game over, with revive leading back to running. Awake restores the saved progress before Start
 * uses it to draw the unlock bar. Each transition checks gameState first, so repeated or late
 * calls fall through without effect. Progress lives partly in the save record and partly in
 * PlayerPrefs, and both move on when a level is won. The slower end-of-level and restart steps run
 * as coroutines, and the collaborators reached through `instance` are tested for null before use.
 */
#include "game/flow/GameManager.h"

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
#include "game/flow/GameManagerSupport.h"
#include "game/flow/SaveSystem.h"
#include "game/flow/SplineManager.h"
#include "game/meta/CollectSoulAtLC.h"
#include "game/meta/DollShopManager.h"
#include "game/modules/EndModuleHandler.h"
#include "game/powers/InLevelPowerSelection.h"
#include "game/powers/PowerOrderManager.h"
#include "game/presentation/RateusManager.h"
#include "services/QZManager.h"

namespace Mathf = engine::Mathf;
using engine::GameObject;
using engine::Ref;
using Stat = PlayerControls::PlayerControlStat;
using namespace gamemanager;

// Reads or writes one record as a nested object. A null list is replaced with an empty one first,
// because the inner Visit takes a reference to a real vector. EndRecord pairs only with a
// BeginRecord that returned true, hence the early return.
void Visit(engine::FieldVisitor& v, const char* name, NewPowerData& record) {
    if (!v.BeginRecord(name)) return;
    if (!record.newPowerData) record.newPowerData = std::make_shared<std::vector<int>>();
    engine::Visit(v, "newPowerData", *record.newPowerData);
    v.EndRecord();
}

// ---- creation and first frame ----------------------------------------------------------------

void GameManager::Awake() {
    SceneInstance::Awake();
    // A second scene with its own input event system: keep only one.
    if (localEventSystem) {
        // Counts root objects that share this one's name in the persistent and the active scene.
        // If this object is such a root it counts itself, so 1 means it is alone, while one more
        // in the persistent scene makes 2 and switches this one off.
        int systems = 0;
        for (engine::Scene* s : {&runtime().persistentScene(), &runtime().activeScene()})
            for (GameObject* root : s->roots())
                if (root->name() == localEventSystem->name()) ++systems;
        if (systems > 1) localEventSystem->SetActive(false);
    }
    LoadData();
}

// Overwrites the scene's configured values with the stored ones. The main record is read first,
// and when it yields nothing the method returns before the tutorial record is tried, so the two
// are never mixed with scene defaults from a failed main load.
void GameManager::LoadData() {
    if (auto gm = SaveSystem::LoadGMData(*this)) {
        coinCount = gm->totalCoin;
        controlUnlockNumber = gm->controlUnlockNumber;
        // The record holds shared lists that may be null. Their contents are copied, so later
        // changes here do not reach the record, and a null list becomes an empty one.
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
        // Replaces the configured flags completely. A null entry still adds a default record, so
        // the entries behind it keep their positions.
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
    // First run only: an existing counter is kept, because it carries the bar's progress from one
    // level to the next.
    if (!prefs.HasKey("sliderPercentCounter")) prefs.SetInt("sliderPercentCounter", 0);
    // This test also guards the next lines: without a power order manager the length is 0, so the
    // pointer is not followed. Once every power in the order is unlocked, the bar is left as the
    // scene set it.
    if (controlUnlockNumber < PowerOrderLength()) {
        ShowUnlockBar(prefs.GetInt("sliderPercentCounter"));
        int power = powerOrderManager->currentPowerOrder[controlUnlockNumber].allPowerIndex;
        // allPowerIndex comes from configured data, so it is checked against the image list. An
        // index outside it shows no image, and the bar itself still works.
        if (power >= 0 && power < static_cast<int>(unlcokableControlSliderImageList.size()))
            Show(unlcokableControlSliderImageList[power], true);
    }

    if (!prefs.HasKey("volume")) prefs.SetInt("volume", 1);
    if (!prefs.HasKey("vibration")) prefs.SetInt("vibration", 1);
    // Haptics get the stored switch here, after the default of 1 is in place, so a first run
    // starts with vibration on.
    runtime().system<engine::Haptics>().SetEnabled(prefs.GetInt("vibration") != 0);
    if (QZManager::instance) QZManager::instance->OnGameStarted(levelNumber);
}

// Reports 0 when no manager is set, which makes callers that compare controlUnlockNumber with it
// behave as if nothing were left to unlock.
int GameManager::PowerOrderLength() const {
    if (!powerOrderManager) return 0;
    return static_cast<int>(powerOrderManager->currentPowerOrder.size());
}

// Takes whole percent and turns it into a fill fraction: 35 gives 0.35. The division is by a float
// because 35 / 100 in integers would be 0.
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
    // Set before the calls below, so whatever they trigger already sees a running level, and a
    // second call returns at the guard above.
    gameState = GameState::Running;
    SplineManager* route = SplineManager::instance.get();
    // The wave is started here only when the route does not follow at start. With followAtStart
    // set, or with no route in the scene, this method leaves the enemies alone.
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

// Counts the win once: the state leaves Running at the top, so a second call, or one after game
// over, returns at the guard.
void GameManager::LevelComplete() {
    if (gameState != GameState::Running) return;
    gameState = GameState::LevelComplete;
    // Raised before the save, so the stored record already names the next level. Saturating
    // addition keeps the largest int in place instead of overflowing.
    levelNumber = Mathf::SaturatingAdd(levelNumber, 1);
    SaveSystem::SaveGMData(*this);
    if (QZManager::instance) QZManager::instance->OnGameFinished(true);
    auto& prefs = runtime().system<engine::PlayerPrefs>();
    // An absent key reads as 1, so the first win stores 2.
    prefs.SetInt("sceneNumber", Mathf::SaturatingAdd(prefs.GetInt("sceneNumber", 1), 1));
    if (EndModuleHandler::instance) EndModuleHandler::instance->ActiveParticle();
    // Only without a shop manager does this method start the level-complete sequence itself;
    // StartLCCoroutine is public so it can also be started from elsewhere.
    if (DollShopManager::instance) DollShopManager::instance->CheckRarePanelAtLC();
    else StartLCCoroutine();
    SetInLevelPowerPanel(false);
    // Receives the number already raised: after winning level 4 it is passed 5.
    if (rateusManager) rateusManager->ActiveRateusPanel(levelNumber);
}

void GameManager::StartLCCoroutine() { StartCoroutine(LevelCompleteSequence()); }

// Runs over several frames: the complete panel appears about 1.3 seconds after the start (0.1 +
// 1.0 + 0.2) and the sound follows 0.1 seconds later. The interface and sound are looked up again
// after the waits, not held across them.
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
        // progressionAmount is configured separately and may be shorter than the power order. With
        // amounts {30, 20} and controlUnlockNumber 2, the amount is 0, passed explicitly so the
        // default of 10 does not apply.
        int amount = controlUnlockNumber < static_cast<int>(progressionAmount.size())
                         ? progressionAmount[controlUnlockNumber]
                         : 0;
        MoveUnlockUISlider(amount);
    } else {
        // With no power left to unlock there is no bar to move, so the flow goes straight to the
        // step the next button leads to.
        OnNextButtonAtCharacterPorgress();
    }
    co_await engine::WaitForSeconds(0.1);
    if (Sound()) Sound()->PlayLevelCompleteSound();
}

// Ends the level as won even from the home screen, without the start-up work of StartTheGame.
// Setting Running first is what lets LevelComplete pass its own guard. A level already won or lost
// is left as it is.
void GameManager::ForceLc() {
    if (gameState != GameState::HomeScreen && gameState != GameState::Running) return;
    gameState = GameState::Running;
    LevelComplete();
}

void GameManager::GameOver() {
    if (gameState != GameState::Running) return;
    if (playerControls) playerControls->ShakeCamera();
    // Leaving Running here makes a later LevelComplete or GameOver call return at once; only
    // RevivePlayer leads back.
    gameState = GameState::GameOver;
    runtime().log().Info("Gameover....");
    if (Ui()) Show(Ui()->brokenGlass, true);
    if (Sound()) Sound()->PlayBreakGlassSound();
    MediumPulse();
    if (QZManager::instance) QZManager::instance->OnGameFinished(false);
    // Called by name one second later, leaving time for the broken glass to be seen, so the string
    // must match the name listed in Methods.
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

// Valid only after game over. Enemies are cleared and the player's pose reset first, and Running
// is restored last, so those calls still see the GameOver state.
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

// Asks for the ad before waiting, then plays the transition and loads build index 0 half a second
// after it starts. A delay of 2 therefore loads the scene after about 2.5 seconds; Restart passes
// 0.
engine::Routine GameManager::RestartRoutine(float delayTime, bool showAd) {
    if (showAd) ShowInterstitialAd();
    co_await engine::WaitForSeconds(delayTime);
    Show(UIConfettie, false);
    if (Ui()) Play(Ui()->TransitionAnim, "Out");
    co_await engine::WaitForSeconds(0.5);
    runtime().sceneManager().LoadScene(0);
}

// ---- settings ----------------------------------------------------------------------------------

void GameManager::ToggleSound() {
    if (Sound()) Sound()->PlayButtonClickSound();
    auto& prefs = runtime().system<engine::PlayerPrefs>();
    // A missing key counts as on, so the first toggle switches sound off. Only 0 turns into 1;
    // other values become 0.
    const int volume = prefs.GetInt("volume", 1) == 0 ? 1 : 0;
    prefs.SetInt("volume", volume);
    if (Sound()) Sound()->SetSoundVolume(volume);
    if (Ui()) Ui()->UpdateSettingButton();
}

void GameManager::ToggleVibration() {
    if (Sound()) Sound()->PlayButtonClickSound();
    auto& prefs = runtime().system<engine::PlayerPrefs>();
    const int v = prefs.GetInt("vibration", 1);
    // v is the old setting, so haptics are enabled exactly when it was 0, and the next line stores
    // the same new state.
    runtime().system<engine::Haptics>().SetEnabled(v == 0);
    prefs.SetInt("vibration", v == 0 ? 1 : 0);
    if (Ui()) Ui()->UpdateSettingButton();
}

void GameManager::SaveData() { SaveSystem::SaveGMData(*this); }

// ---- reflection and by-name calls --------------------------------------------------------------

void GameManager::Fields(engine::FieldVisitor& v) {
    // Lists the data members open to reflection, and a new public field needs its own entry here.
    // levelRewardTaken_ is deliberately absent from the list, being private run state.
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

// Lists what can be called by name. Removing an entry still compiles, but string-based calls such
// as the Invoke in GameOver depend on it.
void GameManager::Methods(engine::MethodList& m) {
    METHOD(m, StartTheGame);
    METHOD(m, LevelComplete);
    METHOD(m, StartLCCoroutine);
    METHOD(m, ForceLc);
    METHOD(m, GameOver);
    METHOD(m, ActivateGameoverPanel);
    METHOD(m, RevivePlayer);
    METHOD(m, Restart);
    // The public name is bound to a one-argument wrapper, since a by-name call carries one
    // argument. Calling it with 2 restarts after a delay of 2 with the ad; AddCoin below likewise
    // always updates the text.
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
