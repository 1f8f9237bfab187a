/*
 * Drives a follower along a short route, frame by frame, and checks its speed, position and path
 * changes from rest to level end. A world is described first, booted into a scene, and then
 * started through the game manager; until that start the follower stays still. Speed eases up to
 * 23, a jump burst lifts it for a while, and a stop zeroes it and hands control to the player.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/SplineFollower.h"
#include "engine/anim/SplinePath.h"
#include "game/enemies/EnemyWaveController.h"
#include "game/flow/SplineManager.h"
#include "tests/support/FlowFixture.h"

using namespace flowtest;

namespace {

// A route of straight 100-unit paths along +Z; each ends in a path-end trigger. An empty wave
// controller stands in for the enemies.
struct RouteWorld : FlowWorld {
    explicit RouteWorld(int paths, bool followAtStart = true) {
        // Captures by copy because the stored function outlives the constructor, whose parameters
        // would be gone if held by reference.
        config.extra = [=](engine::Scene& s) {
            auto& route = Make(s, "Route");
            auto& manager = Make(s, "SplineManager", &route).AddComponent<SplineManager>();
            manager.followAtStart = followAtStart;
            for (int i = 0; i < paths; ++i) {
                auto& path = Make(s, "Path" + std::to_string(i), &route).AddComponent<engine::SplinePath>();
                // Each path begins where the one before ends: path 0 runs from z 0 to 100, path 1
                // from 100 to 200.
                path.points = {{0, 0, 100.0f * i}, {0, 0, 100.0f * i + 50}, {0, 0, 100.0f * (i + 1)}};
                path.AddTrigger(1.0f, "end").onCross.calls.push_back({&manager.gameObject(), "", "SwitchSpline", {}});
                // Kept in travel order, since the tests read splines[0] as the start and
                // splines.back() as the finish.
                manager.splines.emplace_back(&path);
            }
            auto& follower = Make(s, "Follower").AddComponent<engine::SplineFollower>();
            s.FindObjectOfType<PlayerControls>(true)->playerSplineFolllower = &follower.transform();
            Make(s, "Waves").AddComponent<EnemyWaveController>();
        };
    }
    // Usable only after Boot, because the manager is created with the scene.
    SplineManager& route() { return *SplineManager::instance; }
    engine::SplineFollower& follower() { return *route().splineFollower; }
};

}  // namespace

TEST(SplineManager, FirstFrameRestsAtTheStartOfTheFirstPath) {
    RouteWorld w(2);
    w.Boot();
    EXPECT_EQ(w.follower().path, w.route().splines[0]);
    EXPECT_EQ(w.follower().followSpeed, 0.0f);
    EXPECT_EQ(w.route().speed, 23.0f);
    w.Run(0.5f);
    EXPECT_EQ(w.follower().percent(), 0.0f);
}

TEST(SplineManager, SpeedEasesByAFixedFractionPerFrameWhateverTheFrameTime) {
    float speeds[2];
    int k = 0;
    // Ten ticks cover 1/12 s in one pass and 1/3 s in the other, yet both must reach the same
    // speed.
    for (float dt : {1.0f / 120.0f, 1.0f / 30.0f}) {
        RouteWorld w(1);
        Level l = w.Boot();
        l.gm->StartTheGame();
        EXPECT_FALSE(l.player->playerCanControl);
        for (int i = 0; i < 10; ++i) w.runtime.Tick(dt);
        speeds[k++] = w.follower().followSpeed;
    }
    // Each frame closes a tenth of the remaining gap: 2.3, then 4.37, and about 14.98 after ten.
    EXPECT_NEAR(speeds[0], 23.0f * (1 - std::pow(0.9f, 10)), 1e-3);
    EXPECT_FLOAT_EQ(speeds[0], speeds[1]);
}

TEST(SplineManager, WithoutFollowAtStartTheFirstWaveStartsAndThePlayerStaysPut) {
    RouteWorld w(1, false);
    Level l = w.Boot();
    // Cleared first so that a true value afterwards must come from starting the game.
    l.player->hasChagedEnemy = false;
    l.gm->StartTheGame();
    EXPECT_TRUE(l.player->hasChagedEnemy);  // the wave started and the focus was refreshed
    w.Run(1);
    EXPECT_EQ(w.follower().followSpeed, 0.0f);
    EXPECT_EQ(w.follower().percent(), 0.0f);
    EXPECT_TRUE(l.player->playerCanControl);
}

TEST(SplineManager, JumpBurstRisesToThreeTimesTheSpeedAndSettlesBack) {
    RouteWorld w(1);
    Level l = w.Boot();
    l.gm->StartTheGame();
    w.Run(0.5f);
    w.route().Jump();
    float peak = 0;
    for (int i = 0; i < 120; ++i) {
        // Read before each tick, so the gap shrinks 46, 23, 11.5, 5.75, 2.875, 1.4375 and the
        // highest value seen is 67.5625.
        peak = std::max(peak, w.route().tempSpeed);
        w.runtime.Tick();
    }
    // Halving the gap to 69 each frame; the frame that comes within 1 already starts the fall.
    EXPECT_FLOAT_EQ(peak, 69 - 46 / 32.0f);
    EXPECT_EQ(w.route().tempSpeed, 23.0f);
}

TEST(SplineManager, AStopInsideAJumpBurstStopsAtOnceAndEndsTheBurst) {
    RouteWorld w(1);
    Level l = w.Boot();
    l.gm->StartTheGame();
    w.Run(0.5f);
    w.route().Jump();
    w.Run(0.03f);
    // A single halving already gives 46, so passing 40 proves the burst is under way.
    ASSERT_GT(w.route().tempSpeed, 40.0f);
    w.route().StopPlayerAtThisPoint();
    EXPECT_EQ(w.follower().followSpeed, 0.0f);
    EXPECT_TRUE(l.player->playerCanControl);
    // Runs on to show that the burst does not resume and restore the speed.
    w.Run(0.5f);
    EXPECT_EQ(w.route().tempSpeed, 0.0f);
    EXPECT_EQ(w.follower().followSpeed, 0.0f);
}

TEST(SplineManager, PathEndsSwitchPathsAndTheLastOneCompletesTheLevel) {
    for (int paths : {1, 2}) {
        SCOPED_TRACE(std::to_string(paths) + " paths");
        RouteWorld w(paths);
        Level l = w.Boot();
        l.gm->StartTheGame();
        bool switched = false;
        // The limit of 2400 ticks makes a stuck route fail below instead of looping forever.
        for (int i = 0; i < 120 * 20 && l.gm->gameState == GameManager::GameState::Running; ++i) {
            w.runtime.Tick();
            // Testing paths first keeps splines[1] from being read when the route has one path.
            if (paths > 1 && w.follower().path == w.route().splines[1]) switched = true;
        }
        EXPECT_EQ(l.gm->gameState, GameManager::GameState::LevelComplete);
        EXPECT_EQ(w.route().currentSplineNumber, paths - 1);
        EXPECT_EQ(switched, paths > 1);
        EXPECT_EQ(w.follower().path, w.route().splines.back());
    }
}
