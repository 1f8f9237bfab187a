// The shipped level interface (HUD, power screens, play panel) in the first level, driven by
// taps at the points a player would touch. Each screen that opens must be the topmost thing
// drawn where it is, and a touch inside it must never reach the home controls under it.
// Under a display the screens are also saved as pictures in build/screenshots/ for looking at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "game/rigs/ContentPrefabs.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/GameTypes.h"
#include "game/flow/GameManager.h"
#include "game/powers/PowerUpgradeManager.h"
#include "game/presentation/UIManager.h"
#include "engine/platform/PlayerPrefs.h"
#include "tests/support/ShippedContent.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Vector2;

namespace {

const std::vector<std::string> kHomeControls = {
    "PlayPanel/PlayButton",          "HUD/LevelCaption",          "HUD/Home/WeaponTabs/TapTab",
    "HUD/Home/WeaponTabs/SwipeTab",  "HUD/Home/ShopButton",       "PowerScreens/Canvas/Home/PowerButton",
    "HUD/LevelProgress/Bars/Bar5",
};

class HudScreens : public ::testing::Test {
protected:
    testsupport::TempDir dataDir{"voodoria-hud"};
    engine::Runtime runtime{testsupport::DataDirOptions(dataDir.path)};
    bool pictures = false;

    HudScreens() {
        runtime.log().SetEchoLevel(engine::Log::Level::Silent);
        testsupport::UseShippedContent(runtime);
    }

    // Pictures need a GL context; without a display the checks still run headless.
    void OpenPictures() {
        if (!std::getenv("DISPLAY")) return;
        engine::WindowOptions options;
        options.width = 540;
        options.height = 960;
        options.hidden = true;
        options.vsync = false;
        if (!runtime.system<engine::Window>().Open(options)) return;
        runtime.system<engine::Window>().SetPointerInput(false);  // the test is the finger
        std::string error;
        pictures = runtime.system<engine::RenderSystem>().UseGl(&error);
    }
    void Picture(const std::string& name) {
        if (!pictures) return;
        const fs::path dir = fs::path(VOODORIA_SOURCE_DIR) / "build" / "screenshots";
        fs::create_directories(dir);
        std::string error;
        EXPECT_TRUE(runtime.system<engine::RenderSystem>().Screenshot(dir / (name + ".png"), &error)) << error;
    }

    void Start() {
        OpenPictures();
        runtime.LoadSceneNow(0);
        Run(0.3f);
        ASSERT_NE(GameManager::instance.get(), nullptr);
    }
    void Run(float seconds) { testsupport::RunFor(runtime, seconds); }
    engine::UiSystem& ui() { return runtime.system<engine::UiSystem>(); }
    GameManager& gm() { return *GameManager::instance; }

    GameObject* Find(const std::string& path) { return testsupport::FindPath(runtime.activeScene(), path); }
    GameObject& Get(const std::string& path) { return testsupport::GetPath(runtime.activeScene(), path); }
    bool Shown(const std::string& path) { return Get(path).activeInHierarchy(); }

