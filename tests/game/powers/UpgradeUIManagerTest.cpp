/*
 * Checks the upgrade list and its soul bar end to end: rows are built from the manager's state,
 * then tapped, bought from and scrolled, and the bar is read back as text and positions. Several
 * tests set the state on `w.powers`, call `SaveData` and `Load` again, so the rows are built
 * afresh with those values. Others change the live objects, open the list with `SetActive(true)`
 * and let time pass with `Run`. The helpers reduce a row to the one control it shows and the bar
 * to its number of flying skulls.
 */
#include <gtest/gtest.h>

#include <climits>

#include "tests/support/PowersFixture.h"

using namespace powerstest;
using Purchase = ButtonInfo::PowerPurchaseState;

namespace {

// An empty reference counts as not shown. The index is not checked, so callers must stay within
// the list.
bool ShownAt(const std::vector<engine::Ref<GameObject>>& list, size_t i) { return list[i] && list[i]->activeSelf(); }

// Gives the index of the first active control, to be compared with constants such as
// `ButtonInfo::kTaken`, or -1 when none is active. A second active control further on would go
// unnoticed.
int ShownControl(const ButtonInfo& row) {
    for (size_t i = 0; i < row.powerCostNUnlockedButtons.size(); ++i)
        if (ShownAt(row.powerCostNUnlockedButtons, i)) return static_cast<int>(i);
    return -1;
}

// The bar has four children of its own, and what exceeds them is counted as skulls. Adding a fixed
// child to the bar means changing the 4, or an idle bar would report one copy.
int SkullCopies(PowersWorld& w) { return w.Find("SkillList/Bar")->transform().childCount() - 4; }

}  // namespace

TEST(UpgradeUIManager, GroupedNumbersMapToPowerNumbers) {
    // The list steps through the powers by three: 0, 3, 6, then 1, 4, 7, then 2, 5. Position 4,
    // for example, holds power 4, while position 3 holds power 1.
    const int expected[] = {0, 3, 6, 1, 4, 7, 2, 5};
    for (int g = 0; g < 8; ++g) EXPECT_EQ(UpgradeUIManager::GetStaticPowerOrder(g), expected[g]) << g;
    // Out-of-range positions on both sides give 100, which no real power number uses. Passing 100
    // itself gives 100 again.
    for (int bad : {8, -1, 100, INT_MIN, INT_MAX}) EXPECT_EQ(UpgradeUIManager::GetStaticPowerOrder(bad), 100) << bad;
}

TEST(UpgradeUIManager, RowsShowTakenNextAndOutOfReachEntries) {
    PowersWorld w;
    w.Load();
    // One entry taken means row 0 is behind the player and row 1 is next. The purse is large, so
    // the price cannot be what holds the later rows back.
    w.powers->upgradeNumber = 1;
    w.powers->soulCount = 10000;
    w.powers->SaveData();
    w.Load();
    // Fetched after the second `Load`, so the rows belong to the list built from the saved state.
    auto& rows = w.skillList->allButtonInfos;
    ASSERT_EQ(rows.size(), w.skillList->powerInformations.size());

    // Row 0 (Pin) taken, row 1 (HoldBodyPart, unlocked) next, row 2 (Knife) and on out of reach.
    const ButtonInfo& taken = *rows[0];
    EXPECT_EQ(taken.powerPurchaseState, Purchase::Unlocked);
    EXPECT_EQ(ShownControl(taken), ButtonInfo::kTaken);
    EXPECT_EQ(taken.buttonImage->sprite, "rowTaken");

    const ButtonInfo& next = *rows[1];
    EXPECT_EQ(next.powerNumber, 1);
    EXPECT_EQ(next.powerPurchaseState, Purchase::AvailableToPurchase);
    EXPECT_EQ(ShownControl(next), ButtonInfo::kBuyWithSouls);
    EXPECT_TRUE(next.upgradeArrowParent->activeSelf());
    EXPECT_TRUE(next.powerInfoBox->activeSelf());
    EXPECT_EQ(next.powerNameText->text, w.config["ButtonInfo"]["powerNames"][1].get<std::string>());
    EXPECT_EQ(next.powerDescriptionText->text, "Will Attack 2 Enemies At Once");
    EXPECT_EQ(next.enemyCountText->text, "x2");

    const ButtonInfo& later = *rows[4];
    EXPECT_EQ(later.powerPurchaseState, Purchase::NotAvailable);
    EXPECT_EQ(ShownControl(later), ButtonInfo::kNotAvailable);
    // The grey icon is picked by the row's power number, not by its place in the list; the two
    // differ from row 1 of the grouped order onwards.
    EXPECT_TRUE(later.bnwPowerIcons->transform().GetChild(later.powerNumber)->gameObject().activeSelf());

    // The last row links to nothing above it.
    const ButtonInfo& last = *rows.back();
    EXPECT_FALSE(last.SliderFill->gameObject().activeSelf());
    EXPECT_FALSE(last.transform().GetChild(0)->GetChild(1)->gameObject().activeSelf());
    EXPECT_TRUE(rows[1]->transform().GetChild(0)->GetChild(1)->gameObject().activeSelf());
}

