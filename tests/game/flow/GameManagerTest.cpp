/*
 * Drives the game manager through whole levels in a FlowWorld: boot, start, win or lose, rewards
 * and the restart into a new scene. Boot yields the current level's objects, Run lets game time
 * pass for delayed steps and animations, and the results are read from fields, preferences, save
 * files, sounds and the log. A restart builds new objects, so pointers taken before it must not be
 * used afterwards; the tests keep the old instance id and fetch the new level with Current.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <limits>

#include "game/flow/SaveSystem.h"
#include "tests/support/FlowFixture.h"

using namespace flowtest;
using State = GameManager::GameState;

namespace {

// std::stoi reads the leading digits and ignores what follows them, but throws on empty text, so
// this works only once the bar has been set up.
int UnlockBarText(GameManager& gm) { return std::stoi(gm.percentageText->text); }

}  // namespace

TEST(GameManager, CallsThatDoNotFitTheStateAreIgnored) {
    struct Case {
        const char* name;
        State from;
        std::function<void(GameManager&)> call;
        State expected;
    };
    // Each row gives the state to begin in, the call and the state expected afterwards. Where the
    // last two are equal, the call must be ignored, except that reviving while running has nothing
    // to change.
    const Case cases[] = {
        {"start from home", State::HomeScreen, [](GameManager& g) { g.StartTheGame(); }, State::Running},
        {"level complete from home", State::HomeScreen, [](GameManager& g) { g.LevelComplete(); }, State::HomeScreen},
        {"game over from home", State::HomeScreen, [](GameManager& g) { g.GameOver(); }, State::HomeScreen},
        {"level complete while running", State::Running, [](GameManager& g) { g.LevelComplete(); }, State::LevelComplete},
        {"game over while running", State::Running, [](GameManager& g) { g.GameOver(); }, State::GameOver},
        {"revive while running", State::Running, [](GameManager& g) { g.RevivePlayer(); }, State::Running},
        {"game over after level complete", State::LevelComplete, [](GameManager& g) { g.GameOver(); }, State::LevelComplete},
        {"level complete after game over", State::GameOver, [](GameManager& g) { g.LevelComplete(); }, State::GameOver},
        {"revive after game over", State::GameOver, [](GameManager& g) { g.RevivePlayer(); }, State::Running},
        {"force from home", State::HomeScreen, [](GameManager& g) { g.ForceLc(); }, State::LevelComplete},
        {"force after game over", State::GameOver, [](GameManager& g) { g.ForceLc(); }, State::GameOver},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlowWorld w;
        Level l = w.Boot();
        // LevelComplete and GameOver count only while the game runs, so both of those states are
        // reached by starting first.
        if (c.from != State::HomeScreen) l.gm->StartTheGame();
        if (c.from == State::LevelComplete) l.gm->LevelComplete();
        if (c.from == State::GameOver) l.gm->GameOver();
        // A setup that missed its state would make the ignored calls appear to pass, so it ends
        // the test here.
        ASSERT_EQ(l.gm->gameState, c.from);
        c.call(*l.gm);
        EXPECT_EQ(l.gm->gameState, c.expected);
    }
}

TEST(GameManager, StartWhileRunningDoesNotStartTwice) {
    FlowWorld w;
    Level l = w.Boot();
    l.gm->StartTheGame();
    l.gm->StartTheGame();
    // One interstitial is requested per start, which makes the request count a measure of how
    // often the start ran.
    EXPECT_EQ(AdManager::instance->interstitialRequests, 1);
}

TEST(GameManager, LevelCompleteRaisesLevelAndPositionSavesAndRestartsIntoTheNextLevel) {
    FlowWorld w;
    w.prefs().SetInt("sceneNumber", 3);
    Level l = w.Boot();
    const uint64_t firstId = l.gm->GetInstanceID();
    ASSERT_EQ(l.gm->levelNumber, 1);
    l.gm->StartTheGame();
    l.gm->LevelComplete();
    l.gm->LevelComplete();  // a second request (attack and delayed call) changes nothing
    EXPECT_EQ(l.gm->levelNumber, 2);
    // The stored position goes from 3 to 4 once, in spite of the two calls.
    EXPECT_EQ(w.prefs().GetInt("sceneNumber"), 4);
    auto saved = SaveSystem::LoadGMData(*l.gm);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->levelNumber, 2);

    // Collecting the souls restarts through the boot scene: fresh objects, read from the files.
    l.gm->currentLevelSoulCount = 1;
    l.gm->OnCollectSouls();
    l.gm->AddSoulToText();
    // The restart follows after a delay, so time has to pass before the new scene can be fetched.
    w.Run(1.2f);
    Level next = w.Current();
    ASSERT_NE(next.gm, nullptr);
    // A different instance id proves that the scene was rebuilt and not merely reset.
    EXPECT_NE(next.gmId(), firstId);
    EXPECT_EQ(next.gm->gameState, State::HomeScreen);
    EXPECT_EQ(next.gm->levelNumber, 2);
    // Loading the next scene must not move the position a second time.
    EXPECT_EQ(w.prefs().GetInt("sceneNumber"), 4);
    EXPECT_TRUE(w.runtime.log().Contains("Level Complete...."));
}

TEST(GameManager, GameOverKeepsPositionAndLevelThenReviveResumes) {
    FlowWorld w;
    w.prefs().SetInt("sceneNumber", 7);
    Level l = w.Boot();
    const uint64_t firstId = l.gm->GetInstanceID();
    l.gm->StartTheGame();
    l.gm->GameOver();
    EXPECT_TRUE(w.runtime.log().Contains("Gameover...."));
    EXPECT_TRUE(l.ui->brokenGlass->activeSelf());
    EXPECT_EQ(w.haptics().Count(engine::Haptics::Strength::Medium), 1);
    // The broken glass shows at once, while the panel follows about a second later.
    EXPECT_FALSE(l.ui->gameOverPanel->activeSelf());
    w.Run(1.05f);
    EXPECT_TRUE(l.ui->gameOverPanel->activeSelf());
    // Losing leaves the position at 7 and the level at 1, so a restart repeats the same scene.
    EXPECT_EQ(w.prefs().GetInt("sceneNumber"), 7);
    EXPECT_EQ(l.gm->levelNumber, 1);
    EXPECT_EQ(w.audio().Count("gameoverSound"), 1);

    l.gm->ShowRewardAd(6);  // revive
    EXPECT_EQ(l.gm->gameState, State::Running);
    EXPECT_FALSE(l.ui->gameOverPanel->activeSelf());
    EXPECT_FALSE(l.ui->brokenGlass->activeSelf());
    EXPECT_TRUE(InLevelPowerSelection::instance->inLevelPowerSelectionPanel->activeSelf());
    EXPECT_TRUE(w.runtime.log().Contains("Revived...."));

    // Restart from the game-over panel: the same position, the same level.
    l.gm->GameOver();
    w.Run(1.05f);
    // After the second game over the player restarts instead of reviving, and neither stored
    // number may have moved.
    l.gm->Restart();
    w.Run(0.6f);
    Level again = w.Current();
    ASSERT_NE(again.gm, nullptr);
    EXPECT_NE(again.gmId(), firstId);
    EXPECT_EQ(again.gm->levelNumber, 1);
    EXPECT_EQ(w.prefs().GetInt("sceneNumber"), 7);
}

TEST(GameManager, StoredCountersAtTheIntLimitSaturateInsteadOfWrapping) {
    constexpr int kMax = std::numeric_limits<int>::max();
    FlowWorld w;
    // The counters are put at the largest int, where adding or multiplying in plain int arithmetic
    // would overflow.
    w.prefs().SetInt("sliderPercentCounter", kMax);
    w.prefs().SetInt("sceneNumber", kMax);
    Level l = w.Boot();
    GameManager& gm = *l.gm;
    gm.coinCount = kMax;
    gm.levelNumber = kMax;
    gm.AddCoin(300);
    EXPECT_EQ(gm.coinCount, kMax);
    gm.StartTheGame();
    gm.currentLevelSoulCount = kMax;
    gm.currentLevelGemCount = kMax;
    // Tripling the largest int must give the largest int again, for souls here and for gems in the
    // next call.
    gm.ShowRewardAd(0);  // souls x3
    gm.ShowRewardAd(5);  // gems x3
    EXPECT_EQ(gm.currentLevelSoulCount, kMax);
    EXPECT_EQ(gm.currentLevelGemCount, kMax);
    gm.ForceLc();
    w.Run(4.5f);
    EXPECT_EQ(gm.levelNumber, kMax);
    EXPECT_EQ(SaveSystem::LoadGMData(gm)->levelNumber, kMax);
    // A wrapped sum would be negative, and that is what this rules out; the exact remainder is
    // left open.
    EXPECT_GE(w.prefs().GetInt("sliderPercentCounter"), 0);
}

TEST(GameManager, UnlockBarCarriesOverflowAndUnlocksTheNextPower) {
    FlowWorld w;
    w.prefs().SetInt("sliderPercentCounter", 95);
    Level l = w.Boot();
    GameManager& gm = *l.gm;
    ASSERT_EQ(UnlockBarText(gm), 95);
    gm.ForceLc();
    w.Run(4.5f);

    // Power 1 (HoldBodyPart) unlocked, the bar animated to 100 % and the overflow kept.
    EXPECT_EQ(gm.controlUnlockNumber, 2);
    // The level adds 10 to the bar: 95 + 10 = 105, of which 100 pays for the unlock and 5 stays
    // for the next power.
    EXPECT_EQ(w.prefs().GetInt("sliderPercentCounter"), 5);
    EXPECT_EQ(gm.holdUnlokIndex, (std::vector<int>{1, 0, 0}));
    // The 1 marks the power as new, which makes SetControl open its tutorial on first use.
    EXPECT_EQ((*gm.newPowerDatas[1].newPowerData)[0], 1);
    EXPECT_EQ(w.prefs().GetInt("NewHoldUnlock"), 0);
    EXPECT_EQ(w.prefs().GetInt("Hold"), 1);
    EXPECT_EQ(w.prefs().GetInt("tutorialNumber"), 1);
    EXPECT_EQ(w.prefs().GetInt("powerIndex"), 1);
    // The text stops at 100 although 5 is what has been stored, because the animation shows the
    // bar that was filled.
    EXPECT_EQ(UnlockBarText(gm), 100);
    EXPECT_FLOAT_EQ(gm.progressSlider->fillAmount, 1.0f);
    EXPECT_TRUE(gm.UnlockPanel->activeSelf());
    EXPECT_FALSE(gm.unlockSlider->activeSelf());
    EXPECT_TRUE(gm.UIConfettie->activeSelf());
    EXPECT_TRUE(gm.soulNGemsPanelsAtLC[1]->activeSelf());
    EXPECT_TRUE(gm.hasNewCharUnlockInScene);
    EXPECT_EQ(w.audio().Count("tingSound"), 1);
    // One tick per counted step (95 to 100), not one per frame of the count-up.
    EXPECT_GE(w.audio().Count("searchingSound"), 3);
    EXPECT_LE(w.audio().Count("searchingSound"), 6);

    // Both files hold the unlock.
    auto tutorials = SaveSystem::LoadTutorialData(gm);
    ASSERT_TRUE(tutorials && tutorials->newPowerDatas);
    EXPECT_EQ((*(*tutorials->newPowerDatas)[1]->newPowerData)[0], 1);
    EXPECT_EQ(SaveSystem::LoadGMData(gm)->controlUnlockNumber, 2);

    // A reward fill in the same scene unlocks power 2 but plays no second animation.
    gm.ShowRewardAd(1);
    w.Run(1.5f);
    EXPECT_EQ(gm.controlUnlockNumber, 3);
    EXPECT_EQ(gm.swipeUnlockIndex, (std::vector<int>{1, 0}));
    // A reward fills the bar exactly, so the 5 carried over is used up and nothing remains.
    EXPECT_EQ(w.prefs().GetInt("sliderPercentCounter"), 0);
    // The count is still the one from the first unlock, which shows that the animation did not run
    // again.
    EXPECT_EQ(w.audio().Count("tingSound"), 1);
    EXPECT_FALSE(gm.progressionRewardParent->activeSelf());
}

TEST(GameManager, RewardAfterANormalFillUnlocksWithTheAnimation) {
    FlowWorld w;
    w.prefs().SetInt("sliderPercentCounter", 30);
    Level l = w.Boot();
    GameManager& gm = *l.gm;
    gm.ForceLc();
    w.Run(4);
    EXPECT_EQ(gm.controlUnlockNumber, 1);
    // 30 + 10 = 40 stays below 100, so the level ends without an unlock.
    EXPECT_EQ(w.prefs().GetInt("sliderPercentCounter"), 40);
    EXPECT_EQ(UnlockBarText(gm), 40);
    EXPECT_FALSE(gm.hasNewCharUnlockInScene);
    EXPECT_TRUE(gm.soulNGemsPanelsAtLC[1]->activeSelf());

    // No unlock has been shown in this scene yet, so this time the reward plays the animation.
    gm.ShowRewardAd(1);
    w.Run(4);
    EXPECT_EQ(gm.controlUnlockNumber, 2);
    EXPECT_EQ(w.prefs().GetInt("sliderPercentCounter"), 0);
    EXPECT_EQ(UnlockBarText(gm), 100);
    EXPECT_EQ(w.audio().Count("tingSound"), 1);
    EXPECT_TRUE(gm.UIConfettie->activeSelf());
}

TEST(GameManager, AllPowersUnlockedSkipsTheBar) {
    FlowWorld w;
    // At 8 there is no power left to unlock. The value is set before Boot so that the level starts
    // with it.
    w.config.controlUnlockNumber = 8;
    w.prefs().SetInt("sliderPercentCounter", 50);
    Level l = w.Boot();
    GameManager& gm = *l.gm;
    EXPECT_EQ(gm.percentageText->text, "");  // no bar set up
    gm.ForceLc();
    w.Run(1.4f);
    EXPECT_FALSE(gm.UnlockPanel->activeSelf());
    EXPECT_TRUE(gm.soulNGemsPanelsAtLC[1]->activeSelf());
    EXPECT_TRUE(gm.soulNGemsPanelsAtLC[0]->transform().GetChild(1)->gameObject().activeSelf());
    gm.ShowRewardAd(1);  // nothing left to fill
    w.Run(2);
    EXPECT_EQ(gm.controlUnlockNumber, 8);
    // Neither the level nor the reward may touch the stored percentage once there is nothing to
    // fill.
    EXPECT_EQ(w.prefs().GetInt("sliderPercentCounter"), 50);
}

TEST(GameManager, RewardZeroTriplesTheLevelSouls) {
    FlowWorld w;
    Level l = w.Boot();
    GameManager& gm = *l.gm;
    const uint64_t firstId = gm.GetInstanceID();
    gm.StartTheGame();
    // Four souls are earned here, so the tripled count checked below is 4 x 3 = 12.
    for (int i = 0; i < 4; ++i) gm.UpdateSoulCount(1);
    gm.soulNGemsPanelsAtLC[1]->SetActive(true);  // the panel its button is on
    const int coins = gm.coinCount;
    gm.ShowRewardAd(0);
    EXPECT_EQ(gm.currentLevelSoulCount, 12);
    EXPECT_EQ(gm.soulCountTextAtLevelComplete[0]->text, "12");
    EXPECT_FALSE(gm.soulRewardButtonParent->activeSelf());
    EXPECT_TRUE(gm.canAutoRestartAfterCollectSoulandGems);
    // The souls fly, and the level's gems are paid with them, once: COLLECT or a second ad
    // after that pays nothing more.
    EXPECT_EQ(gm.collectSoulRefsAtLC[0]->collectCalls, 1);
    EXPECT_EQ(gm.newCollectSoulNGemRefsAtLC[0]->collectCalls, 1);
    // The level's 50 gems are paid as coins at their plain value, since this reward triples the
    // souls alone.
    EXPECT_EQ(gm.coinCount, coins + 50);
    // Three further ways to collect follow, and each must find the payment already made.
    gm.OnCollectGems();
    gm.OnCollectSouls();
    gm.GetReward(0);
    EXPECT_EQ(gm.collectSoulRefsAtLC[0]->collectCalls, 1);
    EXPECT_EQ(gm.newCollectSoulNGemRefsAtLC[0]->collectCalls, 1);
    EXPECT_EQ(gm.coinCount, coins + 50);
    EXPECT_EQ(gm.currentLevelSoulCount, 12);
    // Every arriving soul reaches the purse; the twelfth restarts the game.
    for (int i = 0; i < 11; ++i) gm.AddSoulToText();
    w.Run(1);
    // Eleven of twelve arrivals are in, so even after a second the scene must be the same one.
    EXPECT_EQ(w.Current().gmId(), firstId);
    gm.AddSoulToText();
    EXPECT_EQ(PowerUpgradeManager::instance->soulCount, 12);
    w.Run(1.1f);
    EXPECT_NE(w.Current().gmId(), firstId);
}

TEST(GameManager, GemsArePaidAsCoinsAtOnceAndTheTextFollowsTheFlights) {
    FlowWorld w;
    Level l = w.Boot();
    GameManager& gm = *l.gm;
    const uint64_t firstId = gm.GetInstanceID();
    gm.AddCoin(100);
    gm.soulNGemsPanelsAtLC[1]->SetActive(true);
    gm.ShowRewardAd(5);  // gems x3
    // The level is worth 50 gems, so the reward makes it 150, and 100 + 150 = 250 coins are in the
    // purse and the file at once.
    EXPECT_EQ(gm.currentLevelGemCount, 150);
    EXPECT_EQ(gm.coinCount, 250);
    EXPECT_EQ(SaveSystem::LoadGMData(gm)->totalCoin, 250);
    EXPECT_EQ(l.ui->coinText->text, "100");  // not refreshed until the flights arrive
    // Two flights of 75 cover the 150 gems. The text goes from 100 to 175 to 250, and the second
    // arrival, being the last, leads to the restart.
    gm.animatedGemCount = 2;
    gm.AddGemToText(75);
    EXPECT_EQ(l.ui->coinText->text, "175");
    gm.AddGemToText(75);
    EXPECT_EQ(l.ui->coinText->text, "250");
    w.Run(1.2f);
    EXPECT_NE(w.Current().gmId(), firstId);
}

TEST(GameManager, SetControlSelectsThePowerAndOpensItsFirstTutorial) {
    FlowWorld w;
    Level l = w.Boot();
    GameManager& gm = *l.gm;
    PlayerControls& pc = *l.player;
    (*gm.newPowerDatas[1].newPowerData)[0] = 1;  // HoldBodyPart is new

    gm.SetControl(1);
    EXPECT_EQ(pc.playerSelectedControl, PlayerControls::PlayerControlStat::Hold);
    EXPECT_EQ(pc.holdControlType, PlayerControls::HoldControlType::HoldBodyPart);
    EXPECT_EQ(pc.swipeControlType, PlayerControls::SwipeControlType::None);
    // Power 1 has its smoke at child 1, its indicator at child 3 and its tutorial at index 3, so
    // these lists do not share one numbering.
    EXPECT_TRUE(pc.dollSmokeParticle->transform().GetChild(1)->gameObject().activeSelf());
    EXPECT_EQ(w.prefs().GetInt("powerIndex"), 1);
    EXPECT_TRUE(gm.powerIndicatorInLevel->transform().GetChild(3)->gameObject().activeSelf());
    EXPECT_EQ(gm.powerIndicatorInLevelText->text, "HOLD & DRAG");
    EXPECT_TRUE(pc.tutorialList[3]->activeSelf());
    EXPECT_TRUE(pc.ControlIndicationCircles->activeSelf());

    gm.ClosePowerTutorial(PlayerControls::PlayerControlStat::Hold, 0);
    EXPECT_FALSE(pc.ControlIndicationCircles->activeSelf());
    EXPECT_TRUE(w.runtime.log().Contains("close Tut Calls Hold : 0"));
    // Closing the tutorial must also write the cleared flag to the tutorial file, or it would open
    // again after a restart.
    EXPECT_EQ((*(*SaveSystem::LoadTutorialData(gm)->newPowerDatas)[1]->newPowerData)[0], 0);

    // Switching to the knife (power 2): the hold power is cleared, the old smoke hidden.
    gm.SetControl(2);
    EXPECT_EQ(pc.swipeControlType, PlayerControls::SwipeControlType::Knife);
    EXPECT_EQ(pc.holdControlType, PlayerControls::HoldControlType::None);
    EXPECT_FALSE(pc.dollSmokeParticle->transform().GetChild(1)->gameObject().activeSelf());
    EXPECT_TRUE(gm.powerIndicatorInLevel->transform().GetChild(6)->gameObject().activeSelf());
    EXPECT_FALSE(gm.powerIndicatorInLevel->transform().GetChild(3)->gameObject().activeSelf());
    EXPECT_FALSE(pc.tutorialList[6]->activeSelf());  // the knife's tutorial was done
}

TEST(GameManager, SettingsTogglesFlipStoredValuesSoundAndHaptics) {
    FlowWorld w;
    Level l = w.Boot();
    EXPECT_EQ(w.prefs().GetInt("volume"), 1);
    EXPECT_EQ(w.prefs().GetInt("vibration"), 1);
    engine::AudioSource& source = *l.sound->sound;
    l.gm->ToggleSound();
    EXPECT_EQ(w.prefs().GetInt("volume"), 0);
    // The switch acts on the playing source at once, not just on the stored value.
    EXPECT_EQ(source.volume, 0.0f);
    l.gm->ToggleSound();
    EXPECT_EQ(source.volume, 1.0f);

    l.gm->ToggleVibration();
    EXPECT_EQ(w.prefs().GetInt("vibration"), 0);
    EXPECT_FALSE(w.haptics().enabled());
    // Earlier pulses are cleared so that the zero below speaks for the game over alone.
    w.haptics().Clear();
    l.gm->StartTheGame();
    l.gm->GameOver();
    EXPECT_EQ(w.haptics().Count(engine::Haptics::Strength::Medium), 0);

    // The next scene starts with the stored switch.
    l.gm->Restart();
    w.Run(0.6f);
    EXPECT_FALSE(w.haptics().enabled());
}

TEST(GameManager, DamagedSaveKeepsTheSceneValuesAndIsReplacedByTheNextSave) {
    FlowWorld w;
    // The first boot puts a valid file in place, which the block below overwrites with text that
    // is no record.
    w.Boot();
    {
        std::ofstream f(w.dir.path / "gmD", std::ios::binary | std::ios::trunc);
        f << "not a save file";
    }
    // The level scene is loaded again in the same runtime, and the ticks let the new scene run its
    // first frame, where the save happens.
    w.runtime.sceneManager().LoadScene(FlowWorld::kLevel);
    w.runtime.Tick();
    w.runtime.Tick();
    Level l = w.Current();
    // These are the scene's own starting values, kept because the file could not be read.
    EXPECT_EQ(l.gm->levelNumber, 1);
    EXPECT_EQ(l.gm->controlUnlockNumber, 1);
    auto saved = SaveSystem::LoadGMData(*l.gm);  // the first frame's AddCoin(0) rewrote it
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->controlUnlockNumber, 1);
}

TEST(GameManager, ANegativeStoredUnlockCountIsNotUsedAsAnIndex) {
    FlowWorld w;
    Level first = w.Boot();
    // The record is valid in form and wrong only in one number, so it passes the reader and
    // reaches the manager.
    DataHolder hostile = DataHolder::FromGameManager(*first.gm);
    hostile.controlUnlockNumber = -5;
    ASSERT_TRUE(SaveSystem::Write(w.runtime, SaveSystem::kGameManagerFile, hostile));
    Level l = w.Boot();
    // The stored -5 is raised to 0, the lowest usable index.
    EXPECT_EQ(l.gm->controlUnlockNumber, 0);
    l.gm->ForceLc();
    w.Run(4);
    EXPECT_EQ(l.gm->controlUnlockNumber, 0);
    // The bar goes from 0 to 10 and stays short of 100, so the unlock count remains 0 as well.
    EXPECT_EQ(w.prefs().GetInt("sliderPercentCounter"), 10);
}
