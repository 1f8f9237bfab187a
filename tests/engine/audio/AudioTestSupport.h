#pragma once
// Shared helpers for the audio tests: a headless runtime with the audio types and simple clips.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace audiotest {

inline engine::RuntimeOptions Headless() {
    engine::RuntimeOptions o;
    o.headless = true;
    return o;
}

// A clip of constant level, easy to reason about in mixes; length in seconds at 48 kHz.
inline std::shared_ptr<const engine::AudioClip> Flat(const std::string& name, float seconds, float level = 0.5f,
                                                     int rate = 48000) {
    return std::make_shared<const engine::AudioClip>(
        name, rate, std::vector<float>(static_cast<size_t>(seconds * rate), level));
}

struct World {
    engine::Runtime runtime{Headless()};
    engine::AudioSystem& audio = runtime.system<engine::AudioSystem>();
    engine::AudioLibrary& library = runtime.system<engine::AudioLibrary>();

    World() {
        engine::RegisterAudioTypes(runtime.types());
        runtime.log().SetEchoLevel(engine::Log::Level::Silent);
    }
    engine::NullAudioDevice& device() { return *audio.nullDevice(); }
    engine::AudioSource& Source(const std::string& name = "speaker") {
        auto& go = runtime.activeScene().CreateGameObject(name);
        auto& s = go.AddComponent<engine::AudioSource>();
        s.playOnAwake = false;
        return s;
    }
    // Frames until the source falls silent (bounded).
    int FramesUntilSilent(const engine::AudioSource& s, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (!s.isPlaying()) return i;
            runtime.Tick();
        }
        return limit;
    }
};

}  // namespace audiotest
