#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "AudioTestSupport.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SoundSynth.h"

using namespace engine;

namespace {

// A loop of many notes: long enough that workers are still busy when the game asks.
SoundDescription Notes(int count, float frequency, float seconds = 0.25f) {
    SoundDescription d;
    for (int i = 0; i < count; ++i) {
        SoundDescription::Voice v;
        v.wave = i % 2 ? SoundDescription::Wave::Noise : SoundDescription::Wave::Triangle;
        v.frequency = frequency + 10.0f * static_cast<float>(i);
        v.delay = 0.05f * static_cast<float>(i);
        v.sustain = seconds;
        v.lowPass = 900;
        v.tremoloDepth = 0.3f;
        v.tremoloSpeed = 3;
        v.seed = static_cast<unsigned>(i + 1);
        d.voices.push_back(v);
    }
    return d;
}

}  // namespace

// Clips made on the workers are the very samples a clip made on first use has, whether the game
// asks before, while or after a worker makes it; a description added meanwhile replaces the old.
TEST(AudioLibraryBackground, ClipsAreTheSameAsMadeOnFirstUse) {
    audiotest::World w;
    std::vector<std::pair<std::string, SoundDescription>> sounds;
    for (int i = 0; i < 8; ++i) sounds.emplace_back("music/" + std::to_string(i), Notes(2 + 3 * i, 110.0f * (i + 1)));
    sounds.emplace_back("blip", SoundDescription::Parse(R"({"wave": "square", "frequency": 880, "sustain": 0.05})"));
    for (const auto& [name, d] : sounds) w.library.Add(name, d);

    w.library.SynthesizeInBackground();
    w.library.SynthesizeInBackground();  // a second call starts nothing more
    const SoundDescription replacement = Notes(3, 330);
    w.library.Add("music/7", replacement);
    sounds[7].second = replacement;

    // The shortest first: the workers take the longest first, so these are asked before or while.
    for (auto it = sounds.rbegin(); it != sounds.rend(); ++it) {
        auto clip = w.library.Find(it->first);
        ASSERT_TRUE(clip) << it->first;
        const auto expected = SoundSynth::Render(it->first, it->second);
        EXPECT_EQ(clip->data(), expected->data()) << it->first;
        EXPECT_EQ(clip, w.library.Find(it->first)) << "made once and kept";
    }
}

// A run that ends while the workers are still busy stops them between voices: nothing is left
// running or half made, and the clips they did finish stay usable until the end.
TEST(AudioLibraryBackground, EndingARunStopsTheWorkers) {
    std::shared_ptr<const AudioClip> kept;
    {
        audiotest::World w;
        for (int i = 0; i < 12; ++i) w.library.Add("loop/" + std::to_string(i), Notes(120, 60.0f + i, 1.0f));
        w.library.Add("blip", SoundDescription::Parse(R"({"wave": "sine", "frequency": 440, "sustain": 0.05})"));
        w.library.SynthesizeInBackground();
        kept = w.library.Find("blip");
        w.runtime.Shutdown();
        w.library.Shutdown();  // twice is fine
    }
    ASSERT_TRUE(kept);
    EXPECT_GT(kept->Peak(), 0.1f);
}

// Headless, nothing is heard: a clip is handed out with its length and its samples are made at
// the first read. Plays last as long, and a device mixing it (on its own thread) gets the very
// samples a clip made at once has.
TEST(AudioLibraryBackground, HeadlessClipsMakeTheirSamplesOnlyWhenRead) {
    audiotest::World w;
    const SoundDescription d = Notes(4, 220, 0.1f);
    w.library.Add("tune", d);
    const auto expected = SoundSynth::Render("tune", d);

    auto clip = w.library.Find("tune");
    ASSERT_TRUE(clip);
    EXPECT_FALSE(clip->made());
    EXPECT_EQ(clip->samples(), expected->samples());
    EXPECT_EQ(clip->length(), expected->length());

    AudioSource& s = w.Source();
    s.clip = "tune";
    s.Play();
    const int frames = w.FramesUntilSilent(s);
    EXPECT_NEAR(frames, expected->length() * 120, 1.5);
    EXPECT_FALSE(clip->made()) << "a play without a device reads no sample";

    std::vector<float> mixed(64 * 2), mixedNow(64 * 2);
    std::thread device([&] {
        AudioMixer lazy, now;
        AudioMixer::StartParams p;
        p.clip = clip;
        lazy.Start(p);
        p.clip = expected;
        now.Start(p);
        lazy.Mix(mixed.data(), 64, 2, d.sampleRate);
        now.Mix(mixedNow.data(), 64, 2, d.sampleRate);
    });
    device.join();
    EXPECT_EQ(mixed, mixedNow);
    EXPECT_TRUE(clip->made());
    EXPECT_EQ(clip->data(), expected->data());
    EXPECT_EQ(clip, w.library.Find("tune")) << "made once and kept";

    w.library.SynthesizeAll();
    for (const std::string& name : w.library.Names()) EXPECT_TRUE(w.library.Find(name)->made()) << name;
}