    // The centre of an element on screen (pixels, origin bottom left).
    Vector2 Centre(const std::string& path) {
        GameObject& go = Get(path);
        auto* rt = go.GetComponent<engine::RectTransform>();
        Vector2 p{0, 0};
        EXPECT_TRUE(rt && ui().LocalPointToScreenPoint(go.transform(), rt->rect().center(), p)) << path;
        return p;
    }
    static bool Under(const GameObject& go, const GameObject& root) {
        for (const engine::Transform* t = &go.transform(); t; t = t->parent())
            if (t == &root.transform()) return true;
        return false;
    }
    // The name of whatever is drawn on top at a point, with its root path for messages.
    std::string TopAt(Vector2 p) {
        auto drawn = ui().DrawnAt(p);
        if (drawn.empty()) return "(nothing)";
        std::string path;
        for (const engine::Transform* t = &drawn.front()->transform(); t; t = t->parent())
            path = "/" + t->gameObject().name() + path;
        return path.substr(1);
    }
    // Every home control that is on screen is covered by the open screen where it sits (or is
    // not drawn at all).
    void ExpectHomeCoveredBy(const std::string& screenPath) {
        ui().LayoutNow();
        GameObject& screen = Get(screenPath);
        for (const std::string& control : kHomeControls) {
            if (!Shown(control)) continue;
            auto drawn = ui().DrawnAt(Centre(control));
            bool homeOnTop = false;
            for (engine::Graphic* g : drawn) {
                if (Under(g->gameObject(), screen)) break;
                if (Under(g->gameObject(), Get(control))) homeOnTop = true;
            }
            EXPECT_FALSE(homeOnTop) << control << " is drawn above " << screenPath << " (top: " << TopAt(Centre(control)) << ")";
        }
    }
    void Tap(Vector2 p) {
        runtime.input().SetPointer(true, p);
        runtime.Tick();
        runtime.input().SetPointer(false, p);
        runtime.Tick();
    }
    void Tap(const std::string& path) { Tap(Centre(path)); }
    // PLAY leads through the opponent search (2 or 3 s) to the run.
    void ExpectSearchThenRun() {
        EXPECT_TRUE(Shown("OpponentScreens/Search"));
        Run(3.6f);
        EXPECT_EQ(gm().gameState, GameManager::GameState::Running);
    }
};

}  // namespace

TEST_F(HudScreens, HomeShowsItsControlsAndPlayStartsTheRun) {
    Start();
    Picture("hud_home");
    for (const char* path : {"PlayPanel/PlayButton", "HUD/LevelCaption", "HUD/Home/ShopButton", "HUD/TopBar/CoinCounter"})
        EXPECT_TRUE(Under(ui().DrawnAt(Centre(path)).front()->gameObject(), Get(path))) << path << " is hidden by " << TopAt(Centre(path));
    EXPECT_FALSE(Shown("HUD/LevelComplete"));
    EXPECT_FALSE(Shown("HUD/GameOver"));
    Tap("PlayPanel/PlayButton");
    ExpectSearchThenRun();
}

TEST_F(HudScreens, PowersAndTheUpgradePopupAreAboveTheHomeAndKeepItsTouches) {
    Start();
    PowerUpgradeManager::instance->UpdateSoulCount(100);
    Tap("PowerScreens/Canvas/Home/PowerButton");
    Run(0.5f);
    ASSERT_TRUE(Shown("PowerScreens/Canvas/Home/PowerMenu"));
    Picture("hud_powers");
    ExpectHomeCoveredBy("PowerScreens/Canvas/Home/PowerMenu");
    const Vector2 play = Centre("PlayPanel/PlayButton");
    Tap(play);  // where PLAY sits under the screen
    EXPECT_EQ(gm().gameState, GameManager::GameState::HomeScreen);
    EXPECT_TRUE(Shown("PowerScreens/Canvas/Home/PowerMenu"));

    // Buying a level opens the popup over the menu; its OK and its lines are on top.
    const std::string card = "PowerScreens/Canvas/Home/PowerMenu/Cards/Card0";
    if (!Shown(card + "/UpgradePanel")) Tap(card + "/Unlocked");
    Run(0.5f);
    Tap("PowerScreens/Canvas/Home/PowerMenu/Cards/Card0/UpgradePanel/Purchase/SoulButton");
    Run(1.5f);
    ASSERT_TRUE(Shown("PowerScreens/Canvas/UpgradePopup"));
    Picture("hud_upgrade_popup");
    ExpectHomeCoveredBy("PowerScreens/Canvas/UpgradePopup");
    for (const char* part : {"Window/OkButton", "Window/Info/Enemies", "Window/Name"}) {
        const std::string path = std::string("PowerScreens/Canvas/UpgradePopup/") + part;
        EXPECT_TRUE(Under(ui().DrawnAt(Centre(path)).front()->gameObject(), Get("PowerScreens/Canvas/UpgradePopup")))
            << path << " is under " << TopAt(Centre(path));
    }
    Tap(play);
    EXPECT_EQ(gm().gameState, GameManager::GameState::HomeScreen);
    Tap("PowerScreens/Canvas/UpgradePopup/Window/OkButton");
    Run(0.6f);
    EXPECT_FALSE(Shown("PowerScreens/Canvas/UpgradePopup"));
    Tap("PowerScreens/Canvas/Home/PowerMenu/CloseButton");
    Run(0.6f);
    EXPECT_FALSE(Shown("PowerScreens/Canvas/Home/PowerMenu"));
    Tap(play);
    ExpectSearchThenRun();
}

