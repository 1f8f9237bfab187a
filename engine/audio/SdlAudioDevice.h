#pragma once
// SdlAudioDevice: SDL2 audio output. SDL calls the mixer from its own thread; the device only
// lives as long as the mixer it was opened on.

#include <memory>
#include <string>

#include <SDL2/SDL.h>

#include "engine/audio/AudioDevice.h"

namespace engine {

class SdlAudioRelease;

class SdlAudioDevice : public AudioDevice {
public:
    // Null, with the reason in error, when SDL has no usable audio output. Given release, a failed
    // open leaves SDL's audio to it to let go of (see SdlAudioRelease) instead of waiting here.
    static constexpr int kDefaultRate = 48000;
    static std::unique_ptr<SdlAudioDevice> Open(AudioMixer& mixer, std::string& error, int rate = kDefaultRate,
                                                SdlAudioRelease* release = nullptr);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    std::string_view name() const override { return driver_; }
    int sampleRate() const override { return rate_; }
    int channels() const { return channels_; }

private:
    SdlAudioDevice() = default;
    static void Callback(void* userdata, Uint8* stream, int len);

    AudioMixer* mixer_ = nullptr;
    SDL_AudioDeviceID device_ = 0;
    int rate_ = 0;
    int channels_ = 0;
    std::string driver_;
};

}  // namespace engine
