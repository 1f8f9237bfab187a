#pragma once
// AudioDevice: where the mixer's output goes. A real-time device pulls samples on its own
// thread; a simulated one advances the voices by each frame's time, so headless runs behave
// the same frame for frame.

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class AudioMixer;

class AudioDevice {
public:
    // One started clip, as told to the device (the null device keeps these for tests).
    struct PlayRecord {
        std::string clip;
        std::string source;    // the playing object's name
        float volume = 1;      // what it starts at: source volume x scale (0 when muted)
        float volumeScale = 1; // the one-shot's scale (1 for Play)
        bool oneShot = false;
        bool loop = false;
        uint64_t frame = 0;
    };

    virtual ~AudioDevice() = default;
    virtual std::string_view name() const = 0;
    virtual int sampleRate() const = 0;
    // Called once per frame with the frame's unscaled time.
    virtual void Advance(AudioMixer& /*mixer*/, double /*seconds*/, uint64_t /*frame*/) {}
    virtual void Played(const PlayRecord& /*record*/) {}
};

}  // namespace engine