TEST_F(HudScreens, SkinsHidesTheHomeControlsAndClosesBackToThem) {
    Start();
    const Vector2 play = Centre("PlayPanel/PlayButton"), tab = Centre("HUD/Home/WeaponTabs/TapTab");
    Tap("HUD/Home/ShopButton");
    Run(0.6f);
    ASSERT_TRUE(Shown("SkinShop/Shop"));
    Picture("hud_skins");
    ExpectHomeCoveredBy("SkinShop/Shop");
    EXPECT_EQ(ui().Raycast(tab), nullptr) << TopAt(tab);  // the tabs beside it are switched off
    Tap(tab);
    EXPECT_FALSE(Shown("HUD/WeaponSelectionPanel"));
    Tap(play);
    EXPECT_EQ(gm().gameState, GameManager::GameState::HomeScreen);
    Tap("SkinShop/Shop/CloseButton");
    Run(0.7f);
    EXPECT_FALSE(Shown("SkinShop/Shop"));
    Tap(play);
    ExpectSearchThenRun();
}

// Coming home with the souls for the next skill: the skill list opens by itself over the home,
// keeps its touches, and PLAY is back once the skill is bought and the list closed.
TEST_F(HudScreens, AffordableSkillOpensTheSkillListAtHome) {
    Start();
    EXPECT_FALSE(Shown("PowerScreens/Canvas/Home/SkillList"));
    const int price = 100;  // the first entry
    PowerUpgradeManager::instance->UpdateSoulCount(price + 20);
    runtime.LoadSceneNow(0);
    Run(0.5f);
    const std::string list = "PowerScreens/Canvas/Home/SkillList";
    ASSERT_TRUE(Shown(list));
    Picture("hud_skill_list");
    ExpectHomeCoveredBy(list);
    const Vector2 play = Centre("PlayPanel/PlayButton");
    Tap(play);
    EXPECT_EQ(gm().gameState, GameManager::GameState::HomeScreen);

    GameObject* buy = nullptr;
    for (engine::Transform* row : Get(list + "/Viewport/Content").transform().children())
        if (engine::Transform* b = row->Find("Controls/Buy"); b && b->gameObject().activeInHierarchy()) buy = &b->gameObject();
    ASSERT_NE(buy, nullptr);
    auto* rt = buy->GetComponent<engine::RectTransform>();
    Vector2 at{0, 0};
    ASSERT_TRUE(ui().LocalPointToScreenPoint(buy->transform(), rt->rect().center(), at));
    Tap(at);
    Run(1.5f);
    EXPECT_EQ(PowerUpgradeManager::instance->soulCount, 20);
    EXPECT_EQ(PowerUpgradeManager::instance->tapPowerData[0], 2);
    Tap("PowerScreens/Canvas/UpgradePopup/Window/OkButton");
    Run(0.6f);
    Tap(list + "/CloseButton");
    Run(1.0f);
    EXPECT_FALSE(Shown(list));
    EXPECT_TRUE(Shown("PlayPanel/PlayButton"));
    Tap(play);
    ExpectSearchThenRun();
}

