/*
 * Checks what UIManager shows, stores and passes on to the player, using small scenes assembled in
 * code. A test world puts a hook in config.extra; the hook creates the panels, buttons and texts
 * and wires them into UIManager's public fields. Boot then brings up the level and hands back its
 * ui, gm and player, after which a test calls the UI or lets time run and reads active flags,
 * captions, playing clips and saved keys. The hook and any saved keys have to be in place before
 * Boot, because the start-up state is derived from them. Most fixtures start objects in the
 * opposite state to the one expected, so that a passing check proves the UI acted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "game/meta/DollShopManager.h"

#include "tests/support/FlowFixture.h"

using namespace flowtest;

namespace {

// The level progress display: entry 0 of weaponUnlocksbByLevel holds child 0, under which child 1
// has the four block markers and child 2 the three weapon-unlock markers; ten bars.
struct ProgressWorld : FlowWorld {
    // The hook has to be assigned before Boot, which is the constructor's last step. A test using
    // this world therefore gets a level that is already up, with no chance to write saved keys
    // first; HudWorld leaves Boot to the caller for that reason.
    explicit ProgressWorld(int level) {
        config.extra = [this, level](engine::Scene& s) {
            UIManager& ui = *s.FindObjectOfType<UIManager>(true);
            s.FindObjectOfType<GameManager>(true)->levelNumber = level;
            // Created inactive, so the later activeSelf check can only pass if the UI switched the
            // entry on.
            auto& entry = Make(s, "WeaponUnlocks", &ui.gameObject(), false);
            auto& markers = Make(s, "Markers", &entry);
            // Takes child index 0 so that Blocks lands on index 1 and Weapons on index 2. The
            // groups are reached by position, so removing this placeholder or reordering the three
            // would shift both.
            Make(s, "Unused", &markers);
            WithChildren(s, "Blocks", 4, &markers).SetActive(true);
            WithChildren(s, "Weapons", 3, &markers).SetActive(true);
            ui.weaponUnlocksbByLevel = {&entry};
            for (int i = 0; i < 10; ++i) {
                auto& bar = Make(s, "Bar" + std::to_string(i), &ui.gameObject());
                // The green channel starts at 0.2, so a reading of exactly 1 means the bar was
                // recoloured after this point.
                bar.AddComponent<engine::Image>().color = engine::Color(0.2f, 0.2f, 0.2f, 1);
                // With automatic play off, IsPlaying reports only clips that were started
                // explicitly.
                bar.AddComponent<engine::Animation>().playAutomatically = false;
                ui.levelBars.emplace_back(bar.GetComponent<engine::Image>());
            }
        };
        Boot();  // on a first start the save file takes the scene's level counter
    }
    // Returns the indices of the group's active children, in ascending order. Declaring it here
    // hides the inherited Shown, which takes an object name and is used by the level-kind test
    // below. The group name must be one created in the constructor, since the lookup result is
    // used directly.
    std::vector<int> Shown(const char* group) {
        std::vector<int> out;
        engine::Transform* g = Find("UI")->transform().Find(std::string("WeaponUnlocks/Markers/") + group);
        for (int i = 0; i < g->childCount(); ++i)
            if (g->GetChild(i)->gameObject().activeSelf()) out.push_back(i);
        return out;
    }
};

}  // namespace

// With zero-based level n = level - 1, the expected block is (n / 10) % 4 and the position is n %
// 10 + 1. Level 40 gives n = 39, so block 3 and position 10; level 41 gives n = 40, so the cycle
// wraps to block 0 and position 1.
TEST(UIManager, LevelProgressShowsTheTenLevelBlockOfTheFortyLevelCycle) {
    struct Case {
        int level;
        int block;
        int position;  // 1..10
        std::vector<int> weaponMarker;
    };
    // The cases sit on both sides of the block edges. Levels 10 and 41 share block 0 but differ in
    // weapon marker, so the marker follows the real level and not the block within the cycle.
    const Case cases[] = {
        {10, 0, 10, {0}}, {11, 1, 1, {1}}, {31, 3, 1, {}}, {40, 3, 10, {}}, {41, 0, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        ProgressWorld w(c.level);
        UIManager& ui = *w.Current().ui;
        EXPECT_TRUE(ui.weaponUnlocksbByLevel[0]->activeSelf());
        EXPECT_EQ(w.Shown("Blocks"), std::vector<int>{c.block});
        EXPECT_EQ(w.Shown("Weapons"), c.weaponMarker);
        for (int i = 0; i < 10; ++i) {
            SCOPED_TRACE("bar " + std::to_string(i));
            engine::Image& bar = *ui.levelBars[i];
            // Bars before the current one are green, and the current one plays its clip without
            // being green. At level 10 bars 0 to 8 are green and bar 9 plays; at level 11 none are
            // green and bar 0 plays.
            const bool green = i < c.position - 1;
            EXPECT_EQ(bar.color.g == 1.0f, green);
            EXPECT_EQ(bar.gameObject().GetComponent<engine::Animation>()->IsPlaying("CurrentLevelBar"), i == c.position - 1);
        }
    }
}

// Of each pair of buttons, the visible one has the index of the setting's value: 0 shows button 0.
// Sound has no value written here and comes up as 1, so button 1 shows until ToggleSound flips it.
TEST(UIManager, LevelCaptionAndSettingsButtonsFollowTheStore) {
    FlowWorld w;
    w.config.extra = [](engine::Scene& s) {
        UIManager& ui = *s.FindObjectOfType<UIManager>(true);
        ui.levelNumberTexts = {&Make(s, "Caption", &ui.gameObject()).AddComponent<engine::Text>()};
        for (int i = 0; i < 2; ++i) {
            ui.soundButtons.emplace_back(&Make(s, "Sound" + std::to_string(i), &ui.gameObject()));
            ui.vibrationButtons.emplace_back(&Make(s, "Vibration" + std::to_string(i), &ui.gameObject()));
        }
    };
    // Written before Boot because the buttons are already expected to match the saved value when
    // the level comes up.
    w.prefs().SetInt("vibration", 0);
    Level l = w.Boot();
    EXPECT_EQ(l.ui->levelNumberTexts[0]->text, "LEVEL 1");
    EXPECT_FALSE(l.ui->soundButtons[0]->activeSelf());
    EXPECT_TRUE(l.ui->soundButtons[1]->activeSelf());
    EXPECT_TRUE(l.ui->vibrationButtons[0]->activeSelf());
    EXPECT_FALSE(l.ui->vibrationButtons[1]->activeSelf());
    l.gm->ToggleSound();
    EXPECT_TRUE(l.ui->soundButtons[0]->activeSelf());
    EXPECT_FALSE(l.ui->soundButtons[1]->activeSelf());
}

namespace {

// Makes numbered siblings under one parent, name0 to name(count - 1), and returns them in that
// order, so an index in the list equals the number in the object's name. They are inactive unless
// asked otherwise.
std::vector<engine::Ref<engine::GameObject>> Row(engine::Scene& s, const std::string& name, int count,
                                                 engine::GameObject* parent, bool active = false) {
    std::vector<engine::Ref<engine::GameObject>> row;
    for (int i = 0; i < count; ++i) row.emplace_back(&Make(s, name + std::to_string(i), parent, active));
    return row;
}

// Adds an animation that stays still until told to play, so a clip found playing in a test was
// started by the code under test.
engine::Animation& Anim(engine::GameObject& go) {
    auto& a = go.AddComponent<engine::Animation>();
    a.playAutomatically = false;
    return a;
}

// Reads only an object's own flag and ignores its parents, so entries inside a closed panel still
// count. The set-up test relies on this: it expects hold question marks 0, 1 and 2 while the hold
// sub-panel itself is hidden. Empty references are skipped but keep their index.
std::vector<int> ShownIn(const std::vector<engine::Ref<engine::GameObject>>& row) {
    std::vector<int> out;
    for (size_t i = 0; i < row.size(); ++i)
        if (row[i] && row[i]->activeSelf()) out.push_back(static_cast<int>(i));
    return out;
}

// The home screen's weapon selection (one sub-panel per control type), the power panel
// buttons, the doll shop and the bonus-level interface.
struct HudWorld : FlowWorld {
    // Only prepares the configuration. The caller runs Boot itself and can write saved keys in
    // between.
    explicit HudWorld(int controlUnlockNumber = 1, UIManager::LevelType type = UIManager::LevelType::Normal,
                      std::vector<int> newTapFlags = {0, 0, 0}) {
        config.controlUnlockNumber = controlUnlockNumber;
        // Captures copies of the arguments because the hook runs after this constructor has
        // returned, when references to its parameters would dangle.
        config.extra = [=](engine::Scene& s) {
            UIManager& ui = *s.FindObjectOfType<UIManager>(true);
            GameManager& gm = *s.FindObjectOfType<GameManager>(true);
            // One flag list per control type, in the order tap, hold, swipe. Their lengths 3, 3
            // and 2 must agree with the counts of weapon objects made below.
            gm.newPowerDatas = {Flags(newTapFlags), Flags({0, 0, 0}), Flags({0, 0})};
            engine::GameObject* root = &ui.gameObject();
            ui.levelType = type;
            ui.PowerSelectionButton = &Make(s, "PowerButton", root);
            ui.mergePowerSelectionButton = &Make(s, "MergeButton", root, false);
            auto& panel = Make(s, "WeaponPanel", root, false);
            ui.PlayerWeaponSelectionPanel = &panel;
            ui.PlayerWeaponSelectionAnim = &Anim(panel);
            ui.AllWeaponPanels = Row(s, "SubPanel", 3, &panel);
            ui.AllHighlightObjects = Row(s, "Highlight", 3, &panel);
            for (auto& p : ui.AllWeaponPanels) ui.weaponPanelAnims.emplace_back(&Anim(*p));
            const int counts[] = {3, 3, 2};
            const char* kinds[] = {"Tap", "Hold", "Swipe"};
            // A row per control type and a column per entry of parts, so lists[1][4] is the hold
            // glow list. The columns must stay in the same order as parts, or objects end up in
            // the wrong list.
            std::vector<engine::Ref<engine::GameObject>>* lists[][5] = {
                {&ui.tapWeaponButtons, &ui.tapWeaponUnknownSign, &ui.newTapControlTexts, &ui.tapWeapons, &ui.tapWeaponsGlow},
                {&ui.holdWeaponButtons, &ui.holdWeaponUnknownSign, &ui.newHoldControlTexts, &ui.holdWeapons, &ui.holdWeaponsGlow},
                {&ui.swipeWeaponButtons, &ui.swipeWeaponUnknownSign, &ui.newSwipeControlTexts, &ui.swipeWeapons, &ui.swipeWeaponsGlow}};
            const char* parts[] = {"Button", "Unknown", "New", "Model", "Glow"};
            // Fills the lists from the table; t = 1, k = 4 makes HoldGlow0 to HoldGlow2 under
            // sub-panel 1. Only the New column (k == 2) starts active, which lets a test tell
            // texts that were never touched from texts that were switched off.
            for (int t = 0; t < 3; ++t)
                for (int k = 0; k < 5; ++k)
                    *lists[t][k] = Row(s, std::string(kinds[t]) + parts[k], counts[t], ui.AllWeaponPanels[t].get(), k == 2);

            ui.shopUI = &Make(s, "Shop", root, false);
            ui.shopAnim = &Anim(*ui.shopUI);
            ui.homeUIAnimation = &Anim(Make(s, "TopUI", root));
            PlayerControls& player = *s.FindObjectOfType<PlayerControls>(true);
            // The shop hand hangs under the player and not under the UI, since it is the player
            // object that refers to it.
            player.shopHandAnimation = &Anim(Make(s, "ShopHand", &player.gameObject()));

            // Bonus objects start hidden and normal ones shown, which is the state a normal level
            // is expected to keep.
            ui.bonusLevelUI = Row(s, "BonusUI", 2, root);
            ui.normalLevelUI = Row(s, "NormalUI", 2, root, true);
            ui.bonusLevelText = &Make(s, "BonusGems", ui.bonusLevelUI[0].get()).AddComponent<engine::Text>();
            ui.levelNumberTexts = {&Make(s, "Caption", root).AddComponent<engine::Text>()};
        };
    }
};

}  // namespace

TEST(UIManager, WeaponSelectionSetUpFollowsTheUnlockCount) {
    struct Case {
        int unlocked;
        bool mergeButton;
        bool newControlCheck;
    };
    // The three counts straddle two thresholds: the check for new weapons starts at 3 and the
    // merged button appears at 4. The single power button starts active and has to be hidden in
    // all three cases.
    for (const Case c : {Case{2, false, false}, Case{3, false, true}, Case{4, true, true}}) {
        SCOPED_TRACE("controlUnlockNumber " + std::to_string(c.unlocked));
        // The flags mark tap weapon 1 as new, so of the three New texts that start active only
        // index 1 may remain once the check runs.
        HudWorld w(c.unlocked, UIManager::LevelType::Normal, {0, 1, 0});
        w.prefs().SetInt("NewTapUnlock", 1);  // the tap list has just grown
        Level l = w.Boot();
        UIManager& ui = *l.ui;
        EXPECT_FALSE(ui.PowerSelectionButton->activeSelf());
        EXPECT_EQ(ui.mergePowerSelectionButton->activeSelf(), c.mergeButton);
        EXPECT_EQ(l.player->playerSelectedControl, PlayerControls::PlayerControlStat::Tap);
        // Unlock flags: tap {1, 0, 0} -> button 0, question marks 1 and 2.
        EXPECT_EQ(ShownIn(ui.tapWeaponButtons), std::vector<int>{0});
        EXPECT_EQ(ShownIn(ui.tapWeaponUnknownSign), (std::vector<int>{1, 2}));
        EXPECT_EQ(ShownIn(ui.holdWeaponUnknownSign), (std::vector<int>{0, 1, 2}));
        if (c.newControlCheck) {
            EXPECT_EQ(ShownIn(ui.newTapControlTexts), std::vector<int>{1});
            EXPECT_TRUE(ui.PlayerWeaponSelectionPanel->activeSelf()) << "opened by itself after the unlock";
            EXPECT_EQ(ShownIn(ui.AllWeaponPanels), std::vector<int>{0});
        } else {
            EXPECT_EQ(ShownIn(ui.newTapControlTexts), (std::vector<int>{0, 1, 2}));  // left as configured
            EXPECT_FALSE(ui.PlayerWeaponSelectionPanel->activeSelf());
        }
        // The next run start puts the keys back, so the panel opens only on that one home screen.
        l.gm->StartTheGame();
        // The value 1 that opened the panel has been overwritten with 100 by the run start.
        EXPECT_EQ(w.prefs().GetInt("NewTapUnlock"), 100);
    }
}

TEST(UIManager, WeaponChoicesShowOneModelPerTypeAndAreStored) {
    HudWorld w;
    // The same stored number means different entries by type: tap counts from 0, so 2 is model 2,
    // while swipe counts from 1, so 2 is model 1. Hold 0 selects nothing.
    w.prefs().SetInt("Tap", 2);
    w.prefs().SetInt("Hold", 0);
    w.prefs().SetInt("Swipe", 2);
    Level l = w.Boot();
    UIManager& ui = *l.ui;
    ui.SetAllControls();
    EXPECT_EQ(ShownIn(ui.tapWeapons), std::vector<int>{2});
    EXPECT_EQ(ShownIn(ui.tapWeaponsGlow), std::vector<int>{2});
    EXPECT_EQ(ShownIn(ui.holdWeapons), std::vector<int>{}) << "hold 0 is no weapon";
    EXPECT_EQ(ShownIn(ui.holdWeaponsGlow), std::vector<int>{});
    EXPECT_EQ(ShownIn(ui.swipeWeapons), std::vector<int>{1});
    EXPECT_EQ(l.player->tapControlType, PlayerControls::TapControlType::Scissor);
    EXPECT_EQ(l.player->holdControlType, PlayerControls::HoldControlType::None);
    EXPECT_EQ(l.player->swipeControlType, PlayerControls::SwipeControlType::Hammer);

    // Hold and swipe count from 1: value i + 1 is entry i.
    for (int value = 0; value <= 3; ++value) {
        SCOPED_TRACE("hold " + std::to_string(value));
        ui.ChangeHoldControl(value);
        EXPECT_EQ(ShownIn(ui.holdWeapons), value == 0 ? std::vector<int>{} : std::vector<int>{value - 1});
        // The fallback of -1 keeps a missing key from passing as a stored 0.
        EXPECT_EQ(w.prefs().GetInt("Hold", -1), value);
        EXPECT_EQ(l.player->holdControlType, PlayerControls::HoldControlType(value));
    }
    ui.ChangeTapControl(0);
    EXPECT_EQ(ShownIn(ui.tapWeapons), std::vector<int>{0});
    EXPECT_EQ(w.prefs().GetInt("Tap", -1), 0);
}

// Covers the three outcomes of the toggle: open from closed, switch to another type, and close
// when the visible type is asked for again.
TEST(UIManager, WeaponSubPanelToggleSwitchesOrClosesAfterTheExitClip) {
    HudWorld w;
    Level l = w.Boot();
    UIManager& ui = *l.ui;
    ui.TogglePlayerWeaponSelectionPanel(1);
    EXPECT_TRUE(ui.PlayerWeaponSelectionPanel->activeSelf());
    EXPECT_EQ(ShownIn(ui.AllWeaponPanels), std::vector<int>{1});
    EXPECT_EQ(ShownIn(ui.AllHighlightObjects), std::vector<int>{1});
    EXPECT_EQ(ui.currentWeaponVisiblePanel, 1);
    EXPECT_TRUE(ui.weaponPanelAnims[1]->IsPlaying("ScaleHighlightOnce"));

    ui.TogglePlayerWeaponSelectionPanel(2);  // another type switches
    EXPECT_EQ(ShownIn(ui.AllWeaponPanels), std::vector<int>{2});
    EXPECT_EQ(ShownIn(ui.AllHighlightObjects), std::vector<int>{2});
    EXPECT_EQ(ui.currentWeaponVisiblePanel, 2);

    ui.TogglePlayerWeaponSelectionPanel(2);  // the same type again closes, after the exit clip
    EXPECT_TRUE(ui.PlayerWeaponSelectionAnim->IsPlaying("PlayerWeaponSelectionExit"));
    // The panel must still be up 0.4 s after the request and gone at 0.55 s, so hiding waits for
    // the exit clip instead of happening at once.
    w.Run(0.4f);
    EXPECT_TRUE(ui.PlayerWeaponSelectionPanel->activeSelf());
    w.Run(0.15f);
    EXPECT_FALSE(ui.PlayerWeaponSelectionPanel->activeSelf());
    EXPECT_EQ(ShownIn(ui.AllHighlightObjects), std::vector<int>{});

    ui.TogglePlayerWeaponSelectionPanel(0);
    ui.CloseAllWeaponSelectionPanels();
    w.Run(0.55f);
    EXPECT_FALSE(ui.PlayerWeaponSelectionPanel->activeSelf());
    ui.CloseAllWeaponSelectionPanels();  // already closed: stays closed
    w.Run(0.55f);
    EXPECT_FALSE(ui.PlayerWeaponSelectionPanel->activeSelf());
}

TEST(UIManager, ShopToggleInsideTheLockOnlyAsksForAnInterstitial) {
    HudWorld w;
    Level l = w.Boot();
    UIManager& ui = *l.ui;
    // A reference, so later reads see the live counter. Checks compare with the value taken before
    // the first toggle because the manager is reached through a static instance and Boot may
    // already have requested ads.
    int& ads = AdManager::instance->interstitialRequests;
    const int before = ads;

    ui.ToggleShop();
    EXPECT_TRUE(ui.shopBool);
    EXPECT_TRUE(ui.shopUI->activeSelf());
    EXPECT_TRUE(ui.homeUIAnimation->IsPlaying("TopUIUP"));
    EXPECT_TRUE(l.player->shopHandAnimation->IsPlaying("ShopHandIn"));
    EXPECT_EQ(ads, before + 1);

    // The second toggle comes 0.25 s after the first, inside the lock; the third comes 0.55 s
    // after the first, when the lock has ended. Changing either wait can move a toggle across that
    // boundary.
    w.Run(0.25f);
    ui.ToggleShop();  // locked: refused, but the ad request still goes out
    EXPECT_TRUE(ui.shopBool);
    EXPECT_FALSE(ui.shopAnim->IsPlaying("ShopOut"));
    EXPECT_EQ(ads, before + 2);

    w.Run(0.3f);
    ui.ToggleShop();
    EXPECT_FALSE(ui.shopBool);
    EXPECT_TRUE(ui.shopAnim->IsPlaying("ShopOut"));
    EXPECT_TRUE(ui.homeUIAnimation->IsPlaying("TopUIDown"));
    EXPECT_TRUE(l.player->shopHandAnimation->IsPlaying("ShopHandOut"));
    EXPECT_EQ(ads, before + 3);
    EXPECT_TRUE(ui.shopUI->activeSelf()) << "stays up while its out clip plays";
    w.Run(0.55f);
    EXPECT_FALSE(ui.shopUI->activeSelf());
    EXPECT_TRUE(ui.canControlShop);
}

TEST(UIManager, LevelKindSetsCaptionInterfaceAndGemReward) {
    using Type = UIManager::LevelType;
    struct Case {
        Type type;
        const char* caption;
        std::vector<int> bonusUI;
        std::vector<int> normalUI;
        bool powerPanel;
    };
    // Fun is a mixture: it keeps both normal objects and adds bonus object 1, whereas Bonus swaps
    // the two sets completely. The in-level power panel belongs to Normal alone.
    const Case cases[] = {
        {Type::Normal, "LEVEL 1", {}, {0, 1}, true},
        {Type::Bonus, "BONUS LEVEL", {0, 1}, {}, false},
        {Type::Fun, "FUN LEVEL", {1}, {0, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        HudWorld w(1, c.type);
        Level l = w.Boot();
        UIManager& ui = *l.ui;
        EXPECT_EQ(ui.levelNumberTexts[0]->text, c.caption);
        l.gm->StartTheGame();
        EXPECT_EQ(ShownIn(ui.bonusLevelUI), c.bonusUI);
        EXPECT_EQ(ShownIn(ui.normalLevelUI), c.normalUI);
        EXPECT_EQ(w.Shown("InLevelPowerPanel"), c.powerPanel);
        EXPECT_EQ(l.gm->currentLevelGemCount, 50);
        if (c.type != Type::Bonus) continue;

        // No gem burst: the level keeps its 50; the first burst replaces them with the counter.
        w.Run(0.5f);
        EXPECT_EQ(l.gm->currentLevelGemCount, 50);
        // The first call replaces the 50 instead of adding to it, giving 7 and not 57. The second
        // adds to the running count: 7 + 6 = 13.
        ui.AddGemCount(7);
        EXPECT_EQ(l.gm->currentLevelGemCount, 7);
        ui.AddGemCount(6);
        EXPECT_EQ(l.gm->currentLevelGemCount, 13);
        // The count changes within the call, but the text is checked only after a frame has
        // passed.
        w.runtime.Tick();
        EXPECT_EQ(ui.bonusLevelText->text, "13");
        ui.DisableBonusGemUI();
        EXPECT_EQ(ShownIn(ui.bonusLevelUI), std::vector<int>{});
        EXPECT_EQ(ShownIn(ui.normalLevelUI), (std::vector<int>{0, 1}));
    }
}

TEST(UIManager, HitMarksAreCopiesUnderTheTemplatesParentAtThreeSizes) {
    FlowWorld w;
    w.config.extra = [](engine::Scene& s) {
        UIManager& ui = *s.FindObjectOfType<UIManager>(true);
        // The template stays inactive under a parent of its own, which gives the copies a definite
        // parent to be compared with.
        ui.HitMark = &Make(s, "HitMark", &Make(s, "HitMarks", &ui.gameObject()), false);
    };
    Level l = w.Boot();
    std::set<int> sizes;
    // Sixty copies make it very unlikely that a randomly picked size is missed: with three equally
    // likely sizes the chance is below one in a billion.
    for (int i = 0; i < 60; ++i) {
        engine::GameObject* mark = l.ui->InstantiateHitMark();
        ASSERT_NE(mark, nullptr);
        EXPECT_NE(mark, l.ui->HitMark.get());
        EXPECT_EQ(mark->transform().parent(), l.ui->HitMark->transform().parent());
        const engine::Vector3 scale = mark->transform().localScale();
        EXPECT_FLOAT_EQ(scale.x, scale.y);
        EXPECT_FLOAT_EQ(scale.x, scale.z);
        // Scales become whole tenths so they can be compared as a set: 0.3 becomes 3. Rounding is
        // needed because truncation could turn a value just under 0.4 into 3.
        sizes.insert(static_cast<int>(std::lround(scale.x * 10)));
    }
    EXPECT_EQ(sizes, (std::set<int>{3, 4, 5}));
    // With the template cleared, the call must return null and create nothing to hand back.
    l.ui->HitMark = {};
    EXPECT_EQ(l.ui->InstantiateHitMark(), nullptr);
}

TEST(UIManager, SinglePowerPanelLocksLaterPositionsAndActivatesThePickedPower) {
    FlowWorld w;
    // Three unlocked controls split the eight positions into 0 to 2 with icons and 3 to 7 with
    // locks.
    w.config.controlUnlockNumber = 3;
    w.config.extra = [](engine::Scene& s) {
        UIManager& ui = *s.FindObjectOfType<UIManager>(true);
        engine::GameObject* root = &ui.gameObject();
        ui.PowerSelectionButton = &Make(s, "PowerButton", root, false);
        ui.mergePowerSelectionButton = &Make(s, "MergeButton", root);
        ui.PowerSelectionPanel = &Make(s, "PowerPanel", root, false);
        for (int i = 0; i < 8; ++i) {
            ui.lockedPowersUIInPanel.emplace_back(&Make(s, "Lock" + std::to_string(i), root, false));
            // Eight children per icon, one picture for each power, so position i can show
            // whichever power the order puts there.
            ui.unlockPowerIconsInPanel.emplace_back(&WithChildren(s, "Icon" + std::to_string(i), 8, root));
            ui.unlockedPowerGlowUIInPanel.emplace_back(&Make(s, "Glow" + std::to_string(i), root, false));
            ui.powerUIOnSelectionButton.emplace_back(&Make(s, "OnButton" + std::to_string(i), root, false));
        }
    };
    // Saved before Boot so that position 2 comes up as the chosen power; its glow, its button
    // picture and the knife control are all checked against it.
    w.prefs().SetInt("powerIndex", 2);
    Level l = w.Boot();
    UIManager& ui = *l.ui;
    ui.SetAutomatedPowerUIAtStart();
    EXPECT_TRUE(ui.PowerSelectionButton->activeSelf());
    EXPECT_FALSE(ui.mergePowerSelectionButton->activeSelf());
    EXPECT_EQ(ShownIn(ui.lockedPowersUIInPanel), (std::vector<int>{3, 4, 5, 6, 7}));
    EXPECT_EQ(ShownIn(ui.unlockPowerIconsInPanel), (std::vector<int>{0, 1, 2}));
    // Under each unlocked icon, its power's own picture (the power order here is the catalogue).
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(ui.unlockPowerIconsInPanel[i]->transform().GetChild(i)->gameObject().activeSelf());
    EXPECT_EQ(ShownIn(ui.unlockedPowerGlowUIInPanel), std::vector<int>{2});  // the stored choice
    EXPECT_EQ(ShownIn(ui.powerUIOnSelectionButton), std::vector<int>{2});
    EXPECT_EQ(l.player->swipeControlType, PlayerControls::SwipeControlType::Knife);

    // Picking a power has to move the glow and the button picture together, switch the player's
    // control type and save the new index.
    ui.ActivePower(1);
    EXPECT_EQ(ShownIn(ui.unlockedPowerGlowUIInPanel), std::vector<int>{1});
    EXPECT_EQ(ShownIn(ui.powerUIOnSelectionButton), std::vector<int>{1});
    EXPECT_EQ(l.player->playerSelectedControl, PlayerControls::PlayerControlStat::Hold);
    EXPECT_EQ(w.prefs().GetInt("powerIndex"), 1);

    // Both toggles act on the same panel: one opens it and the other closes it.
    ui.TogglePowerPanel();
    EXPECT_TRUE(ui.PowerSelectionPanel->activeSelf());
    ui.ToggleMergedPowerPanel();
    EXPECT_FALSE(ui.PowerSelectionPanel->activeSelf());
}

TEST(UIManager, EnemyTutorialOnlyAtLevelTwelve) {
    // Level 11 is the counter-case: the same objects exist, but the tutorial must stay hidden.
    for (int level : {11, 12}) {
        SCOPED_TRACE("level " + std::to_string(level));
        FlowWorld w;
        w.config.extra = [level](engine::Scene& s) {
            UIManager& ui = *s.FindObjectOfType<UIManager>(true);
            s.FindObjectOfType<GameManager>(true)->levelNumber = level;
            auto& texts = Make(s, "EnemyTutorial", &ui.gameObject());
            Anim(WithChildren(s, "Text", 2, &texts));
            ui.enemyTutorialTexts = &texts;
        };
        Level l = w.Boot();
        l.gm->StartTheGame();
        engine::GameObject& text = l.ui->enemyTutorialTexts->transform().GetChild(0)->gameObject();
        EXPECT_EQ(text.activeSelf(), level == 12);
        EXPECT_EQ(text.transform().GetChild(1)->gameObject().activeSelf(), level == 12);
        // Also called at level 11, where nothing was shown; there it must not start the TextOut
        // clip. The activated flag has to be false afterwards at both levels.
        l.ui->ScaleOutEnemyTutorial();  // the first wave switch
        EXPECT_EQ(text.GetComponent<engine::Animation>()->IsPlaying("TextOut"), level == 12);
        EXPECT_FALSE(l.ui->enemyTutorialActivated);
    }
}