TEST(UpgradeUIManager, FirstRowForPinWithEnoughSoulsShowsTheTutorialFocus) {
    struct Case {
        const char* name;
        int soulsOverPrice;
        bool focus;
        int control;
    };
    const Case cases[] = {{"enough souls", 0, true, ButtonInfo::kBuyWithSouls},
                          {"one short", -1, false, ButtonInfo::kNotEnoughSouls}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PowersWorld w;
        w.Load();
        // The price comes from the loaded list, so the two cases stay exactly at the price and one
        // soul below it when prices are retuned.
        w.powers->soulCount = w.skillList->powerInformations[0].powerCost + c.soulsOverPrice;
        w.powers->SaveData();
        w.Load();
        const ButtonInfo& row = *w.skillList->allButtonInfos[0];
        EXPECT_EQ(row.buttonFocusTutorialPanel->activeSelf(), c.focus);
        EXPECT_EQ(ShownAt(row.tutorialHands, 0), c.focus);
        EXPECT_EQ(ShownControl(row), c.control);
        EXPECT_FALSE(row.powerInfoBox->activeSelf());  // row 0 keeps its box closed
    }
}

TEST(UpgradeUIManager, BuyButtonUpgradesOrShowsNotEnoughSoulsForTwoSeconds) {
    PowersWorld w;
    w.Load();
    const int price = w.skillList->powerInformations[0].powerCost;
    w.powers->soulCount = price - 1;
    ButtonInfo& row = *w.skillList->allButtonInfos[0];
    w.skillList->gameObject().SetActive(true);

    // One soul short: the level stays at 1 and a popup appears instead of a purchase.
    row.ClickOnBuyButton();
    EXPECT_EQ(w.powers->GetPowerLevel(0), 1);
    EXPECT_TRUE(w.Shown("SkillList/BackFocus"));
    // Counts active children whose name starts with "NotEnoughSouls", so a copy with a suffix
    // added to its name is found too.
    auto popups = [&] {
        int n = 0;
        for (engine::Transform* t : w.Find("SkillList")->transform().children())
            if (t->gameObject().activeSelf() && t->gameObject().name().find("NotEnoughSouls") == 0) ++n;
        return n;
    };
    EXPECT_EQ(popups(), 1);
    // The extra 0.1 s takes the clock safely past the two seconds after which the popup must be
    // gone.
    w.Run(2.1f);
    EXPECT_EQ(popups(), 0);

    // Exactly the price is enough, and paying it leaves 0 souls rather than a remainder.
    w.powers->soulCount = price;
    row.ClickOnBuyButton();
    EXPECT_EQ(w.powers->GetPowerLevel(0), 2);
    EXPECT_EQ(w.powers->soulCount, 0);
    EXPECT_EQ(w.powers->upgradeNumber, 0);  // the list position is not moved by a purchase
}

TEST(UpgradeUIManager, TappingARowFlipsItsInfoBoxAndClosesTheOthers) {
    PowersWorld w;
    w.Load();
    w.skillList->gameObject().SetActive(true);
    auto& rows = w.skillList->allButtonInfos;
    // Row 3 opens first, then row 2 must open and close it, and a second tap on row 2 closes that
    // one as well.
    rows[3]->OnButtonClickToggle();
    EXPECT_TRUE(rows[3]->powerInfoBox->activeSelf());
    EXPECT_EQ(rows[3]->powerInfoBoxState, ButtonInfo::PowerInfoBoxState::Open);
    rows[2]->OnButtonClickToggle();
    EXPECT_TRUE(rows[2]->powerInfoBox->activeSelf());
    EXPECT_FALSE(rows[3]->powerInfoBox->activeSelf());
    rows[2]->OnButtonClickToggle();
    EXPECT_FALSE(rows[2]->powerInfoBox->activeSelf());

    // The tapped row scrolls into view.
    rows[3]->OnButtonClickToggle();
    w.Run(0.6f);
    EXPECT_NEAR(w.skillList->Content->anchoredPosition().y, UpgradeUIManager::ContentPositionFor(3), 1.0f);
    // Row 3 gives 550 - 1470 = -920. Row 1 would give 550 - 490 = 60, but positions are capped at
    // 0, so it stays at the top.
    EXPECT_FLOAT_EQ(UpgradeUIManager::ContentPositionFor(3), 550 - 3 * 490);
    EXPECT_FLOAT_EQ(UpgradeUIManager::ContentPositionFor(1), 0);
}

