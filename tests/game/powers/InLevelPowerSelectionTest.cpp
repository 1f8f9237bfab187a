/*
 * Checks the three power slots across the home menu, the in-level panel and the save file. A
 * PowersWorld keeps its stored data between calls to Load(), so a test changes something, loads
 * again and sees what the next scene makes of it. The slots hold power numbers, with 9 for empty;
 * selectedSlot is the one an ordinary run starts with, while slotIndex is the menu's cursor.
 */
#include <gtest/gtest.h>

#include "engine/platform/PlayerPrefs.h"
#include "tests/support/PowersFixture.h"

using namespace powerstest;
using Hold = PlayerControls::HoldControlType;
using Stat = PlayerControls::PlayerControlStat;

namespace {

// Reads the record from storage, not from the live slots. gtest's fatal ASSERT macros need a
// function returning void, so a missing record is reported with EXPECT_TRUE and an empty holder is
// returned.
DataHolder StoredSlots(PowersWorld& w) {
    auto d = SaveSystem::LoadInGamePowerSlectionData(*w.slots);
    EXPECT_TRUE(d.has_value());
    return d ? *d : DataHolder{};
}

}  // namespace

TEST(InLevelPowerSelection, NewPlayerCarriesPinAndHidesTheEmptySlots) {
    PowersWorld w;
    w.Load();
    // Power 0 fills slot 0 and the two 9s mark empty slots, so only slot 0 has an icon to show.
    EXPECT_EQ(w.slots->selectedPower, (std::vector<int>{0, 9, 9}));
    EXPECT_TRUE(w.Shown("HomeSlots"));
    EXPECT_EQ(w.ShownChild("HomeSlots/MenuSlot0/Icons"), 0);
    EXPECT_EQ(w.ShownChild("InLevelPowerPanel/LevelSlot0/Icons"), 0);
    for (const char* slot : {"HomeSlots/MenuSlot1", "HomeSlots/MenuSlot2", "InLevelPowerPanel/LevelSlot1",
                             "InLevelPowerPanel/LevelSlot2"})
        EXPECT_FALSE(w.Shown(slot)) << slot;
    EXPECT_TRUE(w.FileExists(SaveSystem::kInLevelPowerSelectionFile));
}

TEST(InLevelPowerSelection, UnlockedPowerTakesItsTypesSlotAndStartsTheNextRun) {
    PowersWorld w;
    w.Load();
    w.slots->UpdateSlotPowerAndSave(1);  // HoldBodyPart into slot 1
    // Powers 1 and 4 are both hold powers and share slot 1, so the second pushes out the first
    // although slot 2 is empty. The call also selects slot 1.
    w.slots->UpdateSlotPowerAndSave(4);  // HoldNeck replaces it
    EXPECT_EQ(w.slots->selectedPower, (std::vector<int>{0, 4, 9}));
    EXPECT_EQ(w.slots->selectedSlot, 1);
    EXPECT_EQ(*StoredSlots(w).selectedPower, (std::vector<int>{0, 4, 9}));
    EXPECT_EQ(StoredSlots(w).selectedSlot, 1);

    w.setup.holdUnlokIndex = {1, 1, 0};
    w.Load();
    EXPECT_TRUE(w.Shown("HomeSlots/MenuSlot1"));
    EXPECT_EQ(w.ShownChild("HomeSlots/MenuSlot1/Icons"), 4);
    w.gm->StartTheGame();
    EXPECT_EQ(w.player->playerSelectedControl, Stat::Hold);
    EXPECT_EQ(w.player->holdControlType, Hold::HoldNeck);
    EXPECT_TRUE(w.Shown("InLevelPowerPanel"));
    EXPECT_TRUE(w.Shown("InLevelPowerPanel/LevelSlot1/Frame"));
    EXPECT_FALSE(w.Shown("InLevelPowerPanel/LevelSlot0/Frame"));
}

TEST(InLevelPowerSelection, BonusAndFunLevelsStartWithHoldBodyPart) {
    for (auto type : {UIManager::LevelType::Bonus, UIManager::LevelType::Fun}) {
        SCOPED_TRACE(static_cast<int>(type));
        PowersWorld w;
        w.Load();
        w.slots->UpdateSlotPowerAndSave(5);  // Hammer in slot 2, the chosen slot
        // The selected slot holds the hammer, so starting with HoldBodyPart shows that the level
        // type overrides the saved choice without changing it.
        w.setup.levelType = type;
        w.Load();
        w.slots->SetPowerSelectionPanel();
        EXPECT_EQ(w.player->playerSelectedControl, Stat::Hold);
        EXPECT_EQ(w.player->holdControlType, Hold::HoldBodyPart);
        EXPECT_EQ(w.slots->selectedSlot, 2);  // the slots themselves are left alone
        w.slots->TogglePowerSelectionPanel(false);
        EXPECT_FALSE(w.Shown("InLevelPowerPanel"));
    }
}

