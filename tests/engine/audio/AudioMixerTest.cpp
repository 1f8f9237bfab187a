#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "AudioTestSupport.h"
#include "engine/audio/AudioMixer.h"

using namespace engine;
using audiotest::Flat;

namespace {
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

TEST(AudioMixer, SumsVoicesWithSourceAndMasterGainAndClamps) {
    AudioMixer m;
    m.SetSource(1, {0.5f, 1, false});
    m.Start(Voice(1, Flat("a", 1, 0.4f), 0.5f));  // 0.4 * 0.5 * 0.5 = 0.1
    m.Start(Voice(2, Flat("b", 1, 0.3f)));        // no settings: full volume
    std::vector<float> out(8);
    m.Mix(out.data(), 4, 2, 48000);
    EXPECT_FLOAT_EQ(out[0], 0.4f);
    EXPECT_FLOAT_EQ(out[7], 0.4f);

    m.SetMasterVolume(0.5f);
    m.Mix(out.data(), 4, 2, 48000);
    EXPECT_FLOAT_EQ(out[0], 0.2f);

    m.SetMasterVolume(1);
    for (int i = 0; i < 5; ++i) m.Start(Voice(3, Flat("loud", 1, 0.9f)));
    m.Mix(out.data(), 4, 2, 48000);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
}

TEST(AudioMixer, ResamplesToTheDeviceRateAndEndsAfterTheClip) {
    // A 44.1 kHz clip of 441 samples lasts 10 ms: 480 frames at 48 kHz.
    AudioMixer m;
    auto id = m.Start(Voice(1, Flat("c", 0.01f, 0.5f, 44100)));
    std::vector<float> out(1000);
    m.Mix(out.data(), 1000, 1, 48000);
    EXPECT_FALSE(m.IsPlaying(id));
    EXPECT_GT(out[470], 0.4f);
    EXPECT_FLOAT_EQ(out[482], 0.0f);
    m.Reap();
    EXPECT_EQ(m.voiceCount(), 0u);
}

TEST(AudioMixer, FullVoiceTableGivesWayOldestOneShotFirst) {
    AudioMixer m;
    auto music = m.Start(Voice(1, Flat("music", 1), 1, true));
    auto firstShot = m.Start(Voice(2, Flat("shot", 1)));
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
    stop = true;
    device.join();
    m.Reap();
    EXPECT_LE(m.voiceCount(), AudioMixer::kMaxVoices);
}