TEST(SliderHandler, BarGrowsWithTheSoulsTowardsTheNextPrice) {
    PowersWorld w;
    w.Load();
    // A price of 100 makes the soul count equal to the percentage of the step that is filled.
    w.skillList->powerInformations[0].powerCost = 100;
    w.powers->soulCount = 30;
    w.skillList->gameObject().SetActive(true);
    w.Run(0.02f);
    // These start values are the base of the positions worked out below, so a mismatch ends the
    // test here.
    ASSERT_FLOAT_EQ(w.bar->startYPointerPos, 70);
    ASSERT_FLOAT_EQ(w.bar->startBackYSize, 60);

    // One skull flight per soul not yet shown, 0.05 s apart.
    w.Run(1.6f);
    EXPECT_EQ(SkullCopies(w), 30);
    EXPECT_EQ(w.runtime.log().Count("Soul Created . . . . "), 30);
    // Launching the flights does not move the count; it goes up through `AddSoulToSlider`, called
    // by hand below once per soul.
    EXPECT_EQ(w.bar->textMeshInSliderIndicator->text, "0/100");

    for (int i = 0; i < 30; ++i) w.bar->AddSoulToSlider();
    w.Run(1.0f);
    EXPECT_EQ(w.bar->soulCount, 30);
    EXPECT_EQ(w.bar->sliderAnimations[1]->currentClip(), "Normal");
    EXPECT_EQ(w.bar->textMeshInSliderIndicator->text, "30/100");
    // (1 - 70 / 100) x 490 = 147 above the bar's start.
    EXPECT_NEAR(w.bar->Pointer->anchoredPosition().y, 70 - 100 + 147, 0.01);
    EXPECT_NEAR(w.bar->Background->sizeDelta.y, 60 + 147, 0.01);
    EXPECT_NEAR(w.bar->Background->anchoredPosition().y, 40 - 100, 0.01);

    // Opened again: the bar counts from what it shows, so no new flights.
    w.skillList->gameObject().SetActive(false);
    w.skillList->gameObject().SetActive(true);
    w.Run(0.5f);
    EXPECT_EQ(SkullCopies(w), 30);
}

TEST(SliderHandler, FullPurseFillsTheStepAndShowsThePurse) {
    PowersWorld w;
    w.Load();
    w.skillList->powerInformations[1].powerCost = 100;
    w.powers->upgradeNumber = 1;
    w.powers->soulCount = 250;
    // With the shown count equal to the purse there is no difference left to fly in, hence the
    // zero copies below.
    w.bar->soulCount = 250;  // already shown
    w.skillList->gameObject().SetActive(true);
    w.Run(1.0f);
    EXPECT_EQ(SkullCopies(w), 0);
    EXPECT_EQ(w.bar->textMeshInSliderIndicator->text, "250/100");
    // One 490 is for the step already taken and the other for the current step, filled completely:
    // 950 in total. The 150 souls above the price do not push the pointer any further.
    EXPECT_NEAR(w.bar->Pointer->anchoredPosition().y, 70 + 490 - 100 + 490, 0.01);
    EXPECT_FLOAT_EQ(w.skillList->Content->anchoredPosition().y, 0);  // min(0, 550 - 490)

    // A purse smaller than what the bar shows (souls spent elsewhere) resets the count.
    w.powers->soulCount = 20;
    // The shown 250 drops straight to 20.
    w.bar->SetSliderPointer();
    w.Run(0.1f);
    EXPECT_EQ(w.bar->soulCount, 20);
}

TEST(UpgradeUIManager, AllEntriesTakenShowsTheFinishedBackground) {
    PowersWorld w;
    w.Load();
    // The upgrade number equals the list size here, one past the last index, so there is no next
    // entry to show a price for.
    w.powers->upgradeNumber = static_cast<int>(w.skillList->powerInformations.size());
    w.powers->SaveData();
    w.Load();
    EXPECT_TRUE(w.Shown("SkillList/AllTaken"));
    EXPECT_FALSE(w.Shown("SkillList/Bar/Background"));
    EXPECT_FALSE(w.Shown("SkillList/Bar/Pointer"));
}
