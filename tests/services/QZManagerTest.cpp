/*
 * Checks how QZManager turns game starts, game ends and launches into stored counts and events,
 * and how ADataManager stores values under them. Calls on the manager update the data store and
 * send events to analytics and attribution, which the tests count with Events(). The same level or
 * launch can come up again, so several tests repeat a call to prove that it is counted or reported
 * once.
 */
#include <gtest/gtest.h>

#include "tests/services/ServicesWorld.h"

using servicestest::ServicesWorld;

TEST(QZManager, OneGameAtATimeIsReportedAndCounted) {
    ServicesWorld w;
    w.qz().OnGameFinished(true);  // no game in progress: ignored
    w.qz().OnGameStarted(2);
    w.qz().OnGameStarted(3);  // already in progress: ignored
    // The start of level 3 is ignored completely: it neither counts as a game nor replaces the
    // current level.
    EXPECT_EQ(w.data().GetPlayerGameCount(), 1);
    EXPECT_EQ(w.qz().currentLevel, 2);
    w.qz().OnGameFinished(false, 12.5f);
    w.qz().OnGameFinished(false);
    EXPECT_EQ(w.Events("game_start"), 1);
    EXPECT_EQ(w.Events("game_end"), 1);
    EXPECT_EQ(w.Events("qz_level_finished"), 1);
    // Both texts must be on the same line, so a score sent with some other event would not pass.
    bool scored = false;
    for (const auto& line : w.analytics->memoryLines())
        scored |= line.find("game_end") != std::string::npos && line.find("12.5") != std::string::npos;
    EXPECT_TRUE(scored) << "the score goes with the end";
}

TEST(QZManager, MilestonesAreSentOnceEver) {
    ServicesWorld w;
    // Level 7 is won twice but reported once. Level 8 is won too and still gives no event, because
    // not each level is a milestone.
    for (int i = 0; i < 2; ++i) {
        w.qz().OnGameStarted(7);
        w.qz().OnGameFinished(true);
    }
    w.qz().OnGameStarted(8);
    w.qz().OnGameFinished(true);
    w.qz().OnGameStarted(3);
    w.qz().OnGameFinished(false);  // a lost level reaches nothing
    EXPECT_EQ(w.Events("7_level_reached"), 1) << "attribution";
    EXPECT_EQ(w.Events("qz_7_level_reached"), 1) << "analytics";
    EXPECT_EQ(w.Events("qz_8_level_reached"), 0);
    EXPECT_EQ(w.Events("qz_3_level_reached"), 0);
    EXPECT_TRUE(w.data().WasEventSent("7_level_reached"));
}

TEST(QZManager, TheTwentiethLaunchIsReportedOnce) {
    // Starting adds one to the stored count, so these runs are launches 19, 20 and 21. Only the
    // exact match reports, not every launch from the twentieth on.
    for (int before : {18, 19, 20}) {
        SCOPED_TRACE(before);
        ServicesWorld w([&](engine::Runtime& r, servicestest::FakeAdMediation&) {
            r.system<engine::PlayerPrefs>().SetInt("QZ_PLAYER_LAUNCH_COUNT1", before);
        });
        EXPECT_EQ(w.qz().GetPlayerLaunchCount(), before + 1);
        EXPECT_EQ(w.Events("20_game_launch"), before == 19 ? 1 : 0);
        EXPECT_FALSE(w.qz().IsFirstTimeAppLaunched());
    }
    ServicesWorld first;
    EXPECT_TRUE(first.qz().IsFirstTimeAppLaunched());
    EXPECT_GT(first.data().GetTimestamp(), 1700000000) << "the first-run time is stored";
}

TEST(QZManager, ASecondEntryObjectRemovesItself) {
    ServicesWorld w;
    QZManager* first = QZManager::instance.get();
    auto& copy = w.runtime->activeScene().CreateGameObject("QZManager copy");
    copy.AddComponent<QZManager>();
    // The tick lets the copy notice the existing instance and leave the scene. Its distinct name
    // keeps the lookup from finding the first object.
    w.runtime->Tick();
    EXPECT_EQ(QZManager::instance.get(), first);
    EXPECT_EQ(w.runtime->activeScene().Find("QZManager copy"), nullptr);
}

TEST(ADataManager, KeysCarryTheVersionAndWrongTypesReadAsDefaults) {
    ServicesWorld w;
    ADataManager data = w.data().data();
    data.SetBool("FLAG", true);
    // Keys get a 1 appended and a bool is stored as an integer, so FLAG set to true is read back
    // raw as FLAG1 with the value 1.
    EXPECT_EQ(w.prefs().GetInt("FLAG1", -1), 1);
    w.prefs().SetString("COUNT1", "seven");
    // The stored text is not an integer, so the caller's fallback of 4 comes back. The cut-off
    // JSON below likewise reads as an empty object.
    EXPECT_EQ(data.GetInt("COUNT", 4), 4);
    w.prefs().SetString("MAP1", "[1,2");
    EXPECT_EQ(data.GetObject("MAP"), nlohmann::json::object());
    data.SetArray("LIST", nlohmann::json::array({1, 2}));
    EXPECT_EQ(data.GetArray("LIST"), nlohmann::json::array({1, 2}));
    // Written straight to the preferences without the version suffix, to show that DeleteAll is
    // not limited to the keys this class writes.
    w.prefs().SetInt("sceneNumber", 5);
    data.DeleteAll();
    EXPECT_FALSE(w.prefs().HasKey("sceneNumber")) << "the game's own keys go too";
}
