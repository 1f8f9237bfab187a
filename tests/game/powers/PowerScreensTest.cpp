// The shipped power screens (content/config/powers.json) placed in a level scene the way a level
// file places them, driven through their own buttons.

#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/platform/PlatformServices.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "game/presentation/AdManager.h"
#include "services/AdsManager.h"
#include "tests/services/FakeAdMediation.h"
#include "tests/support/PowersFixture.h"
#include "tests/support/ShippedContent.h"

using namespace powerstest;
using nlohmann::json;

namespace {

// Boots a private runtime whose scene is rebuilt from JSON by Load(). Members initialise in
// declaration order, so dir exists before the runtime options read dir.path, and file is filled
// before the constructor body takes the prefab from it. Destruction runs the other way round, so
// the runtime goes before its directory. The object must stay where it was built, because the
// registered scene loader keeps its this pointer.
class ShippedScreens {
public:
    static constexpr int kLevel = 1;

    TempDir dir;
    engine::Runtime runtime;
    json file = ShippedFile();

    ShippedScreens() : runtime(PowersWorld::Options(dir.path)) {
        runtime.log().SetEchoLevel(engine::Log::Level::Error);
        // Scene files name components by string, such as "PlayerControls", so the types have to be
        // registered before the first Load().
        RegisterGameTypes(runtime.types());
        runtime.prefabs().Define("PowerScreens", file["PowerScreens"]);
        // The loader calls LevelFile() afresh for each load, so a second Load() starts from the
        // same scene description and only what was saved carries over.
        runtime.sceneManager().Register(kLevel, "Home", [this](Scene& s) { engine::SceneFile::Load(s, LevelFile()); });
    }

    // Calling this again replaces the scene. Objects and components fetched earlier belong to the
    // old one, so tests copy plain values such as a price before reloading and look up pointers
    // again afterwards.
    void Load() {
        runtime.LoadSceneNow(kLevel);
        runtime.Tick();
    }
    void Run(float seconds) { testsupport::RunFor(runtime, seconds); }

    GameObject* Find(const std::string& path) { return testsupport::FindPath(runtime.activeScene(), path); }
    GameObject& Get(const std::string& path) { return testsupport::GetPath(runtime.activeScene(), path); }
    // Asks for activity in the hierarchy, so an object whose own flag is on still counts as not
    // shown while a parent is off. Tests that care about the object's own flag use activeSelf()
    // instead.
    bool Shown(const std::string& path) { return Get(path).activeInHierarchy(); }
    // The path must name an object that carries a Button, because the component is used without a
    // check. TextOf has the same rule for Text.
    void Press(const std::string& path) { Get(path).GetComponent<engine::Button>()->Press(); }
    std::string TextOf(const std::string& path) { return Get(path).GetComponent<engine::Text>()->text; }

    // Returns the texts and not a count, so that comparing with an empty vector prints the
    // offending messages when a test fails.
    std::vector<std::string> Problems() {
        std::vector<std::string> out;
        for (const auto& line : runtime.log().lines())
            if (line.level >= engine::Log::Level::Warning) out.push_back(line.text);
        return out;
    }

    // Goes through the singleton on each call, so after a reload it reaches the new scene's
    // manager. It may be used only once Load() has run.
    PowerUpgradeManager& powers() { return *PowerUpgradeManager::instance; }

private:
    // The rest of a level scene: the game manager (pointing into the screens), the player and
    // the HUD with its sound.
    json LevelFile() const {
        json tutorials = json::array();
        // These inactive children exist so that the eight tutorialList references below have
        // something to point at; their names must match those paths.
        for (int i = 0; i < 8; ++i) tutorials.push_back({{"name", "Tutorial" + std::to_string(i)}, {"active", false}});
        // References between objects start at an object's id, here "powerScreens" or "player",
        // while the paths used by the tests start at its name, "PowerScreens". The unlock lists
        // are indexed by a power's subIndex within its control type: tap {1, 1, 0} unlocks Pin and
        // Knuckle but not Scissor, and swipe {1, 0} unlocks Knife but leaves Hammer locked, which
        // the tests below depend on.
        return {{"objects",
                 {{{"prefab", "PowerScreens"}, {"id", "powerScreens"}},
                  {{"name", "Player"},
                   {"id", "player"},
                   {"components",
                    {{{"type", "PlayerControls"},
                      {"tutorialList", {"player/Tutorial0", "player/Tutorial1", "player/Tutorial2", "player/Tutorial3",
                                        "player/Tutorial4", "player/Tutorial5", "player/Tutorial6", "player/Tutorial7"}}}}},
                   {"children", tutorials}},
                  {{"name", "GameManager"},
                   {"components",
                    {{{"type", "GameManager"},
                      {"powerOrderManager", "powerScreens/PowerOrderManager"},
                      {"skillTutorialFocusPanel", "powerScreens/Canvas/Home/SkillTutorialFocus"},
                      {"progressionAmount", file["GameManager"]["progressionAmount"]},
                      {"controlUnlockNumber", 4},
                      {"tapUnlockIndex", {1, 1, 0}},
                      {"holdUnlokIndex", {1, 0, 0}},
                      {"swipeUnlockIndex", {1, 0}}}}}},
                  {{"name", "UI"}, {"components", {{{"type", "UIManager"}}}}},
                  {{"name", "Sound"},
                   {"components", {{{"type", "AudioSource"}, {"playOnAwake", false}}, {{"type", "SoundManager"}}}}}}}};
    }
};

// Constants in one file are initialised from top to bottom, so kHome has to stay above the paths
// that are built from it.
const std::string kHome = "PowerScreens/Canvas/Home";
const std::string kMenu = kHome + "/PowerMenu";
const std::string kCard0 = kMenu + "/Cards/Card0";
const std::string kPopup = "PowerScreens/Canvas/UpgradePopup";
const std::string kSkill = kHome + "/SkillList";

}  // namespace