TEST(InLevelPowerSelection, InPlayTapsOnEmptySlotsOrDuringAnAttackAreIgnored) {
    PowersWorld w;
    w.Load();
    w.slots->UpdateSlotPowerAndSave(1);
    // UpdateSlotPowerAndSave(1) has just selected slot 1; going back to 0 and saving makes the run
    // start with Tap, so a later switch to Hold can be noticed.
    w.slots->selectedSlot = 0;
    w.slots->SaveData();
    w.Load();
    w.gm->StartTheGame();
    ASSERT_EQ(w.player->playerSelectedControl, Stat::Tap);

    // With the file gone, its presence tells whether a tap saved: it must stay away through the
    // ignored taps and return after the accepted one.
    std::filesystem::remove(w.dir.path / "lvlPsD");
    w.slots->OnSelectoPowerInLevel(2);  // empty
    w.slots->OnSelectoPowerInLevel(7);  // no such slot
    w.player->currentControl = Stat::Tap;
    // Slot 1 does hold a power, so only currentControl turns this tap down; the same call succeeds
    // once it is None.
    w.slots->OnSelectoPowerInLevel(1);  // an attack is in progress
    EXPECT_EQ(w.slots->selectedSlot, 0);
    EXPECT_EQ(w.player->playerSelectedControl, Stat::Tap);
    EXPECT_FALSE(w.FileExists(SaveSystem::kInLevelPowerSelectionFile));

    w.player->currentControl = Stat::None;
    w.slots->OnSelectoPowerInLevel(1);
    EXPECT_EQ(w.slots->selectedSlot, 1);
    EXPECT_EQ(w.player->holdControlType, Hold::HoldBodyPart);
    EXPECT_TRUE(w.runtime.log().Contains("Power Selected : 1"));
    EXPECT_TRUE(w.FileExists(SaveSystem::kInLevelPowerSelectionFile));
}

TEST(InLevelPowerSelection, EmptySlotFilledFromTheMenuStaysHiddenUntilTheNextScene) {
    PowersWorld w;
    w.Load();
    w.slots->SetSlotIndex(2);
    w.powers->ActivePowerUpgradeCard(3);  // Knuckle into the empty slot 2
    EXPECT_EQ(w.slots->selectedPower, (std::vector<int>{0, 9, 3}));
    EXPECT_FALSE(w.Shown("HomeSlots/MenuSlot2"));
    EXPECT_TRUE(w.cards[3]->upgradeActive);

    w.Load();
    EXPECT_TRUE(w.Shown("HomeSlots/MenuSlot2"));
    EXPECT_EQ(w.ShownChild("HomeSlots/MenuSlot2/Icons"), 3);
}

TEST(InLevelPowerSelection, CardOfAPowerInAnotherSlotMovesTheCursorThere) {
    PowersWorld w;
    w.Load();
    w.slots->UpdateSlotPowerAndSave(1);
    w.slots->UpdateSlotPowerAndSave(2);
    w.slots->SetSlotIndex(2);
    ASSERT_TRUE(w.cards[2]->upgradeActive);

    // This power already has a slot, so its card moves the cursor from 2 to 0 and leaves the
    // powers alone. The next card then replaces slot 0, where the cursor now is.
    w.cards[0]->upgradePanelButton->Press();  // Pin sits in slot 0
    EXPECT_EQ(w.slots->slotIndex, 0);
    EXPECT_EQ(w.slots->selectedPower, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(w.cards[0]->upgradeActive);
    EXPECT_FALSE(w.cards[2]->upgradeActive);
    EXPECT_TRUE(w.Shown("HomeSlots/MenuSlot0/Arrow"));
    EXPECT_FALSE(w.Shown("HomeSlots/MenuSlot2/Arrow"));

    // A power in no slot replaces the cursor slot's power; it is never held twice.
    w.cards[3]->upgradePanelButton->Press();
    EXPECT_EQ(w.slots->selectedPower, (std::vector<int>{3, 1, 2}));
    w.slots->OnSelectoPowerInMenu(1);
    EXPECT_EQ(w.slots->selectedPower, (std::vector<int>{3, 1, 2}));
}

TEST(InLevelPowerSelection, PowerIsNewUntilItsFirstTutorialCloses) {
    PowersWorld w;
    // Power 3 is marked new by the 1 at index 1 of this first list, the entry that
    // ClosePowerTutorial(Stat::Tap, 1) later clears.
    w.setup.newPowerDatas = {NewPowerData{std::make_shared<std::vector<int>>(std::vector<int>{0, 1, 0})},
                             NewPowerData{std::make_shared<std::vector<int>>(std::vector<int>{0, 0, 0})},
                             NewPowerData{std::make_shared<std::vector<int>>(std::vector<int>{0, 0})}};
    w.Load();
    EXPECT_TRUE(w.slots->IsPowerIsNew(3));  // Knuckle
    EXPECT_FALSE(w.slots->IsPowerIsNew(0));
    EXPECT_FALSE(w.slots->IsPowerIsNew(42));
    w.cards[3]->SetCardDetails(false);
    EXPECT_TRUE(w.Shown("PowerMenu/Card3/NewTag"));
    w.gm->ClosePowerTutorial(Stat::Tap, 1);
    w.cards[3]->SetCardDetails(false);
    EXPECT_FALSE(w.Shown("PowerMenu/Card3/NewTag"));
}

TEST(InLevelPowerSelection, DamagedSlotRecordIsReadAsFarAsItGoes) {
    PowersWorld w;
    DataHolder odd;
    // The record has one power instead of three and a slot number past the end: missing entries
    // become 9 and slot 7 falls back to 0.
    odd.selectedPower = std::make_shared<std::vector<int>>(std::vector<int>{4});
    odd.selectedSlot = 7;
    ASSERT_TRUE(SaveSystem::Write(w.runtime, SaveSystem::kInLevelPowerSelectionFile, odd));
    w.runtime.system<engine::PlayerPrefs>().SetInt("/lvlPsD", 1);
    w.Load();
    EXPECT_EQ(w.slots->selectedPower, (std::vector<int>{4, 9, 9}));
    EXPECT_EQ(w.slots->selectedSlot, 0);
    w.slots->SetPowerSelectionPanel();
    // The control follows the power, not the slot: 4 gives HoldNeck even from slot 0.
    EXPECT_EQ(w.player->holdControlType, Hold::HoldNeck);
}

TEST(PowerIconAtLevelBarHandler, ShowsTheIconOfItsCataloguePower) {
    PowersWorld w;
    w.Load();
    EXPECT_EQ(w.ShownChild("LevelBarIcon"), 5);
}
