/*
 * Checks that pulses are recorded with strength and frame while haptics are enabled, and that the
 * record stays bounded.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/platform/Haptics.h"

using namespace engine;
using Strength = Haptics::Strength;

TEST(Haptics, PulsesAreRecordedWithTheirFrameOnlyWhileSwitchedOn) {
    Runtime runtime;
    // Silences the echo only; the log still captures messages, as the Contains check below relies
    // on.
    runtime.log().SetEchoLevel(Log::Level::Silent);
    auto& haptics = runtime.system<Haptics>();
    EXPECT_TRUE(haptics.enabled());

    runtime.Tick();
    haptics.Medium();
    haptics.Light();
    ASSERT_EQ(haptics.pulses().size(), 2u);
    EXPECT_EQ(haptics.pulses()[0].strength, Strength::Medium);
    EXPECT_EQ(haptics.pulses()[0].frame, 1u);
    EXPECT_TRUE(runtime.log().Contains("medium pulse"));

    haptics.SetEnabled(false);
    haptics.Medium();
    haptics.Pulse(Strength::Heavy);
    // Pulses sent while switched off are dropped, not queued: the counts after switching on again
    // show one Medium and no late arrivals.
    EXPECT_EQ(haptics.pulses().size(), 2u);

    haptics.SetEnabled(true);
    haptics.Light();
    EXPECT_EQ(haptics.Count(Strength::Light), 2);
    EXPECT_EQ(haptics.Count(Strength::Medium), 1);
}

TEST(Haptics, LongRunsKeepOnlyTheMostRecentPulses) {
    Runtime runtime;
    runtime.log().SetEchoLevel(Log::Level::Silent);
    runtime.log().SetCapture(false);
    auto& haptics = runtime.system<Haptics>();
    // Ten pulses over the limit plus the Medium one push out the oldest eleven.
    for (size_t i = 0; i < Haptics::kMaxRecords + 10; ++i) haptics.Light();
    haptics.Medium();
    EXPECT_EQ(haptics.pulses().size(), Haptics::kMaxRecords);
    EXPECT_EQ(haptics.pulses().back().strength, Strength::Medium);
}
