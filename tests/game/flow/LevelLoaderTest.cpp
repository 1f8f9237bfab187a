/*
 * Checks how the stored level position is turned into a scene through the loader's order list. A
 * small runtime with a boot scene and three empty levels gives control over that list, while the
 * test of the 40th level uses the full FlowWorld. Preferences have to be set before the boot,
 * because the loader reads the position there. An unusable list must end in a SceneFileError that
 * names the field.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/SceneFile.h"

#include "tests/support/FlowFixture.h"

using namespace flowtest;

namespace {

// A boot scene whose order sends position 1 to scene 5, position 40 to scene 6, the rest to 7.
struct LoaderWorld {
    TempDir dir;
    engine::Runtime runtime{FlowWorld::Options(dir.path)};
    // Optionally with entry `position` of the order set to `value`.
    explicit LoaderWorld(int orderLength = LevelLoader::kLevelCount + 1, int position = 0, int value = 0) {
        runtime.log().SetEchoLevel(engine::Log::Level::Silent);
        runtime.sceneManager().Register(0, "Boot", [=](engine::Scene& s) {
            auto& loader = Make(s, "LevelLoader").AddComponent<LevelLoader>();
            loader.finalLevelOrder.assign(orderLength, 7);
            if (orderLength > 1) loader.finalLevelOrder[1] = 5;
            if (orderLength > 40) loader.finalLevelOrder[40] = 6;
            if (position > 0) loader.finalLevelOrder[position] = value;
        });
        for (int i : {5, 6, 7}) runtime.sceneManager().Register(i, "Level", [](engine::Scene&) {});
    }
    engine::PlayerPrefs& prefs() { return runtime.system<engine::PlayerPrefs>(); }
    int Boot() {
        // The tick gives the loader's request time to take effect, so the index returned is that
        // of the level and not of the boot scene.
        runtime.LoadSceneNow(0);
        runtime.Tick();
        return runtime.activeScene().buildIndex();
    }
};

}  // namespace

TEST(LevelLoader, LoadsTheSceneOfTheStoredPositionAndWrapsAbove40) {
    struct Case {
        std::optional<int> stored;
        int expectedScene;
        int expectedKey;
    };
    const Case cases[] = {
        {std::nullopt, 5, 1},  // first start
        {1, 5, 1},
        {2, 7, 2},
        {40, 6, 40},
        {41, 5, 1},  // the first value that wraps
        {0, 5, 1},   // never written by the game: a damaged store starts over
    };
    // A new world for each case keeps a stored position from leaking into the next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "missing");
        LoaderWorld w;
        if (c.stored) w.prefs().SetInt("sceneNumber", *c.stored);
        EXPECT_EQ(w.Boot(), c.expectedScene);
        // The wrapped position is also written back: 41 loads scene 5 and leaves 1 in the store.
        EXPECT_EQ(w.prefs().GetInt("sceneNumber"), c.expectedKey);
        EXPECT_TRUE(w.prefs().HasKey("canGiveBonusReward"));
    }
}

TEST(LevelLoader, WinningPosition40WrapsToThe1stLevelWhileTheLevelCounterGrows) {
    FlowWorld w;
    w.prefs().SetInt("sceneNumber", 40);
    Level l = w.Boot();
    l.gm->levelNumber = 40;
    l.gm->ForceLc();
    // Winning only counts up to 41. The wrap to 1 happens on the next pass through the boot scene,
    // and levelNumber keeps its 41.
    EXPECT_EQ(w.prefs().GetInt("sceneNumber"), 41);
    l.gm->RestartAfterTransition(0, false);
    w.Run(0.6f);
    EXPECT_EQ(w.prefs().GetInt("sceneNumber"), 1);
    EXPECT_EQ(w.Current().gm->levelNumber, 41);
}

TEST(LevelLoader, ABrokenOrderStopsTheGameAsAContentError) {
    struct Case {
        const char* name;
        int length;
        int position;
        int value;
        const char* says;
    };
    // Scene 0 is the boot scene itself and 99 is registered nowhere, so neither can be a level.
    const Case cases[] = {
        {"empty", 0, 0, 0, "has 0 entries"},
        {"short", 12, 0, 0, "has 12 entries"},
        {"negative", LevelLoader::kLevelCount + 1, 3, -2, "entry 3 is -2"},
        {"the boot scene", LevelLoader::kLevelCount + 1, 40, 0, "entry 40 is 0"},
        {"past the scenes", LevelLoader::kLevelCount + 1, 17, 99, "entry 17 is 99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoaderWorld w(c.length, c.position, c.value);
        try {
            w.Boot();
            ADD_FAILURE() << "accepted";
        } catch (const engine::SceneFileError& e) {
            EXPECT_NE(std::string(e.what()).find("LevelLoader.finalLevelOrder"), std::string::npos) << e.what();
            // The message must give the entry and its value, so that the content can be corrected
            // from the log.
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}
