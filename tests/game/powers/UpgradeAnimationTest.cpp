/*
 * Follows the upgrade popup over time: it opens with the old level, later switches to the new one
 * in green, and then its parts grow from zero. UpgradePower starts it, and the timed runs decide
 * which stage the checks see.
 */
#include <gtest/gtest.h>

#include "tests/support/PowersFixture.h"

using namespace powerstest;

TEST(UpgradeAnimation, PopupShowsTheOldLevelThenTheNewOneInGreen) {
    PowersWorld w;
    w.Load();
    w.powers->swipePowerData[1] = 2;  // Hammer
    // Going from level 2 to 3 at price 0 needs no souls. The popup already stores 3 while its text
    // still says 2.
    w.powers->UpgradePower(5, 0);

    EXPECT_TRUE(w.Shown("Popup"));
    EXPECT_EQ(w.ShownChild("Popup/Pictures"), 5);
    EXPECT_EQ(w.TextOf("Popup/Name"), "Hammer");
    EXPECT_EQ(w.TextOf("Popup/Level"), "LVL2");
    EXPECT_EQ(w.TextOf("Popup/Enemies"), "Will Affect \n x2 Enemies");
    EXPECT_EQ(w.popup->powerLevel, 3);
    EXPECT_EQ(w.Find("Popup/Part0")->transform().localScale(), engine::Vector3(0));
    EXPECT_EQ(w.Find("Popup/Part3")->transform().localScale(), engine::Vector3(0));

    // Before the popup's own animation reaches its event nothing changes.
    w.Run(0.7f);
    EXPECT_EQ(w.TextOf("Popup/Level"), "LVL2");
    EXPECT_FALSE(w.popup->upgradePanelAnimation->isPlaying());

    w.Run(0.4f);
    EXPECT_EQ(w.TextOf("Popup/Level"), "<color=green>LVL3</color>");
    EXPECT_EQ(w.TextOf("Popup/Enemies"), "Will Affect \n <color=green>x3</color> Enemies");

    w.Run(1.2f);
    EXPECT_NEAR(w.Find("Popup/Part0")->transform().localScale().x, 1, 1e-4);
    // Parts return to their own size and not to a common one, so Part1 must end at 2.
    EXPECT_NEAR(w.Find("Popup/Part1")->transform().localScale().x, 2, 1e-4);
    EXPECT_NEAR(w.Find("Popup/Part3")->transform().localScale().x, 1, 1e-4);
}

TEST(UpgradeAnimation, PopupOpenedAgainWhilePoppingInStillGrowsToFullSize) {
    PowersWorld w;
    w.Load();
    w.powers->UpgradePower(0, 0);
    w.Run(0.15f);  // the parts are part way up
    // The second opening interrupts the growth. If the half-grown scale were taken as the full
    // size, the parts would stay too small.
    w.powers->UpgradePower(0, 0);
    EXPECT_EQ(w.TextOf("Popup/Level"), "LVL2");
    w.Run(2.0f);
    EXPECT_NEAR(w.Find("Popup/Part1")->transform().localScale().x, 2, 1e-4);
    EXPECT_NEAR(w.Find("Popup/Part2")->transform().localScale().x, 1, 1e-4);
    EXPECT_EQ(w.TextOf("Popup/Level"), "<color=green>LVL3</color>");
}