// Past the third unlock the home gains the power-selection button: it sits clear of POWERS and
// opens the panel with every unlocked power shown and only the others locked.
TEST_F(HudScreens, PowerSelectionShowsTheUnlockedPowersAndLeavesPowersReachable) {
    Start();
    gm().controlUnlockNumber = 5;
    UIManager::instance->SetMergedPowerVersion();
    Run(0.2f);
    const std::string merge = "HUD/Home/MergePowerSelectionButton", powers = "PowerScreens/Canvas/Home/PowerButton";
    ASSERT_TRUE(Shown(merge));
    EXPECT_TRUE(Under(ui().DrawnAt(Centre(powers)).front()->gameObject(), Get(powers))) << TopAt(Centre(powers));
    Tap(merge);
    Run(0.3f);
    ASSERT_TRUE(Shown("HUD/PowerSelectionPanel"));
    Picture("hud_power_selection");
    for (int i = 0; i < 8; ++i) {
        const std::string slot = "HUD/PowerSelectionPanel/Slot" + std::to_string(i);
        EXPECT_EQ(Shown(slot + "/Lock"), i >= 5) << slot;
        EXPECT_EQ(Shown(slot + "/Icon"), i < 5) << slot;
    }
}

// The home screen after a new swipe weapon: the panel opens by itself on the swipe page.
TEST_F(HudScreens, NewWeaponPanelShowsTheChoiceAndPlayStartsAfterClosingIt) {
    Start();
    gm().controlUnlockNumber = 3;
    gm().swipeUnlockIndex = {1, 0};
    runtime.system<engine::PlayerPrefs>().SetInt("NewSwipeUnlock", 0);
    runtime.system<engine::PlayerPrefs>().SetInt("Swipe", 1);
    UIManager::instance->SetMergedPowerVersion();
    Run(0.6f);
    ASSERT_TRUE(Shown("HUD/WeaponSelectionPanel/SwipePanel"));
    EXPECT_TRUE(Shown("HUD/WeaponSelectionPanel/SwipePanel/Preview/Model0"));  // the chosen knife
    Picture("hud_weapon_panel");
    ExpectHomeCoveredBy("HUD/WeaponSelectionPanel");
    const Vector2 play = Centre("PlayPanel/PlayButton");

    Tap("HUD/WeaponSelectionPanel/SwipePanel/Weapon0/Button");
    EXPECT_EQ(runtime.system<engine::PlayerPrefs>().GetInt("Swipe", 0), 1);
    Tap("HUD/WeaponSelectionPanel/CloseButton");
    Run(0.7f);
    EXPECT_FALSE(Shown("HUD/WeaponSelectionPanel"));
    Tap(play);
    ExpectSearchThenRun();
    EXPECT_FALSE(Shown("HUD/WeaponSelectionPanel"));
}

// The level end: the panel is above everything, and its rewards are paid once, whichever
// buttons are pressed in whichever order.
class LevelEndRewards : public HudScreens {
protected:
    int souls0 = 0, coins0 = 0;
    static constexpr const char* kPanel = "HUD/LevelComplete/SoulsAndGemsPanel";

    void FinishLevelWithSouls(int souls) {
        Start();
        Tap("PlayPanel/PlayButton");
        Run(0.5f);
        souls0 = PowerUpgradeManager::instance->soulCount;
        coins0 = gm().coinCount;
        gm().UpdateSoulCount(souls);
        gm().ForceLc();
        for (int i = 0; i < 120 * 8 && !Shown(std::string(kPanel) + "/CollectButton"); ++i) runtime.Tick();
        ASSERT_TRUE(Shown(kPanel));
        Run(0.5f);
    }
    // Until the next scene's first frames (every flight has arrived), at most 10 s.
    void RunToRestart() {
        const GameManager* ended = GameManager::instance.get();
        for (int i = 0; i < 120 * 10 && GameManager::instance.get() == ended; ++i) runtime.Tick();
        ASSERT_NE(GameManager::instance.get(), ended) << "no restart after the rewards";
        Run(0.2f);
    }
    int Souls() { return PowerUpgradeManager::instance->soulCount - souls0; }
    int Coins() { return gm().coinCount - coins0; }
};