TEST(PowerScreens, LoadIntoALevelSceneWithSlotsCardsAndAClimbingSkillList) {
    ShippedScreens w;
    w.Load();
    EXPECT_EQ(w.Problems(), std::vector<std::string>{});
    // Asserted and not merely expected, because the lines below go through these singletons and a
    // null one would crash the whole run.
    ASSERT_TRUE(PowerUpgradeManager::instance && InLevelPowerSelection::instance && PowerOrderManager::instance);
    EXPECT_EQ(w.powers().powerUpgradeCards.size(), 8u);
    for (auto& card : w.powers().powerUpgradeCards) ASSERT_TRUE(card);

    // A new player carries Pin in slot 0; the empty slots are hidden.
    EXPECT_TRUE(w.Get(kMenu + "/Slots/Slot0/Icons/Icon0").activeSelf());
    // activeSelf() reads the slot's own flag, so the answer does not depend on whether the menu or
    // the in-level panel around it is open.
    EXPECT_FALSE(w.Get(kMenu + "/Slots/Slot1").activeSelf());
    EXPECT_FALSE(w.Get("PowerScreens/Canvas/InLevelPowerPanel/Slot2").activeSelf());

    // One row per entry, each one row spacing above the one before.
    auto* list = w.Get(kSkill).GetComponent<UpgradeUIManager>();
    // Equal sizes are required before the loop, which takes one row for each entry. Row 0 gives
    // the base height, so row 2 must sit at first + 2 * kRowSpacing.
    ASSERT_EQ(list->allButtonInfos.size(), list->powerInformations.size());
    const float first = list->allButtonInfos[0]->gameObject().GetComponent<engine::RectTransform>()->anchoredPosition().y;
    for (size_t i = 0; i < list->allButtonInfos.size(); ++i) {
        auto& row = *list->allButtonInfos[i];
        // Compares addresses, so the row must hang under this very Content object and not under
        // another one of the same name.
        EXPECT_EQ(&row.transform().parent()->gameObject(), &w.Get(kSkill + "/Viewport/Content"));
        EXPECT_FLOAT_EQ(row.gameObject().GetComponent<engine::RectTransform>()->anchoredPosition().y,
                        first + UpgradeUIManager::kRowSpacing * static_cast<float>(i));
    }
}

