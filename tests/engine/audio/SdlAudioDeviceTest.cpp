#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "AudioTestSupport.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/audio/SdlAudioRelease.h"

using namespace engine;

// SDL's "disk" driver writes what the callback mixes to a file: the real device path, no speakers.
TEST(SdlAudioDevice, CallbackMixesPlayingVoicesIntoTheOutput) {
    const auto file = std::filesystem::temp_directory_path() / ("voodoria_audio_" + std::to_string(::getpid()) + ".raw");
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    ::setenv("SDL_DISKAUDIODELAY", "1", 1);
    {
        AudioMixer mixer;
        std::string error;
        auto device = SdlAudioDevice::Open(mixer, error);
        if (!device) GTEST_SKIP() << "no SDL disk audio driver: " << error;
        EXPECT_EQ(device->name(), "sdl:disk");
        AudioMixer::StartParams p;
        p.clip = audiotest::Flat("tone", 0.05f, 0.5f);
        p.volumeScale = 0.5f;
        auto voice = mixer.Start(p);
        for (int i = 0; i < 400 && mixer.IsPlaying(voice); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_FALSE(mixer.IsPlaying(voice));
    }
    ::unsetenv("SDL_AUDIODRIVER");

    std::ifstream in(file, std::ios::binary);
    std::vector<float> samples;
    float s;
    while (in.read(reinterpret_cast<char*>(&s), sizeof s)) samples.push_back(s);
    std::filesystem::remove(file);
    const auto heard = std::count_if(samples.begin(), samples.end(), [](float x) { return std::abs(x - 0.25f) < 1e-4f; });
    EXPECT_NEAR(static_cast<double>(heard), 0.05 * 48000 * 2, 0.01 * 48000 * 2);  // 50 ms, two channels
}

// A failed open leaves SDL's audio to be let go of beside the caller's work; once finished SDL
// has no audio left running and a later open works as before.
TEST(SdlAudioDevice, AFailedOpenIsLetGoOfAndALaterOpenWorks) {
    const auto dir = std::filesystem::temp_directory_path() / ("voodoria_audio_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIODELAY", "1", 1);
    ::setenv("SDL_DISKAUDIOFILE", (dir / "missing" / "out.raw").c_str(), 1);  // cannot be written
    {
        AudioMixer mixer;
        SdlAudioRelease release;
        std::string error;
        EXPECT_FALSE(SdlAudioDevice::Open(mixer, error, SdlAudioDevice::kDefaultRate, &release));
        EXPECT_FALSE(error.empty());
        if (!release.pending()) {
            ::unsetenv("SDL_AUDIODRIVER");
            std::filesystem::remove_all(dir);
            GTEST_SKIP() << "no SDL disk audio driver: " << error;
        }
        release.Finish();
        EXPECT_FALSE(release.pending());
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);

        ::setenv("SDL_DISKAUDIOFILE", (dir / "out.raw").c_str(), 1);
        auto device = SdlAudioDevice::Open(mixer, error, SdlAudioDevice::kDefaultRate, &release);
        EXPECT_TRUE(device) << error;
        EXPECT_FALSE(release.pending());
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    ::unsetenv("SDL_AUDIODRIVER");
    std::filesystem::remove_all(dir);
}

// A windowed run opens its sound device beside its start-up: the first sound takes the open
// device; a device that cannot open leaves the null one, and SDL's audio is let go of by the
// frames that follow.
TEST(SdlAudioDevice, AWindowedRunOpensItsDeviceInTheBackground) {
    const auto dir = std::filesystem::temp_directory_path() / ("voodoria_audio_bg_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIODELAY", "1", 1);
    engine::RuntimeOptions windowed;
    windowed.headless = false;
    for (const bool writable : {true, false}) {
        ::setenv("SDL_DISKAUDIOFILE", (dir / (writable ? "" : "missing") / "out.raw").c_str(), 1);
        engine::Runtime runtime(windowed);
        runtime.log().SetEchoLevel(engine::Log::Level::Silent);
        auto& audio = runtime.system<engine::AudioSystem>();
        audio.OpenDeviceInBackground();
        audio.OpenDeviceInBackground();  // once is enough
        if (writable) {
            EXPECT_EQ(audio.device().name(), "sdl:disk");
            EXPECT_EQ(audio.nullDevice(), nullptr);
        } else {
            EXPECT_NE(audio.nullDevice(), nullptr);
            for (int i = 0; i < 500 && SDL_WasInit(SDL_INIT_AUDIO); ++i) {
                runtime.Tick();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        }
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    ::unsetenv("SDL_AUDIODRIVER");
    std::filesystem::remove_all(dir);
}
