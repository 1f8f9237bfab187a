#pragma once
// The run of one level: its state, the start of play, level completion with its rewards and the
// power-unlock bar, game over and revive, the restart into the next scene, coins, souls and gems,
// the active power and its first-use tutorials, the settings switches and rewarded-ad rewards.
// One per level scene; others reach it through `instance`. Sources: GameManager.cpp (set-up, the run,
// settings, fields), GameManagerCurrencies.cpp (coins, souls, gems, unlock bar), GameManagerTutorials.cpp
// (active power, tutorials, ads).

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneInstance.h"
#include "game/flow/NewPowerData.h"
#include "game/player/PlayerControls.h"

namespace engine {
class Animation;
class Image;
class Text;
}  // namespace engine

// Scene files configure the tutorial flags as {"newPowerData": [..]} records.
void Visit(engine::FieldVisitor& v, const char* name, NewPowerData& record);

class PowerOrderManager;
class RateusManager;
class CollectSoulAtLC;

class GameManager : public engine::SceneInstance<GameManager> {
    COMPONENT(GameManager)
public:
    enum class GameState { HomeScreen = 0, Running = 1, LevelComplete = 2, GameOver = 3 };
    friend constexpr engine::EnumRange EnumRangeOf(GameState) { return {GameState::HomeScreen, GameState::GameOver}; }

    // Tutorial-pending flags of one control type (1 = the power's first-use tutorial is due);
    // the same record the save files carry.
    using NewPowerData = ::NewPowerData;

    GameState gameState = GameState::HomeScreen;
    int coinCount = 0;
    int levelNumber = 1;
    int controlUnlockNumber = 0;
    std::vector<int> tapUnlockIndex;
    std::vector<int> holdUnlokIndex;
    std::vector<int> swipeUnlockIndex;
    std::vector<NewPowerData> newPowerDatas;
    int currentLevelSoulCount = 0;
    int currentLevelGemCount = 50;
    std::vector<int> progressionAmount;
    engine::Ref<PowerOrderManager> powerOrderManager;
    int updatePlayerRank = 0;
    bool hasNewCharUnlockInScene = false;
    bool canAutoRestartAfterCollectSoulandGems = false;
    int tempSoulCount = 0;
    int startGemCount = 0;
    int tempGemCount = 0;
    int tempAnimatedGemCount = 0;
    int animatedGemCount = 0;
    int currentScene = 0;
    engine::Ref<PlayerControls> playerControls;
    engine::Ref<RateusManager> rateusManager;
    // Configured, drive nothing yet.
    std::vector<int> bonusLevelList;
    engine::Ref<engine::GameObject> bonusLevelOfferPanel;

    // Level-end screens.
    engine::Ref<engine::GameObject> UnlockPanel;
    engine::Ref<engine::GameObject> NextButtonLC;
    engine::Ref<engine::GameObject> UnlokTextParent;  // child 0 tap, 1 hold, 2 swipe; below: one per subIndex
    engine::Ref<engine::GameObject> unlockSlider;
    engine::Ref<engine::Image> progressSlider;
    engine::Ref<engine::Text> percentageText;
    std::vector<engine::Ref<engine::GameObject>> unlcokableControlSliderImageList;  // by allPowerIndex
    engine::Ref<engine::GameObject> UIConfettie;
    engine::Ref<engine::Animation> newPowerUnlockAnim;
    engine::Ref<engine::Animation> unlockPanelAnim;
    engine::Ref<engine::Animation> powerBackAnim;
    engine::Ref<engine::Animation> unlockPanel1Anim;
    std::vector<engine::Ref<engine::GameObject>> soulNGemsPanelsAtLC;  // 0 unlock bar, 1 souls and gems
    engine::Ref<engine::GameObject> soulRewardButtonParent;
    engine::Ref<engine::GameObject> progressionRewardParent;
    std::vector<engine::Ref<engine::Text>> soulCountTextAtLevelComplete;
    std::vector<engine::Ref<engine::Text>> newSoulCountTextAtLevelComplete;
    std::vector<engine::Ref<engine::Text>> gemsCountTextAtLevelComplete;
    std::vector<engine::Ref<CollectSoulAtLC>> collectSoulRefsAtLC;
    std::vector<engine::Ref<CollectSoulAtLC>> newCollectSoulNGemRefsAtLC;
    engine::Ref<engine::GameObject> powerIndicatorInLevel;  // one child per grouped number
    engine::Ref<engine::Text> powerIndicatorInLevelText;
    engine::Ref<engine::GameObject> shopRewardCoin;
    engine::Ref<engine::GameObject> skillTutorialFocusPanel;
    engine::Ref<engine::GameObject> localEventSystem;

    void Awake() override;
    void Start() override;

    // Run.
    void StartTheGame();
    void LevelComplete();
    void StartLCCoroutine();
    void ForceLc();
    void GameOver();
    void ActivateGameoverPanel();
    void RevivePlayer();
    void Restart();
    void RestartAfterTransition(float delayTime = 0, bool showAd = true);

    // Currencies.
    void AddCoin(int count, bool updateText = true);
    void AddCoinRankReward(int value);
    void UpdateSoulCount(int count = 1);
    void UpdateGemCount(int count = 1);
    void OnCollectSouls();
    void OnCollectGems();
    void AddSoulToText();
    void AddGemToText(int count);

    // Unlock progression.
    void OnNextButtonAtCharacterPorgress();
    void MoveUnlockUISlider(int increaseValue = 10);

    // Active power and tutorials.
    void SetControl(int powerIndex);
    void ClosePowerTutorial(PlayerControls::PlayerControlStat tutorialType, int powerIndex);
    void CheckForInLevelPowerTutorial();
    void CheckTutorialInMergedPowerVersion();
    void ActiveBonusLevelTutorial();

    // Ads.
    void ShowRewardAd(int rewardId);
    void GetReward(int rewardId);
    void FailRewardAd(int rewardId);
    void ShowInterstitialAd();

    // Settings.
    void ToggleSound();
    void ToggleVibration();

    void SaveData();
    void LoadData();

    // The power order the unlock bar walks (the configured manager, else the scene's).
    int PowerOrderLength() const;

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;

private:
    // By-name calls carry one argument: the others take their defaults.
    void RestartAfterDelay(float delayTime) { RestartAfterTransition(delayTime, true); }
    void AddCoinAndShow(int count) { AddCoin(count, true); }

    engine::Routine LevelCompleteSequence();
    engine::Routine UnlockSliderRoutine(int increaseValue);
    engine::Routine RestartRoutine(float delayTime, bool showAd);
    engine::Routine CoinRankRewardRoutine(int value);

    void UnlockPower(int position);
    void ShowUnlockBar(int percent);
    void SetCoinText(int value);
    void MediumPulse();
    void OpenPowerTutorial(int grouped, PlayerControls::PlayerControlStat type, int index, bool circles);
    void ShowSmashHereTexts();
    int NewPowerFlag(int type, int index) const;
    void SetInLevelPowerPanel(bool shown);
    // The level's souls and gems are collected once, by whichever control comes first; after
    // that the panel's reward controls are gone.
    bool TakeLevelReward();
    void PayLevelGems();
    void CollectTripledSouls();
    // Starts each visible launcher once, skipping those already in launched.
    void LaunchFlights(const std::vector<engine::Ref<CollectSoulAtLC>>& launchers,
                       std::vector<const CollectSoulAtLC*>& launched);
    bool levelRewardTaken_ = false;
};