TEST_F(LevelEndRewards, CollectPaysTheSoulsAndTheGemsOnce) {
    FinishLevelWithSouls(5);
    Picture("hud_level_complete");
    ExpectHomeCoveredBy("HUD/LevelComplete");
    const int gems = gm().currentLevelGemCount;
    const Vector2 collect = Centre(std::string(kPanel) + "/CollectButton");
    const Vector2 triple = Centre(std::string(kPanel) + "/SoulReward/Button");
    auto* sound = runtime.system<engine::AudioSystem>().nullDevice();
    const int searching = sound ? sound->Count("searchingSound") : 0, clicks = sound ? sound->Count("buttonClickSound") : 0;
    Tap(collect);
    EXPECT_EQ(Coins(), gems);
    EXPECT_FALSE(Shown(std::string(kPanel) + "/CollectButton"));
    EXPECT_FALSE(Shown(std::string(kPanel) + "/SoulReward"));
    Tap(collect);  // pressed again where it was: nothing more
    Run(0.6f);
    Picture("hud_rewards");
    if (sound) {  // COLLECT clicks, and the reward flights are heard as they set off
        EXPECT_EQ(sound->Count("buttonClickSound"), clicks + 1);
        EXPECT_GT(sound->Count("searchingSound"), searching);
    }
    RunToRestart();
    EXPECT_EQ(Souls(), 5);
    EXPECT_EQ(Coins(), gems);
    (void)triple;
}

// Reward 0 is what a completed rewarded ad behind the x3 button grants.
class TripleSouls : public LevelEndRewards, public ::testing::WithParamInterface<bool> {};

TEST_P(TripleSouls, PaysThreeTimesTheSoulsAndTheGemsOnce) {
    FinishLevelWithSouls(5);
    const int gems = gm().currentLevelGemCount;
    const Vector2 collect = Centre(std::string(kPanel) + "/CollectButton");
    gm().GetReward(0);
    EXPECT_FALSE(Shown(std::string(kPanel) + "/CollectButton"));
    if (GetParam()) Tap(collect);  // where COLLECT was
    RunToRestart();
    EXPECT_EQ(Souls(), 15);
    EXPECT_EQ(Coins(), gems);
}

INSTANTIATE_TEST_SUITE_P(ThenWaitOrCollect, TripleSouls, ::testing::Bool());

// Above level 7 a won level offers the rating panel over the level end: it is on top, keeps
// every touch until NOT NOW, and the level end then goes on.
TEST_F(LevelEndRewards, RatingPanelCoversTheLevelEndUntilNotNow) {
    Start();
    gm().levelNumber = 7;  // this win makes it level 8
    Tap("PlayPanel/PlayButton");
    Run(0.5f);
    gm().ForceLc();
    const std::string collect = std::string(kPanel) + "/CollectButton";
    for (int i = 0; i < 120 * 8 && !Shown(collect); ++i) runtime.Tick();
    Run(0.5f);
    const std::string rating = "LevelSystems/RateusManager/RateUsCanvas";
    ASSERT_TRUE(Shown(rating));
    Picture("hud_rating");
    const Vector2 at = Centre(collect);
    EXPECT_TRUE(Under(ui().DrawnAt(at).front()->gameObject(), Get(rating))) << TopAt(at);
    Tap(at);
    EXPECT_TRUE(Shown(collect)) << "COLLECT under the rating panel is not reached";
    Tap(rating + "/RatePanel/Box/RateNotNow");
    Run(0.3f);
    EXPECT_FALSE(Shown(rating));
    Tap(at);
    EXPECT_FALSE(Shown(collect));
}