TEST(PowerScreens, PowerButtonOpensTheSlotCardWhoseSoulButtonBuysALevel) {
    ShippedScreens w;
    w.Load();
    const int price = w.powers().GetPowerCost(0);
    // The balance is exactly the price: this tests the lowest affordable amount and makes the
    // purchase end at 0 souls.
    w.powers().UpdateSoulCount(price);
    // The badge is worked out by this check, so it is run by hand after the balance changes.
    w.powers().CheckUpgradeIndicators();
    EXPECT_TRUE(w.Shown(kHome + "/PowerButton/Badge"));

    w.Press(kHome + "/PowerButton");
    w.Run(0.3f);
    ASSERT_TRUE(w.Shown(kMenu));
    EXPECT_TRUE(w.Shown(kCard0 + "/UpgradePanel"));  // the card of slot 0
    EXPECT_FALSE(w.Shown(kMenu + "/Cards/Card3/UpgradePanel"));
    EXPECT_EQ(w.TextOf(kCard0 + "/UpgradePanel/Purchase/SoulButton/Cost"), std::to_string(price));
    EXPECT_FALSE(w.Shown(kMenu + "/Cards/Card5/Unlocked"));  // Hammer is locked
    EXPECT_TRUE(w.Shown(kMenu + "/Cards/Card5/Lock"));

    w.Press(kCard0 + "/UpgradePanel/Purchase/SoulButton");
    EXPECT_EQ(w.powers().GetPowerLevel(0), 2);
    EXPECT_EQ(w.powers().soulCount, 0);
    EXPECT_EQ(w.TextOf(kCard0 + "/Unlocked/Level"), "LVL 2");
    EXPECT_EQ(w.TextOf(kMenu + "/Souls/Count"), "0");

    // The popup turns the old level into the new one through its own clip, and its button closes it.
    ASSERT_TRUE(w.Shown(kPopup));
    // The popup writes the level without a space, "LVL1", while the card writes "LVL 2", so the
    // two texts can't share one expected string.
    EXPECT_EQ(w.TextOf(kPopup + "/Window/Info/Level"), "LVL1");
    w.Run(1.5f);
    EXPECT_EQ(w.TextOf(kPopup + "/Window/Info/Level"), "<color=green>LVL2</color>");
    w.Press(kPopup + "/Window/OkButton");
    w.Run(0.05f);
    EXPECT_FALSE(w.Shown(kPopup));

    // Tapping the open card closes it; the menu's own button closes the menu.
    w.Press(kCard0 + "/Unlocked");
    // The panel leaves through an animation, so time has to pass before it counts as hidden.
    w.Run(0.3f);
    EXPECT_FALSE(w.Shown(kCard0 + "/UpgradePanel"));
    w.Press(kMenu + "/CloseButton");
    w.Run(0.05f);
    EXPECT_FALSE(w.Shown(kMenu));
    EXPECT_EQ(w.Problems(), std::vector<std::string>{});
}

TEST(PowerScreens, SkillListStaysUntilItsAffordableFirstEntryIsBought) {
    ShippedScreens w;
    w.Load();
    // With no souls and no entry taken yet, the home offers no button to the skill list.
    EXPECT_FALSE(w.Shown(kHome + "/SkillButton"));
    const int price = w.Get(kSkill).GetComponent<UpgradeUIManager>()->powerInformations[0].powerCost;
    // Changing the balance also saves it, which is how the souls reach the scene created by the
    // next Load().
    w.powers().UpdateSoulCount(price);

    // The next home screen opens the skill list by itself, with nothing of the home over it.
    w.Load();
    w.Run(0.2f);
    ASSERT_TRUE(w.Shown(kSkill));
    EXPECT_FALSE(w.Shown(kHome + "/SkillButton"));
    EXPECT_FALSE(w.Shown(kHome + "/SkillTutorialFocus"));
    auto* list = w.Get(kSkill).GetComponent<UpgradeUIManager>();

    // This press is refused: the first entry is untaken and the souls cover it. The same press
    // works further down, once the purchase has used the souls up and taken the entry.
    w.Press(kSkill + "/CloseButton");
    EXPECT_TRUE(w.Shown(kSkill));
    auto& row = list->allButtonInfos[0]->gameObject();
    // Rows are created while the scene runs, so the path is put together from the row's actual
    // name.
    const std::string rowPath = kSkill + "/Viewport/Content/" + row.name();
    w.Press(rowPath + "/Controls/Buy");
    EXPECT_EQ(w.powers().GetPowerLevel(0), 2);
    EXPECT_EQ(w.powers().soulCount, 0);

    w.Press(kSkill + "/CloseButton");
    EXPECT_FALSE(w.Shown(kSkill));
    EXPECT_EQ(w.Problems(), std::vector<std::string>{});
}

TEST(PowerScreens, InPlaySlotButtonsSwitchThePower) {
    ShippedScreens w;
    w.Load();
    // The choice is saved here and the following Load() builds a new scene, so the slot seen in
    // play comes from the saved selection.
    InLevelPowerSelection::instance->UpdateSlotPowerAndSave(1);  // HoldBodyPart into slot 1
    w.Load();
    GameManager::instance->StartTheGame();
    ASSERT_TRUE(w.Shown("PowerScreens/Canvas/InLevelPowerPanel/Slot1"));
    auto* player = PlayerControls::instance.get();
    EXPECT_EQ(player->holdControlType, PlayerControls::HoldControlType::HoldBodyPart);

    // Slot 0 still holds Pin, a tap power, so the player's control must become Tap and the frame
    // must mark slot 0 alone.
    w.Press("PowerScreens/Canvas/InLevelPowerPanel/Slot0");
    EXPECT_EQ(player->playerSelectedControl, PlayerControls::PlayerControlStat::Tap);
    EXPECT_EQ(InLevelPowerSelection::instance->selectedSlot, 0);
    EXPECT_TRUE(w.Get("PowerScreens/Canvas/InLevelPowerPanel/Slot0/Frame").activeSelf());
    EXPECT_FALSE(w.Get("PowerScreens/Canvas/InLevelPowerPanel/Slot1/Frame").activeSelf());
}

