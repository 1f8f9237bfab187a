// The power-pick slot machine on the shipped screen: the reels spin when it opens and reveal in
// order, each with its power's name, level and new badge; a pick sets the active power.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/meta/SlotMachine.h"
#include "game/player/PlayerControls.h"
#include "game/powers/PowerUpgradeManager.h"
#include "game/presentation/AdManager.h"
#include "tests/support/MetaWorld.h"

using metatest::MetaWorld;

// For powers 0 to 7 the type is the number modulo 3 and the index is the number divided by 3:
// power 5 is type 2, index 1. Numbers outside that range, here 8 and -1, fall back to type 0,
// index 0.
TEST(SlotMachine, PowerNumberConversions) {
    struct Case {
        int power, type, index;
    };
    const Case cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 0, 1}, {4, 1, 1},
                          {5, 2, 1}, {6, 0, 2}, {7, 1, 2}, {8, 0, 0}, {-1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.power);
        EXPECT_EQ(SlotMachine::GetPowerType(c.power), c.type);
        EXPECT_EQ(SlotMachine::GetPowerIndex(c.power), c.index);
        // The way back is checked for real powers only, since the fallback pair 0, 0 leads to
        // power 0 and not to 8 or -1.
        if (c.power >= 0 && c.power <= 7) {
            EXPECT_EQ(SlotMachine::GetPowerIndexFromAllPower(c.type, c.index), c.power);
        }
    }
    // Type 2, index 2 would be power 8, which does not exist, and there is no type 3; both give 0.
    EXPECT_EQ(SlotMachine::GetPowerIndexFromAllPower(2, 2), 0);
    EXPECT_EQ(SlotMachine::GetPowerIndexFromAllPower(3, 0), 0);
}

TEST(SlotMachine, ReelsRevealInOrderAndAPickSetsTheActivePower) {
    MetaWorld w;
    const std::string reel = "/SlotMachine/Screen/Reels/Reel";
    SlotMachine& slots = *w.Find("/SlotMachine/Screen").GetComponent<SlotMachine>();
    // Fixes the outcome, so each reel's name, level and badge can be predicted.
    slots.ResultIndexList = {1, 5, 6};
    PowerUpgradeManager& levels = *PowerUpgradeManager::instance;
    // Type 1 reads the hold levels, type 2 swipe and type 0 tap. Power 1 is hold[0] = 3, power 5
    // is swipe[1] = 4 and power 6 is tap[2] = 2, which gives x3, x4 and x2 below.
    levels.holdPowerData = {3, 1, 1};
    levels.swipePowerData = {1, 4};
    levels.tapPowerData = {1, 1, 2};
    // Marks index 1 of type 2 as new, which is power 5 on the middle reel.
    w.gm().newPowerDatas[2].newPowerData = std::make_shared<std::vector<int>>(std::vector<int>{0, 1});
    w.gm().controlUnlockNumber = 6;  // Pin to Hammer unlocked, Scissor not yet

    ASSERT_TRUE(w.Tap("/PlayPanel/SpinButton"));
    ASSERT_TRUE(w.Shown("/SlotMachine/Screen"));
    bool revealed[3] = {};
    float revealedAt[3] = {};
    // A reel counts as revealed once its name is no longer empty. Sampling every 0.05 s can shift
    // a gap by one step, which the 0.08 s tolerance below allows for.
    for (float t = 0; t < 2.5f; t += 0.05f) {
        w.Run(0.05f);
        for (int i = 0; i < 3; ++i)
            if (!revealed[i] && !w.TextOf(reel + std::to_string(i) + "/Name").empty()) {
                revealed[i] = true;
                revealedAt[i] = t;
            }
    }
    ASSERT_TRUE(revealed[0] && revealed[1] && revealed[2]);
    EXPECT_NEAR(revealedAt[1] - revealedAt[0], 0.5f, 0.08f);
    EXPECT_NEAR(revealedAt[2] - revealedAt[1], 0.5f, 0.08f);
    EXPECT_EQ(w.TextOf(reel + "0/Name"), slots.powerNames[1]);
    EXPECT_EQ(w.TextOf(reel + "1/Name"), slots.powerNames[5]);
    EXPECT_EQ(w.TextOf(reel + "2/Name"), slots.powerNames[6]);
    EXPECT_EQ(w.TextOf(reel + "0/Level"), "x3");
    EXPECT_EQ(w.TextOf(reel + "1/Level"), "x4");
    EXPECT_EQ(w.TextOf(reel + "2/Level"), "x2");
    EXPECT_FALSE(w.Shown(reel + "0/New"));
    EXPECT_TRUE(w.Shown(reel + "1/New"));
    EXPECT_FALSE(w.Shown(reel + "0/Recommended"));
    EXPECT_FALSE(w.Pressable(reel + "2")) << "Scissor is still locked";
    EXPECT_TRUE(w.Shown(reel + "2/Locked"));

    const int ads = AdManager::instance->interstitialRequests;
    // The middle reel holds power 5, type 2 and index 1, so the pick must select Swipe with
    // Hammer.
    ASSERT_TRUE(w.Tap(reel + "1"));
    EXPECT_EQ(PlayerControls::instance->playerSelectedControl, PlayerControls::PlayerControlStat::Swipe);
    EXPECT_EQ(PlayerControls::instance->swipeControlType, PlayerControls::SwipeControlType::Hammer);
    EXPECT_EQ(AdManager::instance->interstitialRequests, ads + 1);
    EXPECT_FALSE(w.Shown("/SlotMachine/Screen/Reels"));
    EXPECT_TRUE(w.Shown("/SlotMachine/Screen/Result"));
    EXPECT_TRUE(w.Find("/HUD/Home/TapToPlay").activeSelf());

    ASSERT_TRUE(w.Tap("/SlotMachine/Screen/CloseButton"));
    EXPECT_FALSE(w.Shown("/SlotMachine/Screen"));
    EXPECT_TRUE(slots.pickedPower);
}
