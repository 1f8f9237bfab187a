/*
 * Tests slow motion, particle and coin spawning, and the frame rate text inside a booted level.
 * `EffectsWorld` adds the three components to the level's scene through the `extra` hook, so they
 * exist once `Boot` has run and can be reached through their instances. Results are read back from
 * the time scale, the gem counters and the scene's root objects.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/presentation/FPSDisplay.h"
#include "game/presentation/ParticleManager.h"
#include "game/presentation/SlowMotionManager.h"
#include "tests/support/FlowFixture.h"

using namespace flowtest;

namespace {

struct EffectsWorld : FlowWorld {
    EffectsWorld() {
        config.extra = [](engine::Scene& s) {
            Make(s, "SlowMotion").AddComponent<SlowMotionManager>();
            auto& particles = Make(s, "Particles").AddComponent<ParticleManager>();
            // The templates stay inactive, which is what lets the coin count below tell spawned
            // coins from the template.
            particles.GemParticle = &Make(s, "GemBurst", nullptr, false);
            particles.coin = &Make(s, "Coin", nullptr, false);
            auto& fps = Make(s, "Fps").AddComponent<FPSDisplay>();
            fps.text = &fps.gameObject().AddComponent<engine::Text>();
        };
    }
};

// Frames until the slow motion has run its course, and the lowest scale it reached.
std::pair<int, float> RunSlowMotion(EffectsWorld& w, float dt, int secondKillAtFrame) {
    SlowMotionManager& sm = *SlowMotionManager::instance;
    sm.StartSlowMotion();
    int frames = 0;
    float lowest = 1;
    // The frame cap ends the loop if slow motion never finishes; the frame count would then be
    // 10000.
    while (sm.slowMotionRunning && frames < 10000) {
        w.runtime.Tick(dt);
        lowest = std::min(lowest, w.runtime.time().timeScale());
        // The count is raised before the comparison, so 5 means after the fifth frame, and -1
        // never matches and gives a run without a second kill.
        if (++frames == secondKillAtFrame) sm.StartSlowMotion();
    }
    return {frames, lowest};
}

}  // namespace

TEST(SlowMotionManager, RunsOncePerFrameCountNotTimeAndIgnoresASecondKill) {
    EffectsWorld fast;
    fast.Boot();
    // A frame here is six times shorter than in the other world. Easing by time would need about
    // six times as many frames, so equal counts show that the steps go by frames.
    auto [framesFast, lowestFast] = RunSlowMotion(fast, 1.0f / 120.0f, 5);
    EffectsWorld slow;
    slow.Boot();
    auto [framesSlow, lowestSlow] = RunSlowMotion(slow, 1.0f / 20.0f, -1);

    EXPECT_EQ(framesFast, framesSlow);  // the second kill did not restart it either
    EXPECT_FLOAT_EQ(lowestFast, lowestSlow);
    EXPECT_LT(lowestFast, 0.15f);
    EXPECT_GT(framesFast, 60);
    EXPECT_EQ(fast.runtime.time().timeScale(), 1.0f);
}

TEST(SlowMotionManager, FirstStepEasesSevenPercentTowardATenth) {
    EffectsWorld w;
    w.Boot();
    SlowMotionManager::instance->StartSlowMotion();
    // The first step is taken inside `StartSlowMotion`, before a frame passes: 1 - 0.9 x 0.07 =
    // 0.937.
    EXPECT_FLOAT_EQ(w.runtime.time().timeScale(), 1 + (0.1f - 1) * 0.07f);
}

TEST(ParticleManager, GemBurstSpawnsItsEffectAndAddsFiveToNineGems) {
    EffectsWorld w;
    Level l = w.Boot();
    ParticleManager& pm = *ParticleManager::instance;
    // Collects the amounts seen over 200 bursts, so the test covers both the limits and the values
    // between them.
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        int before = l.ui->bonusLevelGemCount;
        pm.GenerateGroundHitGemParticle({1, 2, 3});
        int added = l.ui->bonusLevelGemCount - before;
        seen.insert(added);
        ASSERT_GE(added, 5);
        ASSERT_LE(added, 9);
    }
    EXPECT_EQ(seen, (std::set<int>{5, 6, 7, 8, 9}));
    // Both counters must have grown by the same total.
    EXPECT_EQ(l.gm->currentLevelGemCount, l.ui->bonusLevelGemCount);
    engine::GameObject* copy = nullptr;
    for (engine::GameObject* root : w.runtime.activeScene().roots())
        if (root->name().rfind("GemBurst", 0) == 0 && root != pm.GemParticle.get()) copy = root;
    // The search matches by name prefix and skips the template itself, so a hit is a spawned copy,
    // which must sit at the position passed in.
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().position(), engine::Vector3(1, 2, 3));

    pm.InstantateCoin({0, 0, 0}, 3);
    int coins = 0;
    for (engine::GameObject* root : w.runtime.activeScene().roots())
        if (root->name().rfind("Coin", 0) == 0 && root->activeSelf()) ++coins;
    EXPECT_EQ(coins, 3);
}

TEST(FPSDisplay, ShowsTheSmoothedRateAsAWholeNumber) {
    EXPECT_EQ(FPSDisplay::Format(120.0f), "(120 fps)");
    EXPECT_EQ(FPSDisplay::Format(59.6f), "(60 fps)");
    EXPECT_EQ(FPSDisplay::Format(59.4f), "(59 fps)");
    EffectsWorld w;
    w.Boot();
    // Five seconds give the smoothed rate time to settle on the 120 frames per second the world
    // runs at.
    w.Run(5);
    EXPECT_EQ(w.Find("Fps")->GetComponent<engine::Text>()->text, "(120 fps)");
}