// Pictures of the home power menu and the skill list under a real GL context (Xvfb), kept out
// of the repository under build/screenshots/. They are for looking at.
TEST(PowerScreens, PicturesOfTheMenuAndTheSkillList) {
    // Each missing requirement (display, window, GL) skips the test instead of failing it, so
    // machines without graphics still pass. The window is opened before the renderer is switched
    // to GL.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    ShippedScreens w;
    engine::WindowOptions options;
    options.width = 540;
    options.height = 960;
    options.hidden = true;
    options.vsync = false;
    if (!w.runtime.system<engine::Window>().Open(options)) GTEST_SKIP() << w.runtime.system<engine::Window>().error();
    std::string error;
    if (!w.runtime.system<engine::RenderSystem>().UseGl(&error)) GTEST_SKIP() << error;
    const auto shots = std::filesystem::path(VOODORIA_SOURCE_DIR) / "build" / "screenshots";
    std::filesystem::create_directories(shots);

    w.Load();
    w.powers().UpdateSoulCount(130);
    w.Press(kHome + "/PowerButton");
    w.Run(0.4f);
    // Only the writing of the picture is asserted; its content is compared with nothing.
    ASSERT_TRUE(w.runtime.system<engine::RenderSystem>().Screenshot(shots / "power_menu.png", &error)) << error;

    w.Press(kCard0 + "/UpgradePanel/Purchase/SoulButton");
    w.Run(1.5f);
    ASSERT_TRUE(w.runtime.system<engine::RenderSystem>().Screenshot(shots / "power_popup.png", &error)) << error;

    w.Press(kPopup + "/Window/OkButton");
    w.Press(kMenu + "/CloseButton");
    w.powers().UpdateSoulCount(60);
    // Opens the skill list without a button press, provided the next entry is unlocked and the
    // souls cover it.
    w.powers().CheckForNewUnlock();
    w.Run(3.0f);
    ASSERT_TRUE(w.runtime.system<engine::RenderSystem>().Screenshot(shots / "skill_list.png", &error)) << error;
}

// The grab video button on the powers screen: a watched ad raises the grab level by one and
// flashes the hand; an ad closed early grants nothing.
TEST(PowerScreens, TheGrabVideoButtonRaisesTheGrabLevelOnlyForAWatchedAd) {
    ShippedScreens w;
    auto fake = std::make_unique<servicestest::FakeAdMediation>();
    // Ownership moves into PlatformServices on the next line, so this raw pointer is kept to steer
    // the fake afterwards. It must not be used once the services let go of the fake.
    servicestest::FakeAdMediation* ads = fake.get();
    w.runtime.system<engine::PlatformServices>().SetAds(std::move(fake));
    // Both managers live in the persistent scene, so the scene change in Load() does not remove
    // them.
    w.runtime.persistentScene().CreateGameObject("AdsManager").AddComponent<AdsManager>();
    w.runtime.persistentScene().CreateGameObject("AdManager").AddComponent<AdManager>();
    w.Load();
    w.Press(kHome + "/PowerButton");
    w.Run(0.4f);
    const std::string video = kMenu + "/HoldVideo";
    ASSERT_TRUE(w.Shown(video)) << "grab is unlocked here";
    EXPECT_EQ(w.TextOf(video + "/Level"), "x1");

    w.Press(video);
    w.Run(0.1f);
    ASSERT_TRUE(ads->visible);
    // False stands for an ad closed early. The level is checked after a short run, so a late
    // reward would be noticed too.
    ads->Finish(false);
    w.Run(0.1f);
    EXPECT_EQ(w.powers().holdPowerData[0], 1);

    w.Press(video);
    w.Run(0.1f);
    ads->Finish(true);
    // Kept short because the hand only flashes: it must be visible after 0.05 s and gone after a
    // further 0.3 s.
    w.Run(0.05f);
    EXPECT_EQ(w.powers().holdPowerData[0], 2);
    EXPECT_EQ(w.TextOf(video + "/Level"), "x2");
    EXPECT_TRUE(w.Shown(video + "/Hand"));
    w.Run(0.3f);
    EXPECT_FALSE(w.Shown(video + "/Hand"));
    EXPECT_EQ(w.Problems(), std::vector<std::string>{});
}
