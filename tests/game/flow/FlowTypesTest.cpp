/*
 * Loads a level scene from JSON text and reads the result back through the managers' static
 * instances. It covers plain numbers, lists, nested structs, enums given as numbers, sounds given
 * by name and links between objects given by id. The types must be registered with the runtime
 * before the scene is loaded, since the text names its components by type.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneFile.h"
#include "game/flow/FlowTypes.h"
#include "game/flow/SplineManager.h"
#include "game/powers/PowerTypes.h"
#include "game/presentation/PresentationTypes.h"
#include "tests/support/FlowFixture.h"

using namespace flowtest;

// A level scene written as data configures the managers through their field lists.
TEST(FlowTypes, SceneFilesConfigureTheManagers) {
    TempDir dir;
    engine::Runtime runtime(FlowWorld::Options(dir.path));
    runtime.log().SetEchoLevel(engine::Log::Level::Silent);
    RegisterFlowTypes(runtime.types());
    RegisterPowerTypes(runtime.types());
    RegisterPresentationTypes(runtime.types());
    const auto scene = nlohmann::json::parse(R"({
      "name": "Level",
      "objects": [
        {"name": "Order", "id": "order", "components": [{"type": "PowerOrderManager",
           "staticPowerOrder": [{"powerName": "Pin", "allPowerIndex": 0, "subIndex": 0, "powerType": 1},
                                {"powerName": "HoldBodyPart", "allPowerIndex": 1, "subIndex": 0, "powerType": 2}]}]},
        {"name": "Panel", "id": "panel", "active": false},
        {"name": "GameManager", "components": [{"type": "GameManager",
           "levelNumber": 7, "controlUnlockNumber": 1, "progressionAmount": [25, 50],
           "tapUnlockIndex": [1, 0, 0], "powerOrderManager": "order", "UnlockPanel": "panel",
           "newPowerDatas": [{"newPowerData": [0, 1, 0]}, {"newPowerData": [1, 0, 0]}, {"newPowerData": [0, 0]}]}]},
        {"name": "Route", "components": [{"type": "SplineManager", "followAtStart": false}]},
        {"name": "UI", "components": [{"type": "UIManager", "levelType": 1}]},
        {"name": "Sound", "components": [{"type": "SoundManager", "tingSound": "tingSound",
           "pinStabSounds": ["pinStabSounds/0", "pinStabSounds/1"]}]}
      ]})");
    engine::SceneFile::Load(runtime.activeScene(), scene);
    // No frame has run yet, so the instances and their fields must be ready as soon as Load
    // returns.
    GameManager& gm = *GameManager::instance;
    EXPECT_EQ(gm.levelNumber, 7);
    EXPECT_EQ(gm.progressionAmount, (std::vector<int>{25, 50}));
    // The scene sets staticPowerOrder, and its two entries must have reached currentPowerOrder by
    // now.
    EXPECT_EQ(gm.powerOrderManager->currentPowerOrder.size(), 2u);
    // The second entry gives powerType 2, which must arrive as the enum value Hold.
    EXPECT_EQ(gm.powerOrderManager->currentPowerOrder[1].powerType, PlayerControls::PlayerControlStat::Hold);
    // The link is written as the id "panel" and must resolve although that object starts inactive.
    EXPECT_EQ(gm.UnlockPanel->name(), "Panel");
    ASSERT_EQ(gm.newPowerDatas.size(), 3u);
    EXPECT_EQ(*gm.newPowerDatas[0].newPowerData, (std::vector<int>{0, 1, 0}));
    EXPECT_FALSE(SplineManager::instance->followAtStart);
    // A levelType of 1 in the scene text is the Bonus level.
    EXPECT_EQ(UIManager::instance->levelType, UIManager::LevelType::Bonus);
    EXPECT_EQ(SoundManager::instance->tingSound.name(), "tingSound");
    EXPECT_EQ(SoundManager::instance->pinStabSounds.size(), 2u);
}
