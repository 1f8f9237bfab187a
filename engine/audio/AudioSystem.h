#pragma once
// AudioSystem: mixes every playing voice of every AudioSource. Headless runtimes get the null
// device (voices advance by frame time, plays are recorded); windowed ones open SDL audio and
// fall back to the null device when there is none.
//
//   auto& audio = runtime.system<engine::AudioSystem>();
//   audio.nullDevice()->plays();   // headless: what was played, with volumes and frames

#include <memory>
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
    AudioDevice& device() { return *device_; }
    NullAudioDevice* nullDevice();  // null while a real device plays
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

    AudioMixer mixer_;  // declared before the device: the device stops using it first
    std::unique_ptr<AudioDevice> device_;
    std::vector<Tracked> tracked_;
    SdlAudioRelease release_;  // after a failed open
};

}  // namespace engine
