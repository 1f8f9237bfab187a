#include "engine/audio/SdlAudioDevice.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/SdlAudioRelease.h"
#include "engine/platform/WindowLibraryAllocations.h"

namespace engine {

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(AudioMixer& mixer, std::string& error, int rate,
                                                     SdlAudioRelease* release) {
    // Under a desktop session SDL's audio start-up keeps D-Bus allocations for the process's life.
    WindowLibraryAllocations quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> dev(new SdlAudioDevice());
    dev->mixer_ = &mixer;
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;  // about 10 ms: short enough for hits to feel immediate
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = dev.get();  // read only after the fields below are set: unpaused last
    SDL_AudioSpec got{};
    dev->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got,
                                       SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (dev->device_ == 0) {
        error = SDL_GetError();
        if (release)
            release->Start();
        else
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    dev->rate_ = got.freq;
    dev->channels_ = got.channels;
    const char* driver = SDL_GetCurrentAudioDriver();
    dev->driver_ = std::string("sdl:") + (driver ? driver : "?");
    SDL_PauseAudioDevice(dev->device_, 0);
    return dev;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);  // waits for a running callback to return
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudioDevice::Callback(void* userdata, Uint8* stream, int len) {
    auto* dev = static_cast<SdlAudioDevice*>(userdata);
    const int frames = len / static_cast<int>(sizeof(float) * dev->channels_);
    dev->mixer_->Mix(reinterpret_cast<float*>(stream), frames, dev->channels_, dev->rate_);
}

}  // namespace engine
