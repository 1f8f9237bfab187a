#pragma once
// AudioSystem: mixes every playing voice of every AudioSource. Headless runtimes get the null
// device (voices advance by frame time, plays are recorded); windowed ones open SDL audio (at
// first use, or beside the start-up after OpenDeviceInBackground()) and fall back to the null
// device when there is none.
//
//   auto& audio = runtime.system<engine::AudioSystem>();
//   audio.nullDevice()->plays();   // headless: what was played, with volumes and frames

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SdlAudioRelease.h"
#include "engine/core/Ref.h"
#include "engine/core/System.h"

namespace engine {

class AudioSource;
class NullAudioDevice;

class AudioSystem : public System {
public:
    explicit AudioSystem(Runtime& runtime);
    ~AudioSystem() override;

    AudioMixer& mixer() { return mixer_; }
    AudioDevice& device();
    NullAudioDevice* nullDevice();  // null while a real device plays
    // Opens the sound device on a thread of its own while the caller goes on (a window, shaders,
    // the first scene); the first sound, or a frame after it is open, takes it. SDL does not lock
    // its start-up: the caller starts or stops no other SDL part until the first frame.
    void OpenDeviceInBackground();
    // Replaces the output (a device opened on mixer()).
    void UseDevice(std::unique_ptr<AudioDevice> device);

    void SetMasterVolume(float v) { mixer_.SetMasterVolume(v); }
    float masterVolume() const { return mixer_.masterVolume(); }

    // For AudioSource: starts a voice with the source's current settings and records the play.
    AudioMixer::VoiceId Start(AudioSource& source, std::shared_ptr<const AudioClip> clip, float volumeScale,
                              bool oneShot, double startSeconds = 0);
    void Forget(const AudioSource& source);

    void BeforeUpdate() override;  // drops finished voices; simulated devices advance
    void Render() override;        // hands changed source settings to the mixer
    void Shutdown() override;      // closes the device

private:
    struct Tracked {
        Ref<AudioSource> source;
        AudioMixer::SourceId id;
    };
    void Push(const AudioSource& source);
    // Takes the device once it is open: waits for a background open when wait is set, else only
    // takes a finished one; opens it here when nobody started to.
    void Settle(bool wait);
    void Take(std::unique_ptr<AudioDevice> device, const std::string& error);

    AudioMixer mixer_;  // declared before the device: the device stops using it first
    std::unique_ptr<AudioDevice> device_;
    std::vector<Tracked> tracked_;
    SdlAudioRelease release_;  // after a failed open
    bool wantDevice_ = false;  // a real device is still to be opened
    std::thread opener_;
    std::atomic<bool> openerDone_{false};
    std::unique_ptr<AudioDevice> opened_;  // the opener's result, read after joining it
    std::string openError_;
};

}  // namespace engine
