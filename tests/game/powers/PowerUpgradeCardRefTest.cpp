/*
 * Drives single power cards through their own buttons in the fixture's small scene and reads back
 * texts, marks and open flags. A press travels from the card to the shared manager, which holds
 * levels and souls, and the cards then show the result. Levels or souls are set first and the card
 * is opened afterwards. The tutorial case also loads the scene a second time, because the tutorial
 * starts on a home screen that already finds enough souls.
 */
#include <gtest/gtest.h>

#include "tests/support/PowersFixture.h"

using namespace powerstest;

TEST(PowerUpgradeCardRef, CardAtTheMaximumLevelShowsTheMaximumMark) {
    PowersWorld w;
    w.Load();
    // Knuckle is power 3, the second tap power, hence index 1 here. Level 5 is the last one, so
    // the cost becomes 0 and the purchase area gives way to the mark even with plenty of souls.
    w.powers->tapPowerData[1] = 5;  // Knuckle
    w.powers->UpdateSoulCount(10000);
    w.cards[3]->upgradePanelButton->Press();
    ASSERT_TRUE(w.cards[3]->upgradeActive);
    EXPECT_EQ(w.TextOf("PowerMenu/Card3/Level"), "LVL 5");
    EXPECT_EQ(w.cards[3]->levelUpCost, 0);
    EXPECT_FALSE(w.Shown("PowerMenu/Card3/Purchase"));
    EXPECT_TRUE(w.Shown("PowerMenu/Card3/MaxMark"));
    EXPECT_FALSE(w.Shown("PowerMenu/Card3/Badge"));
}

TEST(PowerUpgradeCardRef, OpenCardShowsLevelPriceAndWhetherSoulsCoverIt) {
    struct Case {
        const char* name;
        int soulsOverPrice;
        bool pressable;
    };
    // The two cases sit on either side of the limit. With price P, P souls buy level 2 and leave
    // 0, while P - 1 souls leave both level and balance untouched.
    const Case cases[] = {{"souls cover the price", 0, true}, {"one soul short", -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PowersWorld w;
        w.Load();
        const int souls = w.Price(3, 0) + c.soulsOverPrice;
        w.powers->UpdateSoulCount(souls);
        w.cards[3]->upgradePanelButton->Press();  // Knuckle
        EXPECT_EQ(w.TextOf("PowerMenu/Card3/Level"), "LVL 1");
        EXPECT_EQ(w.TextOf("PowerMenu/Card3/Cost"), std::to_string(w.Price(3, 0)));
        EXPECT_EQ(w.cards[3]->soulBuyButton->interactable, c.pressable);
        EXPECT_TRUE(w.Shown("PowerMenu/Card3/Unlock"));
        EXPECT_FALSE(w.Shown("PowerMenu/Card3/Lock"));
        // The card's power went into the current slot: its outline is the selected one.
        EXPECT_EQ(w.cards[3]->backImage->sprite, "cardSelected");
        EXPECT_EQ(w.cards[0]->backImage->sprite, "card");

        // Pressed in both cases, so the second one proves that a disabled button really buys
        // nothing.
        w.cards[3]->soulBuyButton->Press();
        EXPECT_EQ(w.powers->GetPowerLevel(3), c.pressable ? 2 : 1);
        EXPECT_EQ(w.powers->soulCount, c.pressable ? 0 : souls);
        if (c.pressable) {
            EXPECT_EQ(w.TextOf("PowerMenu/Card3/Level"), "LVL 2");
        }
    }
}

TEST(PowerUpgradeCardRef, TappingAnOpenCardClosesItAndAnotherCardTakesOver) {
    PowersWorld w;
    w.Load();
    auto* knuckle = w.cards[3];
    auto* pin = w.cards[0];
    knuckle->upgradePanelButton->Press();
    EXPECT_TRUE(knuckle->upgradeActive);
    EXPECT_EQ(knuckle->upgradePanelAnimation->currentClip(), "UpgradeActive");
    // Drawn above the other cards.
    EXPECT_EQ(knuckle->transform().GetSiblingIndex(), 7);

    knuckle->upgradePanelButton->Press();
    EXPECT_FALSE(knuckle->upgradeActive);
    EXPECT_EQ(knuckle->upgradePanelAnimation->currentClip(), "UpgradeDeactive");

    knuckle->upgradePanelButton->Press();
    pin->upgradePanelButton->Press();
    EXPECT_TRUE(pin->upgradeActive);
    EXPECT_FALSE(knuckle->upgradeActive);

    // The home power button closes every card and opens the one of slot 0.
    w.powers->ClickOnPowerButton();
    EXPECT_EQ(w.slots->slotIndex, 0);
    // One comparison covers both halves of the rule: the card of slot 0's power must be open and
    // every other card closed.
    for (auto* card : w.cards) EXPECT_EQ(card->upgradeActive, card->powerIndex == w.slots->selectedPower[0]);
}

TEST(PowerUpgradeCardRef, LockedPowerShowsItsLockAndOffersNothing) {
    PowersWorld w;
    w.Load();
    // Far more than any first price needs, so the lock alone can explain why no upgrade is
    // offered.
    w.powers->UpdateSoulCount(10000);
    w.powers->SetCardDetails(false);
    auto* hammer = w.cards[5];
    EXPECT_TRUE(w.Shown("PowerMenu/Card5/Lock"));
    EXPECT_FALSE(w.Shown("PowerMenu/Card5/Unlock"));
    EXPECT_FALSE(hammer->SetUpgradeAvailableIndicator());
    EXPECT_EQ(hammer->upgradePanelAnimation->currentClip(), "UpgradeIdle");
    EXPECT_TRUE(w.Shown("PowerMenu/Card3/Unlock"));
}

TEST(PowerUpgradeCardRef, TutorialHandPointsAtTheBuyButtonOrBackAtTheFirstCard) {
    PowersWorld w;
    w.Load();
    w.powers->UpdateSoulCount(w.Price(0, 0));  // Pin only
    // The tutorial check runs when a home screen starts, so the souls must already be saved before
    // this second load.
    w.Load();
    w.Run(0.05f);
    ASSERT_TRUE(w.cards[3]->activeTutorialHand);

    w.cards[3]->upgradePanelButton->Press();  // Knuckle: too dear
    EXPECT_FALSE(w.Shown("PowerMenu/Card3/PurchaseHand"));
    EXPECT_TRUE(w.Shown("PowerMenu/Card0/SelectHand"));

    w.cards[0]->upgradePanelButton->Press();  // Pin: affordable
    EXPECT_TRUE(w.Shown("PowerMenu/Card0/PurchaseHand"));
    EXPECT_FALSE(w.Shown("PowerMenu/Card0/SelectHand"));

    // Completes the purchase directly, without the button, since only the end of the tutorial
    // matters here.
    w.cards[0]->OnPurchaseComplete();
    w.Run(0.05f);
    EXPECT_FALSE(w.Shown("PowerMenu/Card0/PurchaseHand"));
}
