// The window's frame loop: 120 updates a second on any display, the latest one drawn.

#include <gtest/gtest.h>

#include "TestComponents.h"
#include "engine/core/FixedStepLoop.h"
#include "engine/core/System.h"

using namespace engine;

namespace {

// Counts the frames that would reach the screen.
class DrawCounter : public System {
public:
    using System::System;
    int drawn = 0;
    void Render() override {
        if (runtime().presenting()) ++drawn;
    }
};

// Eases a fixed fraction per update, as most of the game's movement does.
class Easer : public Component {
    COMPONENT(Easer)
public:
    float x = 0;
    void Update() override { x += (1 - x) * 0.02f; }
};

struct Display {
    Runtime runtime{coretest::MakeRuntime()};
    DrawCounter& counter = runtime.system<DrawCounter>();
    Easer& easer = runtime.activeScene().CreateGameObject("e").AddComponent<Easer>();
    FixedStepLoop loop{runtime};
    double now = 0;
    int passes = 1, passesThatRan = 1;

    Display() { loop.RunDue(now); }  // the first frame shows at once

    // Runs the loop as a display of the given refresh rate would for the given seconds.
    void Play(double hz, double seconds) {
        const int frames = static_cast<int>(seconds * hz + 0.5);
        for (int i = 0; i < frames; ++i) {
            now += 1.0 / hz;
            ++passes;
            if (loop.RunDue(now) > 0) ++passesThatRan;
        }
    }
};

}  // namespace

TEST(FixedStepLoop, PlaysAtOneHundredTwentyUpdatesASecondOnAnyDisplay) {
    float easedAt120 = 0;
    for (double hz : {120.0, 60.0, 144.0, 75.0}) {
        SCOPED_TRACE(hz);
        Display d;
        d.Play(hz, 2.0);
        // 240 updates of 1/120 s each after the first frame's.
        EXPECT_NEAR(static_cast<double>(d.runtime.time().frameCount()), 241, 1);
        EXPECT_NEAR(d.runtime.time().unscaledTime(), 241 / 120.0, 1.5 / 120.0);
        // One drawn frame per pass that updated, never more than the display shows.
        EXPECT_EQ(d.counter.drawn, d.passesThatRan);
        EXPECT_LE(d.counter.drawn, d.passes);
        // The same easing distance, so movement speed does not follow the display.
        if (hz == 120.0) easedAt120 = d.easer.x;
        else EXPECT_NEAR(d.easer.x, easedAt120, 0.01f);
    }
}

TEST(FixedStepLoop, SixtyHertzRunsTwoUpdatesPerFrameAndDrawsTheLast) {
    Display d;
    d.Play(60, 0.5);
    EXPECT_EQ(d.counter.drawn, 31);
    EXPECT_EQ(d.runtime.time().frameCount(), 61u);
}

TEST(FixedStepLoop, OneHundredFortyFourHertzSkipsSomeFramesInsteadOfRunningFaster) {
    Display d;
    d.Play(144, 1.0);
    EXPECT_EQ(d.passes, 145);
    EXPECT_NEAR(d.passesThatRan, 121, 1);  // every sixth display frame has nothing new to show
    EXPECT_NEAR(static_cast<double>(d.runtime.time().frameCount()), 121, 1);
    // Waiting for the next update instead of spinning.
    EXPECT_GT(d.loop.SecondsToNextStep(d.now), 0.0);
    EXPECT_LE(d.loop.SecondsToNextStep(d.now), FixedStepLoop::kStep + 1e-9);
}

TEST(FixedStepLoop, AStallCatchesUpAFewUpdatesAndDropsTheRest) {
    Display d;
    d.Play(60, 0.1);
    const auto before = d.runtime.time().frameCount();
    d.now += 2.0;  // the window was dragged
    EXPECT_EQ(d.loop.RunDue(d.now), FixedStepLoop::kMaxCatchUp);
    EXPECT_EQ(d.runtime.time().frameCount(), before + FixedStepLoop::kMaxCatchUp);
    d.Play(60, 0.1);
    EXPECT_NEAR(static_cast<double>(d.runtime.time().frameCount() - before), FixedStepLoop::kMaxCatchUp + 12, 1);
}

TEST(FixedStepLoop, StopsWhenTheGameAsksAndReportsEachUpdate) {
    Display d;
    int afters = 0, befores = 0;
    d.now += 5.0 / 120.0;
    const int ran = d.loop.RunDue(d.now, [&] { return ++befores <= 3; }, [&] { ++afters; });
    EXPECT_EQ(ran, 3);
    EXPECT_EQ(afters, 3);
    // Updates stopped early are not drawn; a later pass draws again.
    d.now += 1.0 / 120.0;
    const int drawnBefore = d.counter.drawn;
    d.loop.RunDue(d.now);
    EXPECT_EQ(d.counter.drawn, drawnBefore + 1);
}
