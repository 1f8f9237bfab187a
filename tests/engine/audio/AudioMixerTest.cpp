/*
 * These tests feed constant-level clips straight into an AudioMixer and check the samples that Mix
 * writes, so expected values are plain products and sums of levels. Time passes only through Mix:
 * 480 frames at 48 kHz are 10 ms. A finished voice stops playing by itself, but the tests call
 * Reap before they expect it to be gone from the table. The last test runs Mix on a second thread
 * against the other calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "AudioTestSupport.h"
#include "engine/audio/AudioMixer.h"

using namespace engine;
using audiotest::Flat;

namespace {
// The clip is moved along, so a temporary from Flat leaves the parameters holding its only
// reference.
AudioMixer::StartParams Voice(AudioMixer::SourceId source, std::shared_ptr<const AudioClip> clip, float scale = 1,
                              bool loop = false) {
    AudioMixer::StartParams p;
    p.source = source;
    p.clip = std::move(clip);
    p.volumeScale = scale;
    p.loop = loop;
    return p;
}
}  // namespace

TEST(AudioMixer, SumsVoicesWithSourceAndMasterGain) {
    AudioMixer m;
    m.SetSource(1, {0.5f, 1, false});
    m.Start(Voice(1, Flat("a", 1, 0.4f), 0.5f));  // 0.4 * 0.5 * 0.5 = 0.1
    m.Start(Voice(2, Flat("b", 1, 0.3f)));        // no settings: full volume
    std::vector<float> out(8);
    m.Mix(out.data(), 4, 2, 48000);
    // 0.1 from the first voice plus 0.3 from the second. Index 7 is the right channel of the
    // fourth and last frame, so both channels and the whole buffer are covered.
    EXPECT_FLOAT_EQ(out[0], 0.4f);
    EXPECT_FLOAT_EQ(out[7], 0.4f);

    m.SetMasterVolume(0.5f);
    m.Mix(out.data(), 4, 2, 48000);
    EXPECT_FLOAT_EQ(out[0], 0.2f);
}

TEST(AudioMixer, LoudMomentsAreTurnedDownNeverClippedAndRecoverAfterwards) {
    AudioMixer m;
    // Five full voices at once: 4.5 before limiting.
    for (int i = 0; i < 5; ++i) m.Start(Voice(3, Flat("loud", 0.2f, 0.9f)));
    std::vector<float> out(2 * 480);
    float peak = 0;
    int atFullScale = 0;
    for (int block = 0; block < 20; ++block) {  // 0.2 s of the burst
        m.Mix(out.data(), 480, 2, 48000);
        for (float v : out) {
            peak = std::max(peak, std::fabs(v));
            atFullScale += std::fabs(v) >= 1.0f;
        }
    }
    EXPECT_LE(peak, AudioMixer::kCeiling + 1e-6f);
    EXPECT_GT(peak, 0.8f);  // turned down to the ceiling, not to silence
    EXPECT_EQ(atFullScale, 0);

    // A second after the burst a quiet sound plays at its own level again.
    m.Reap();
    // 100 blocks of 10 ms give the limiter a second of silence to let go of its gain reduction.
    for (int block = 0; block < 100; ++block) m.Mix(out.data(), 480, 2, 48000);
    m.Start(Voice(4, Flat("quiet", 0.2f, 0.3f)));
    m.Mix(out.data(), 480, 2, 48000);
    EXPECT_NEAR(out[2 * 479], 0.3f, 0.01f);
}

TEST(AudioMixer, MusicDucksUnderEffectsAndComesBack) {
    AudioMixer m;
    AudioMixer::SourceSettings music;
    music.duck = true;
    m.SetSource(1, music);
    m.Start(Voice(1, Flat("music", 5, 0.4f), 1, true));
    std::vector<float> out(480);
    // Mixes the given number of 10 ms blocks and returns the last mono sample, the level reached
    // at the end of that time.
    auto level = [&](int blocks) {
        for (int b = 0; b < blocks; ++b) m.Mix(out.data(), 480, 1, 48000);
        return out.back();
    };
    EXPECT_NEAR(level(10), 0.4f, 1e-3f);  // alone: untouched

    auto hit = m.Start(Voice(2, Flat("hit", 1, 0.1f)));
    EXPECT_NEAR(level(30), 0.1f + 0.4f * AudioMixer::kDuckLevel, 0.01f);  // 0.3 s into the hit

    m.Stop(hit);
    m.Reap();
    // 50 ms after the hit the music must still be below 0.3, so a sudden jump back to 0.4 would
    // fail.
    EXPECT_LT(level(5), 0.3f);            // coming back slowly
    EXPECT_NEAR(level(300), 0.4f, 0.01f);  // and all the way
}

TEST(AudioMixer, ResamplesToTheDeviceRateAndEndsAfterTheClip) {
    // A 44.1 kHz clip of 441 samples lasts 10 ms: 480 frames at 48 kHz.
    AudioMixer m;
    auto id = m.Start(Voice(1, Flat("c", 0.01f, 0.5f, 44100)));
    std::vector<float> out(1000);
    m.Mix(out.data(), 1000, 1, 48000);
    EXPECT_FALSE(m.IsPlaying(id));
    EXPECT_GT(out[470], 0.4f);
    // The clip ends at frame 480, so the two probes at 470 and 482 leave some room around the
    // exact end.
    EXPECT_FLOAT_EQ(out[482], 0.0f);
    m.Reap();
    EXPECT_EQ(m.voiceCount(), 0u);
}

TEST(AudioMixer, FullVoiceTableGivesWayOldestOneShotFirst) {
    AudioMixer m;
    auto music = m.Start(Voice(1, Flat("music", 1), 1, true));
    auto firstShot = m.Start(Voice(2, Flat("shot", 1)));
    // Counting starts at 2 because the music and the first shot already hold two places. The table
    // is then exactly full, and the next start has to push a voice out. The music is older than
    // the first shot but loops, so it stays.
    for (size_t i = 2; i < AudioMixer::kMaxVoices; ++i) m.Start(Voice(2, Flat("shot", 1)));
    auto newest = m.Start(Voice(2, Flat("shot", 1)));
    EXPECT_EQ(m.voiceCount(), AudioMixer::kMaxVoices);
    EXPECT_TRUE(m.IsPlaying(music));
    EXPECT_FALSE(m.IsPlaying(firstShot));
    EXPECT_TRUE(m.IsPlaying(newest));
}

TEST(AudioMixer, DeviceThreadMixesWhileTheMainThreadStartsAndReaps) {
    AudioMixer m;
    std::atomic<bool> stop{false};
    std::thread device([&] {
        std::vector<float> out(256 * 2);
        while (!stop) {
            m.Mix(out.data(), 256, 2, 48000);
            std::this_thread::sleep_for(std::chrono::microseconds(50));  // a device asks in bursts
        }
    });
    for (int i = 0; i < 1000; ++i) {
        auto id = m.Start(Voice(i % 5, Flat("blip", 0.001f)));  // each clip owned by the mixer alone
        if (i % 3 == 0) m.Stop(id);
        if (i % 7 == 0) m.SetSource(i % 5, {0.5f, 1.5f, i % 2 == 0});
        m.Reap();
    }
    // The device loop ends only on this flag, so it must be set before the join or the join would
    // wait forever.
    stop = true;
    device.join();
    m.Reap();
    EXPECT_LE(m.voiceCount(), AudioMixer::kMaxVoices);
}
