#include <gtest/gtest.h>

#include <optional>

#include "tests/game/flow/FlowFixture.h"

using namespace flowtest;

namespace {

// A boot scene whose order sends position 1 to scene 5, position 40 to scene 6, the rest to 7.
struct LoaderWorld {
    TempDir dir;
    engine::Runtime runtime{FlowWorld::Options(dir.path)};
    explicit LoaderWorld(int orderLength = LevelLoader::kLevelCount + 1) {
        runtime.log().SetEchoLevel(engine::Log::Level::Silent);
        runtime.sceneManager().Register(0, "Boot", [orderLength](engine::Scene& s) {
            auto& loader = Make(s, "LevelLoader").AddComponent<LevelLoader>();
            loader.finalLevelOrder.assign(orderLength, 7);
            if (orderLength > 1) loader.finalLevelOrder[1] = 5;
            if (orderLength > 40) loader.finalLevelOrder[40] = 6;
        });
        for (int i : {5, 6, 7}) runtime.sceneManager().Register(i, "Level", [](engine::Scene&) {});
    }
    engine::PlayerPrefs& prefs() { return runtime.system<engine::PlayerPrefs>(); }
    int Boot() {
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "missing");
        LoaderWorld w;
        if (c.stored) w.prefs().SetInt("sceneNumber", *c.stored);
        EXPECT_EQ(w.Boot(), c.expectedScene);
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
    EXPECT_EQ(w.prefs().GetInt("sceneNumber"), 41);
    l.gm->RestartAfterTransition(0, false);
    w.Run(0.6f);
    EXPECT_EQ(w.prefs().GetInt("sceneNumber"), 1);
    EXPECT_EQ(w.Current().gm->levelNumber, 41);
}

TEST(LevelLoader, AShortOrderIsReportedAndNothingIsLoaded) {
    LoaderWorld w(12);
    w.prefs().SetInt("sceneNumber", 20);
    EXPECT_EQ(w.Boot(), 0);
    EXPECT_TRUE(w.runtime.log().Contains("finalLevelOrder has no entry for position 20"));
    EXPECT_EQ(w.prefs().GetInt("sceneNumber"), 20);
}
