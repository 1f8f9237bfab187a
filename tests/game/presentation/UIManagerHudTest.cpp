/*
 * Loads the shipped interface prefab in a complete level and drives it as a player would, through
 * its buttons. `LevelFile` builds the level as JSON from the content files, and `HudLevel`
 * registers it as scene 1 behind a boot scene whose level loader leads there. The tests then check
 * that references are filled, that presses reach the right manager or service, and that a finished
 * level pays out and restarts. Managers are looked up through their static instances, which change
 * when the level is loaded again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationLibrary.h"
#include "engine/core/SceneFile.h"
#include "engine/ui/Button.h"
#include "game/GameTypes.h"
#include "services/QZManager.h"
#include "engine/platform/PlatformServices.h"
#include "services/LocalInAppStore.h"
#include "services/SettingManager.h"
#include "services/SettingsWindow.h"
#include "tests/support/FlowFixture.h"

using nlohmann::json;

namespace {

// A missing or malformed file makes the parser throw, so the test fails at the read and not later
// on empty data.
json Content(const std::string& relative) {
    std::ifstream in(std::filesystem::path(VOODORIA_CONTENT_DIR) / relative);
    return json::parse(in);
}

// A level scene as a level file would write it: the managers, the interface prefab with the
// game manager's buttons wired by the overrides of content/config/hud.json, and the services.
json LevelFile(int levelType) {
    const json wiring = Content("config/hud.json");
    // Starts from the references shipped in `hud.json` and adds to them what a level must supply
    // itself.
    json gm = wiring["GameManager"];
    gm["type"] = "GameManager";
    gm["powerOrderManager"] = "order";
    gm["controlUnlockNumber"] = 4;
    gm["progressionAmount"] = {100, 50, 34, 25, 20, 17, 15, 12};
    // The sizes must agree across the file: three tap, three hold and two swipe entries, as in
    // `newPowerDatas` and in the upgrade manager's lists below. Together they make the eight
    // powers.
    gm["tapUnlockIndex"] = {1, 1, 0};
    gm["holdUnlokIndex"] = {1, 0, 0};
    gm["swipeUnlockIndex"] = {1, 0};
    gm["newPowerDatas"] = json::array({{{"newPowerData", {0, 0, 0}}}, {{"newPowerData", {0, 0, 0}}}, {{"newPowerData", {0, 0}}}});
    json order = {{"type", "PowerOrderManager"}, {"staticPowerOrder", json::array()}};
    // The order comes from the shared catalogue, so this level and the other flow tests use the
    // same powers. The power type is written as its number.
    for (const auto& p : flowtest::Catalogue())
        order["staticPowerOrder"].push_back({{"powerName", p.powerName}, {"allPowerIndex", p.allPowerIndex},
                                             {"subIndex", p.subIndex}, {"powerType", static_cast<int>(p.powerType)}});
    json upgrades = {{"type", "PowerUpgradeManager"}, {"tapPowerData", {1, 1, 1}}, {"holdPowerData", {1, 1, 1}},
                     {"swipePowerData", {1, 1}}};
    json sound = {{"type", "SoundManager"}};
    // Each clip is named after its own field.
    for (const char* s : {"levelCompleteSound", "gameoverSound", "buttonClickSound", "panelScaleInSound", "confettieSound",
                          "searchingSound", "tingSound"})
        sound[s] = s;
    json tutorials = json::array();
    // Created inactive, with names that must match the `player/Tutorials/Tutorial0` to `Tutorial7`
    // paths in the player's `tutorialList`.
    for (int i = 0; i < 8; ++i) tutorials.push_back({{"name", "Tutorial" + std::to_string(i)}, {"active", false}});
    json overrides = wiring["overrides"];
    // The empty path addresses the prefab's root, where the `UIManager` sits. This is how a scene
    // makes the same prefab a normal or a bonus level.
    overrides.push_back({{"path", ""}, {"components", {{"UIManager", {{"levelType", levelType}}}}}});
    json smoke = json::array();
    for (int i = 0; i < 8; ++i) smoke.push_back({{"name", "Smoke" + std::to_string(i)}, {"active", false}});
    // Objects refer to each other by `id`, optionally followed by a child path, as in
    // `player/Smoke`. Renaming an id or a child here means changing the references to it as well.
    return {
        {"name", "HudLevel"},
        {"objects",
         {{{"name", "Order"}, {"id", "order"}, {"components", {order}}},
          {{"name", "GameManager"}, {"id", "gm"}, {"components", {gm}}},
          {{"name", "Upgrades"}, {"components", {upgrades}}},
          {{"name", "Slots"}, {"components", {{{"type", "InLevelPowerSelection"}, {"inLevelPowerSelectionPanel", "slotPanel"}}}}},
          {{"name", "SlotPanel"}, {"id", "slotPanel"}},
          {{"name", "Sound"}, {"components", {{{"type", "AudioSource"}, {"playOnAwake", false}}, sound}}},
          {{"name", "Ads"}, {"components", {{{"type", "AdManager"}}}}},
          {{"name", "Player"},
           {"id", "player"},
           {"components",
            {{{"type", "PlayerControls"}, {"dollSmokeParticle", "player/Smoke"}, {"ControlIndicationCircles", "player/Circles"},
              {"tutorialList", {"player/Tutorials/Tutorial0", "player/Tutorials/Tutorial1", "player/Tutorials/Tutorial2",
                                "player/Tutorials/Tutorial3", "player/Tutorials/Tutorial4", "player/Tutorials/Tutorial5",
                                "player/Tutorials/Tutorial6", "player/Tutorials/Tutorial7"}}}}},
           {"children",
            {{{"name", "Smoke"}, {"children", smoke}},
             {{"name", "Circles"}, {"active", false}},
             {{"name", "Tutorials"}, {"children", tutorials}}}}},
          {{"name", "Services"},
           {"id", "services"},
           {"components", {{{"type", "QZManager"}}}},
           {"children",
            {{{"name", "Ads"}, {"components", {{{"type", "AdsManager"}}}}},
             {{"name", "Store"}, {"components", {{{"type", "InAppManager"}, {"InAppRemoveAds", "com.voodoria.game.adsremove"}}}}},
             {{"name", "Settings"}, {"components", {{{"type", "SettingManager"}}}}}}}},
          {{"prefab", "HUD"}, {"id", "hud"}, {"overrides", overrides}}}}};
}

struct HudLevel {
    flowtest::TempDir dir;
    // Declared after `dir` because it needs the directory's path, and therefore destroyed before
    // the directory goes.
    engine::Runtime runtime{flowtest::FlowWorld::Options(dir.path)};
    explicit HudLevel(int levelType = 0) {
        runtime.log().SetEchoLevel(engine::Log::Level::Error);
        // The type names in the level file must be known before a scene using them is loaded.
        RegisterGameTypes(runtime.types());
        runtime.sceneManager().Register(0, "Boot", [](engine::Scene& s) {
            auto& loader = s.CreateGameObject("LevelLoader").AddComponent<LevelLoader>();
            // Fills the whole order with 1, so whichever level number is due, the loader picks
            // scene 1. That is why level 2 can follow level 1 in the restart test.
            loader.finalLevelOrder.assign(LevelLoader::kLevelCount + 1, 1);
        });
        // The level type is captured by value, since the callback runs again on a restart, long
        // after the constructor has returned.
        runtime.sceneManager().Register(1, "Level", [levelType](engine::Scene& s) {
            engine::SceneFile::Load(s, LevelFile(levelType));
        });
        runtime.LoadSceneNow(0);
        // The boot scene needs frames for its loader to bring in the level; after these two the
        // managers' instances can be used.
        runtime.Tick();
        runtime.Tick();
    }
    // Looked up anew on each call, so after a restart it gives the new level's manager.
    GameManager& gm() { return *GameManager::instance; }
    UIManager& ui() { return *UIManager::instance; }
    // Paths start below the interface root. A wrong path throws with its name instead of ending in
    // a null dereference.
    engine::GameObject& Find(const std::string& path) {
        engine::Transform* t = ui().transform().Find(path);
        if (!t) throw std::runtime_error("no " + path);
        return t->gameObject();
    }
    void Press(const std::string& path) { Find(path).GetComponent<engine::Button>()->Press(); }
    void Run(float seconds) {
        // The runtime counts 120 frames to a second, so 0.3 s makes 36 frames.
        for (int i = 0; i < static_cast<int>(seconds * 120); ++i) runtime.Tick();
    }
};

// Names of reference fields left empty in a component's dump (lists entry by entry).
std::vector<std::string> EmptyReferences(const engine::Component& c, const std::vector<std::string>& fields) {
    // Reads the references the way the scene writer sees them, where an unset one is null.
    // Components of another type on the same object are skipped.
    json dump = engine::SceneFile::Dump(c.gameObject());
    std::vector<std::string> empty;
    for (const json& comp : dump["components"]) {
        if (comp["type"] != c.TypeName()) continue;
        for (const std::string& f : fields) {
            // A name the component does not have is reported too; otherwise a misspelt field in
            // the JSON would pass as filled.
            if (!comp.contains(f)) {
                empty.push_back(f + " (not a field)");
                continue;
            }
            const json& v = comp[f];
            if (v.is_null()) empty.push_back(f);
            // List gaps are reported with their index, such as `levelBars[2]`.
            if (v.is_array())
                for (size_t i = 0; i < v.size(); ++i)
                    if (v[i].is_null()) empty.push_back(f + "[" + std::to_string(i) + "]");
        }
    }
    return empty;
}

}  // namespace

TEST(UIManagerHud, ThePrefabFillsEveryReferenceOfTheInterfaceAndTheLevelEnd) {
    HudLevel level;
    // Relies on the `UIManager` being the third component of the prefab's root; moving it in the
    // file means changing this index.
    json ui = Content("prefabs/HUD.json")["components"][2];
    std::vector<std::string> uiFields;
    for (auto& [k, v] : ui.items())
        if (k != "type") uiFields.push_back(k);
    EXPECT_EQ(EmptyReferences(level.ui(), uiFields), std::vector<std::string>{});
    std::vector<std::string> gmFields;
    const json wiring = Content("config/hud.json");
    // The keys of the shipped wiring serve as the list of fields to check, so a newly wired field
    // is covered without touching the test.
    for (auto& [k, v] : wiring["GameManager"].items()) gmFields.push_back(k);
    EXPECT_EQ(EmptyReferences(level.gm(), gmFields), std::vector<std::string>{});

    // These clips are played by name, so a missing one would not show up as an empty reference.
    for (const char* clip : {"CurrentLevelBar", "GemTextReward", "Out", "TextOut", "Shake", "PowerUnlock", "NewPowerUnlock",
                             "DarkToColor2", "PlayerWeaponSelectionExit", "ScaleHighlightOnce", "ShopOut", "ShopHandIn",
                             "ShopHandOut", "TopUIUP", "TopUIDown", "HomeOut"})
        EXPECT_TRUE(level.runtime.system<engine::AnimationLibrary>().HasClip(clip)) << clip;

    EXPECT_EQ(level.ui().levelNumberTexts[0]->text, "LEVEL 1");
    EXPECT_TRUE(level.ui().mergePowerSelectionButton->activeSelf());
    EXPECT_TRUE(level.ui().removeAdsButton->activeSelf());
    EXPECT_TRUE(level.ui().levelBars[0]->gameObject().GetComponent<engine::Animation>()->IsPlaying("CurrentLevelBar"));

    // A bonus level is the same prefab with its kind set by the scene.
    HudLevel bonus(1);
    // From here on the static instances belong to the second level, so the first one must no
    // longer be used through `ui()` or `gm()`.
    EXPECT_EQ(bonus.ui().levelNumberTexts[0]->text, "BONUS LEVEL");
    bonus.gm().StartTheGame();
    EXPECT_TRUE(bonus.Find("BonusGemCounter").activeSelf());
    EXPECT_FALSE(bonus.Find("LevelProgress").activeSelf());
}

TEST(UIManagerHud, ButtonsReachTheInterfaceTheGameManagerAndTheServices) {
    HudLevel level;
    UIManager& ui = level.ui();
    // The hold tab has index 1, which the interface keeps as its visible panel.
    level.Press("Home/WeaponTabs/HoldTab");
    EXPECT_TRUE(ui.PlayerWeaponSelectionPanel->activeSelf());
    EXPECT_EQ(ui.currentWeaponVisiblePanel, 1);
    level.Press("WeaponSelectionPanel/HoldPanel/Weapon0/Button");
    // The first hold weapon is stored as 1. The default of -1 would show that nothing had been
    // written.
    EXPECT_EQ(level.runtime.system<engine::PlayerPrefs>().GetInt("Hold", -1), 1);

    const int volume = level.runtime.system<engine::PlayerPrefs>().GetInt("volume", -1);
    level.Press("TopBar/SoundButton");
    // The button flips the stored value between 0 and 1. Had the key been missing, the -1 read
    // above would ask for 2 here and fail.
    EXPECT_EQ(level.runtime.system<engine::PlayerPrefs>().GetInt("volume", -1), 1 - volume);
    EXPECT_TRUE(ui.soundButtons[1 - volume]->activeSelf());

    level.Press("TopBar/SettingsButton");
    // Looked up in the persistent scene: the services come with the level file but live on outside
    // the level.
    EXPECT_TRUE(level.runtime.persistentScene().FindObjectOfType<SettingManager>()->settingsWindow->shown());
    level.Press("Home/RemoveAdsButton");
    // The dialog can be inspected on the local store; another store type makes the cast null and
    // stops the test at the assertion.
    auto* store = dynamic_cast<LocalInAppStore*>(level.runtime.system<engine::PlatformServices>().store());
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->dialogShown()) << "the remove-ads button asks the store";

    // The play prompt starts the run and sends the home menus away.
    ui.ActiveTapToPlay();
    level.Press("Home/TapToPlay");
    EXPECT_EQ(level.gm().gameState, GameManager::GameState::Running);
    // Gives the home menus time to play their way out before they are expected to be inactive,
    // while the top bar stays.
    level.Run(0.3f);
    EXPECT_FALSE(level.Find("Home").activeSelf());
    EXPECT_TRUE(level.Find("TopBar").activeSelf());
}

TEST(UIManagerHud, ALevelEndThroughThePrefabCollectsFliesAndRestarts) {
    HudLevel level;
    // Kept as a pointer to recognise the restart later. Once the instance has changed, it may be
    // compared but not dereferenced.
    GameManager* gm = &level.gm();
    gm->StartTheGame();
    // Three souls, which the rewards panel has to show as "3" further down.
    for (int i = 0; i < 3; ++i) gm->UpdateSoulCount(1);
    const int coins = gm->coinCount;
    gm->LevelComplete();
    engine::GameObject& rewards = level.Find("LevelComplete/SoulsAndGemsPanel");
    // Waits at most 12 s of frames for the rewards panel.
    for (int i = 0; i < 12 * 120 && !rewards.activeInHierarchy(); ++i) {
        level.runtime.Tick();
        engine::GameObject& next = level.Find("LevelComplete/UnlockPanel/NextButtonLC");
        // An unlock panel may come first. Its next button is pressed once in 120 frames, so a
        // press has a second to take effect before it is repeated.
        if (next.activeInHierarchy() && level.Find("LevelComplete/UnlockPanel").activeInHierarchy() && i % 120 == 119)
            level.Press("LevelComplete/UnlockPanel/NextButtonLC");
    }
    ASSERT_TRUE(rewards.activeInHierarchy()) << "the souls-and-gems panel never showed";
    EXPECT_EQ(level.Find("LevelComplete/SoulsAndGemsPanel/SoulRow/SoulText").GetComponent<engine::Text>()->text, "3");

    level.Press("LevelComplete/SoulsAndGemsPanel/CollectButton");
    // The 50 coins are credited at the press, before the flights have landed.
    EXPECT_EQ(gm->coinCount, coins + 50);
    // Ends as soon as a different manager takes over, or after 6 s.
    for (int i = 0; i < 6 * 120 && GameManager::instance.get() == gm; ++i) level.runtime.Tick();
    ASSERT_NE(GameManager::instance.get(), gm) << "the flights never restarted the level";
    level.Run(0.1f);
    // The new manager has the same total, so the reward outlived the reload and was not paid a
    // second time.
    EXPECT_EQ(level.gm().coinCount, coins + 50);
    EXPECT_EQ(level.gm().levelNumber, 2);
    EXPECT_EQ(level.ui().levelNumberTexts[0]->text, "LEVEL 2");
}
