/*
 * Exercises the manager that owns power levels, souls and prices, both in memory and through its
 * save file. Most tests load the fixture scene, set souls or levels, call one manager method, then
 * read levels, texts and visible objects. State passes from one scene to the next only through the
 * save, so tests that load twice must save before the second load. Levels are kept in three lists
 * by control type, and a power index p maps to list p % 3 and position p / 3.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/PlayerPrefs.h"
#include "tests/support/PowersFixture.h"

using namespace powerstest;

namespace {

// Joins the lists as tap, hold, swipe, which is not power order: Pin, Knuckle, Scissor,
// HoldBodyPart, HoldNeck, Fire, Knife, Hammer.
std::vector<int> Levels(const PowerUpgradeManager& m) {
    std::vector<int> all = m.tapPowerData;
    all.insert(all.end(), m.holdPowerData.begin(), m.holdPowerData.end());
    all.insert(all.end(), m.swipePowerData.begin(), m.swipePowerData.end());
    return all;
}

// Reads the record back from disk, so a test can tell a saved change from one that exists only in
// memory. It uses EXPECT because ASSERT can't be used in a function that returns a value.
DataHolder StoredUpgrades(PowersWorld& w) {
    auto d = SaveSystem::LoadPowerUpgradeData(*w.powers);
    EXPECT_TRUE(d.has_value());
    return d ? *d : DataHolder{};
}

}  // namespace

TEST(PowerUpgradeManager, ShippedConfigurationFitsTheCatalogue) {
    PowersWorld w;
    w.Load();
    const auto& order = PowerOrderManager::instance->staticPowerOrder;
    ASSERT_EQ(order.size(), 8u);
    for (int p = 0; p < 8; ++p) {
        SCOPED_TRACE(order[p].powerName);
        EXPECT_EQ(order[p].allPowerIndex, p);
        // Worked through for Hammer, p = 5: 5 / 3 = 1 and 5 % 3 + 1 = 3, the second power of the
        // third control type.
        EXPECT_EQ(order[p].subIndex, p / 3);
        EXPECT_EQ(static_cast<int>(order[p].powerType), p % 3 + 1);
        EXPECT_EQ(order[p].powerName, PowerOrderManager::DefaultCatalogue()[p].powerName);
        // Five levels have four steps between them, so each power needs exactly four prices.
        ASSERT_EQ(w.powers->powerCostByLevels[p].powerLevelCost.size(), 4u);
        for (int price : w.powers->powerCostByLevels[p].powerLevelCost) EXPECT_GT(price, 0);
    }
    for (const auto& entry : w.skillList->powerInformations) {
        // A negative result would mean that the entry matches no power and could not be bought.
        EXPECT_GE(UpgradeUIManager::EntryPower(entry), 0) << entry.powerDescription;
        EXPECT_GT(entry.powerCost, 0) << entry.powerDescription;
        EXPECT_GT(entry.enemyAttackCount, 0) << entry.powerDescription;
    }
    EXPECT_EQ(w.gm->progressionAmount.size(), 8u);
    for (int amount : w.gm->progressionAmount) EXPECT_TRUE(amount > 0 && amount <= 100);
}

TEST(PowerUpgradeManager, NewPlayerStartsAtLevelOneWithFirstPricesAndASavedFile) {
    PowersWorld w;
    w.Load();
    EXPECT_EQ(Levels(*w.powers), std::vector<int>(8, 1));
    EXPECT_FALSE(w.powers->IsAnyPowerUpgraded());
    for (int p = 0; p < 8; ++p) {
        EXPECT_EQ(w.powers->GetPowerLevel(p), 1) << p;
        // Level 1 pays the price at index 0; in general level L pays index L - 1.
        EXPECT_EQ(w.powers->GetPowerCost(p), w.Price(p, 0)) << p;
    }
    EXPECT_TRUE(w.powers->GetPowerUnlockInfo(3));   // Knuckle
    EXPECT_FALSE(w.powers->GetPowerUnlockInfo(5));  // Hammer
    EXPECT_TRUE(w.FileExists(SaveSystem::kPowerUpgradeFile));
    EXPECT_EQ(w.TextOf("UI/HudSouls"), "0");
    EXPECT_EQ(w.TextOf("Managers/Upgrades/UpgradeSouls"), "0");
}

TEST(PowerUpgradeManager, LastStepCostsTheFourthPriceAndLeavesTheMaximumFree) {
    PowersWorld w;
    w.Load();
    // Level 4 uses price index 3, the last one. After that step the level is 5 and no price is
    // left, so the cost reads 0.
    w.powers->tapPowerData[1] = 4;  // Knuckle
    w.powers->UpdateSoulCount(1000);
    const int price = w.powers->GetPowerCost(3);
    ASSERT_EQ(price, w.Price(3, 3));

    w.powers->UpgradePower(3, price);
    EXPECT_EQ(w.powers->GetPowerLevel(3), 5);
    EXPECT_EQ(w.powers->GetPowerCost(3), 0);
    EXPECT_EQ(w.powers->soulCount, 1000 - price);

    // Reading the file back in the next scene gives the same state.
    w.Load();
    EXPECT_EQ(w.powers->GetPowerLevel(3), 5);
    EXPECT_EQ(w.powers->soulCount, 1000 - price);
}

TEST(PowerUpgradeManager, UpgradeRaisesOnlyThatPowersEntry) {
    struct Case {
        const char* name;
        int power;
        // Hammer is the second swipe power, so it lands at 3 + 3 + 1 = 7; Fire is the third hold
        // power, so it lands at 3 + 2 = 5.
        int listIndex;  // position in tap + hold + swipe
    };
    const Case cases[] = {
        {"Knuckle", 3, 1},
        {"Hammer", 5, 7},
        {"Fire", 7, 5},
        {"Pin", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PowersWorld w;
        w.Load();
        w.powers->UpdateSoulCount(500);
        // The amount to pay comes from the caller and is taken as given: 500 - 100 leaves 400
        // whatever the configured price is.
        w.powers->UpgradePower(c.power, 100);
        std::vector<int> expected(8, 1);
        expected[c.listIndex] = 2;
        EXPECT_EQ(Levels(*w.powers), expected);
        EXPECT_EQ(w.powers->soulCount, 400);
        EXPECT_TRUE(w.powers->anyPurchaseDone);
        // The same result is checked in the file, which shows that the upgrade saves without a
        // separate call.
        DataHolder stored = StoredUpgrades(w);
        EXPECT_EQ(stored.soulCount, 400);
        std::vector<int> all = *stored.tapPowerData;
        all.insert(all.end(), stored.holdPowerData->begin(), stored.holdPowerData->end());
        all.insert(all.end(), stored.swipePowerData->begin(), stored.swipePowerData->end());
        EXPECT_EQ(all, expected);
    }
}

TEST(PowerUpgradeManager, RewardedAdUpgradesCostNothingButSaveAndEndTheTutorial) {
    PowersWorld w;
    w.Load();
    w.powers->UpdateSoulCount(w.Price(0, 0));  // enough for Pin: the next home screen starts the tutorial
    w.Load();
    w.Run(0.05f);
    ASSERT_TRUE(w.Shown("PowerButtonHand"));

    // Reward 2 (skill list): only the last requested power is upgraded.
    w.powers->ShowRewardAdToUpgradePower(3);
    w.powers->ShowRewardAdToUpgradePower(5);
    // The reward carries no power index. It uses the one remembered from the last request, which
    // is why power 3 stays at level 1.
    w.gm->GetReward(2);
    EXPECT_EQ(w.powers->GetPowerLevel(5), 2);
    EXPECT_EQ(w.powers->GetPowerLevel(3), 1);
    EXPECT_EQ(w.powers->soulCount, w.Price(0, 0));
    EXPECT_EQ(*StoredUpgrades(w).swipePowerData, (std::vector<int>{1, 2}));
    w.Run(0.05f);
    EXPECT_FALSE(w.Shown("PowerButtonHand"));
    EXPECT_FALSE(w.cards[0]->activeTutorialHand);

    // Reward 8 (power card).
    w.powers->WatchAdForPowerUpgrade(*w.cards[7]);
    w.gm->GetReward(8);
    EXPECT_EQ(w.powers->GetPowerLevel(7), 2);
    EXPECT_EQ(w.powers->soulCount, w.Price(0, 0));
    // Fire is the third hold power, so only the last number rises. The souls are still untouched
    // after both rewards.
    EXPECT_EQ(*StoredUpgrades(w).holdPowerData, (std::vector<int>{1, 1, 2}));
}

TEST(PowerUpgradeManager, HomeBadgeAndTutorialHandShowForAnAffordableUnopenedPower) {
    PowersWorld w;
    w.Load();
    EXPECT_FALSE(w.Shown("PowerButtonBadge"));

    w.powers->UpdateSoulCount(w.Price(3, 0));  // Knuckle's first step (unlocked)
    w.powers->CheckUpgradeIndicators();
    EXPECT_TRUE(w.Shown("PowerButtonBadge"));
    EXPECT_TRUE(w.Shown("PowerMenu/Card3/Badge"));
    EXPECT_FALSE(w.Shown("PowerMenu/Card5/Badge"));  // Hammer is locked

    // The tutorial check runs on the home screen of every new scene.
    w.Load();
    w.Run(0.05f);
    EXPECT_TRUE(w.Shown("PowerButtonHand"));
    for (auto* card : w.cards) EXPECT_TRUE(card->activeTutorialHand);

    // Opening a card silences its badge for the rest of the scene, even while affordable.
    w.powers->ActivePowerUpgradeCard(3);
    EXPECT_FALSE(w.Shown("PowerMenu/Card3/Badge"));
    EXPECT_TRUE(w.Shown("PowerMenu/Card3/PurchaseHand"));
    // Running the check again proves that the badge stays away because the card was opened, not
    // because nobody refreshed it.
    w.powers->CheckUpgradeIndicators();
    EXPECT_FALSE(w.Shown("PowerMenu/Card3/Badge"));

    // Any purchase ends the tutorial.
    w.cards[3]->OnPurchaseComplete();
    w.Run(0.05f);
    EXPECT_FALSE(w.Shown("PowerButtonHand"));
    EXPECT_EQ(w.powers->GetPowerLevel(3), 2);
}

TEST(PowerUpgradeManager, NoTutorialOnceAnyPowerIsUpgraded) {
    PowersWorld w;
    w.Load();
    // The level is changed before the souls because UpdateSoulCount does the saving. In the other
    // order the next scene would not see the upgrade and would start the tutorial.
    w.powers->swipePowerData[0] = 2;
    w.powers->UpdateSoulCount(10000);
    w.Load();
    w.Run(0.05f);
    EXPECT_TRUE(w.Shown("PowerButtonBadge"));
    EXPECT_FALSE(w.Shown("PowerButtonHand"));
}

TEST(PowerUpgradeManager, CloseUpgradePanelKeepsTheScreenWhileTheFirstEntryIsAffordable) {
    struct Case {
        const char* name;
        int firstPrice;
        int souls;
        int upgradeNumber;
        bool closes;
    };
    // The screen stays only if no entry has been taken and a balance above zero covers the first
    // price. The zero case matters: 0 souls do cover a price of 0, yet the screen must close or
    // the player would be stuck there.
    const Case cases[] = {
        {"souls exactly the first price", 100, 100, 0, false},
        {"souls above the first price", 100, 250, 0, false},
        {"souls below the first price", 100, 99, 0, true},
        {"no souls, first entry free", 0, 0, 0, true},
        {"first entry already taken", 100, 250, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PowersWorld w;
        w.Load();
        w.skillList->powerInformations[0].powerCost = c.firstPrice;
        // Fields are set directly so that each case controls the exact inputs, without the side
        // effects of UpdateSoulCount.
        w.powers->soulCount = c.souls;
        w.powers->upgradeNumber = c.upgradeNumber;
        w.skillList->gameObject().SetActive(true);
        w.powers->CloseUpgradePanel();
        EXPECT_EQ(!w.Shown("SkillList"), c.closes);
        // Tap to play is scheduled only when the screen really closes; otherwise the game could be
        // started behind the open list.
        EXPECT_EQ(w.powers->IsInvoking("ActiveTapToPlay"), c.closes);
    }
}

TEST(PowerUpgradeManager, SkillListOpensOnlyForAnAffordableUnlockedEntry) {
    struct Case {
        const char* name;
        int souls;
        // Counts the entries already taken, so it is also the index of the next one on offer. The
        // value 1000 lies past the end of the list and must simply offer nothing.
        int upgradeNumber;
        bool opens;
    };
    // Entry 0 is Pin (unlocked), entry 4 HoldNeck (locked in this scene).
    const int first = Config()["UpgradeUIManager"]["powerInformations"][0]["powerCost"].get<int>();
    const int fifth = Config()["UpgradeUIManager"]["powerInformations"][4]["powerCost"].get<int>();
    const Case cases[] = {
        {"affordable and unlocked", first, 0, true},
        {"too few souls", first - 1, 0, false},
        {"affordable but locked", fifth, 4, false},
        {"every entry taken", 100000, 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PowersWorld w;
        w.Load();
        w.powers->soulCount = c.souls;
        w.powers->upgradeNumber = c.upgradeNumber;
        w.powers->CheckSkillUpgrade();
        EXPECT_EQ(w.Shown("SkillBadge"), c.opens);
        // The focus panel belongs to the very first entry alone, so later entries get the badge
        // without it.
        EXPECT_EQ(w.Shown("SkillTutorialFocus"), c.opens && c.upgradeNumber == 0);
        w.powers->CheckForSkillButton();
        // The button follows a looser rule than the list: it also shows once any entry has been
        // taken. With four entries taken and the fifth locked, the button is visible but the list
        // does not open.
        EXPECT_EQ(w.Shown("SkillButton"), c.souls >= first || c.upgradeNumber != 0);
        w.powers->CheckForNewUnlock();
        // Either the list opens or tap to play is scheduled, never both and never neither.
        EXPECT_EQ(w.Shown("SkillList"), c.opens);
        EXPECT_EQ(w.powers->IsInvoking("ActiveTapToPlay"), !c.opens);
    }
}

TEST(PowerUpgradeManager, DamagedOrShortSaveKeepsWhatItCannotRead) {
    {
        PowersWorld w;
        std::ofstream(w.dir.path / "puD") << "not a save file";
        // The file and this preference are both put in place before Load(), because the manager
        // reads its save while the scene loads.
        w.runtime.system<engine::PlayerPrefs>().SetInt("/puD", 1);
        w.Load();
        EXPECT_EQ(Levels(*w.powers), std::vector<int>(8, 1));
        EXPECT_EQ(w.powers->soulCount, 0);
        w.powers->UpdateSoulCount(7);  // the next save replaces the damaged file
        EXPECT_EQ(StoredUpgrades(w).soulCount, 7);
    }
    {
        // A record from an older catalogue with fewer powers per type.
        PowersWorld w;
        DataHolder old;
        old.tapPowerData = std::make_shared<std::vector<int>>(std::vector<int>{3});
        old.holdPowerData = std::make_shared<std::vector<int>>(std::vector<int>{2, 2});
        old.soulCount = 55;
        ASSERT_TRUE(SaveSystem::Write(w.runtime, SaveSystem::kPowerUpgradeFile, old));
        w.runtime.system<engine::PlayerPrefs>().SetInt("/puD", 1);
        w.Load();
        // Stored values are laid over the starting ones: tap {3} gives {3, 1, 1}, hold {2, 2}
        // gives {2, 2, 1}, and the absent swipe list leaves {1, 1}.
        EXPECT_EQ(Levels(*w.powers), (std::vector<int>{3, 1, 1, 2, 2, 1, 1, 1}));
        EXPECT_EQ(w.powers->soulCount, 55);
        // Scissor has tap index 2, past the single stored value. The upgrade works only because
        // loading keeps the list at its full length.
        w.powers->UpgradePower(6, 0);  // Scissor, beyond the old list
        EXPECT_EQ(w.powers->GetPowerLevel(6), 2);
    }
}

TEST(PowerUpgradeManager, UpgradeHoldPowerShowsTheNewCountAndFlashesTheHand) {
    PowersWorld w;
    w.Load();
    // The argument is added to the level and does not replace it: 1 + 2 = 3.
    w.powers->UpgradeHoldPower(2);
    EXPECT_EQ(w.powers->holdPowerData[0], 3);
    EXPECT_EQ(w.TextOf("VideoButton/VideoText"), "x3");
    EXPECT_EQ(w.Find("VideoButton")->transform().childCount(), 3);  // glow, text and the glow's copy
    EXPECT_TRUE(w.Shown("VideoHand"));
    w.Run(0.25f);
    EXPECT_FALSE(w.Shown("VideoHand"));
}

TEST(PowerUpgradeManager, SkullParticleIsRemovedHalfASecondLater) {
    PowersWorld w;
    w.Load();
    GameObject& burst = w.runtime.activeScene().CreateGameObject("Burst");
    // The Ref turns false when the object is destroyed, whereas the plain reference would dangle
    // and must not be touched after that.
    engine::Ref<GameObject> ref(&burst);
    w.powers->DestroySkullParticle(burst);
    // The two runs bracket the half second: still there at 0.4 s, gone at 0.6 s.
    w.Run(0.4f);
    EXPECT_TRUE(ref);
    w.Run(0.2f);
    EXPECT_FALSE(ref);
}

TEST(PowerUpgradeManager, PowerOfNoControlTypeHasNoLevelOrPriceButAnUpgradeStillPaysAndSaves) {
    PowersWorld w;
    w.Load();
    // Edits the loaded catalogue in memory, so this power no longer belongs to any of the three
    // level lists.
    PowerOrderManager::instance->staticPowerOrder[2].powerType = PlayerControls::PlayerControlStat::None;  // Knife
    EXPECT_EQ(w.powers->GetPowerLevel(2), 0);
    EXPECT_EQ(w.powers->GetPowerCost(2), 0);
    EXPECT_FALSE(w.powers->GetPowerUnlockInfo(2));

    w.powers->UpdateSoulCount(50);
    w.powers->UpgradePower(2, 20);
    // No level can rise, yet the payment goes through (50 - 20 = 30), is saved and opens the
    // popup.
    EXPECT_EQ(Levels(*w.powers), std::vector<int>(8, 1));
    EXPECT_EQ(w.powers->soulCount, 30);
    EXPECT_EQ(StoredUpgrades(w).soulCount, 30);
    EXPECT_TRUE(w.Shown("Popup"));
}
