#pragma once
// AudioSource: plays clips on its object. Play() runs the main clip (restarting it);
// PlayOneShot() layers a clip over whatever plays, at volume x volumeScale, and one-shots
// overlap freely. isPlaying() is true while any voice of the source is heard - the main clip
// or a one-shot - so "wait for silence" works on a source that only plays one-shots.
// Stop() silences every voice; disabling or destroying the source does too.

#include "engine/audio/AudioClipRef.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSystem;

class AudioSource : public Component {
    COMPONENT(AudioSource)

public:
    AudioClipRef clip;
    float volume = 1;     // 0..1; applies at once to everything playing
    float pitch = 1;      // playback speed, 0..3
    bool loop = false;    // the main clip only
    bool playOnAwake = true;
    bool mute = false;    // plays on, unheard
    bool duckUnderEffects = false;  // music: quieter while other sources sound

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    void PlayOneShot(const AudioClipRef& oneShot, float volumeScale = 1);

    bool isPlaying() const;
    float time() const;  // seconds into the main clip; 0 when it is not playing
    void SetTime(float seconds);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Fields(FieldVisitor& v) override;
    void Methods(MethodList& m) override;

private:
    AudioSystem* System() const;         // created on first use
    AudioSystem* ExistingSystem() const; // never creates (teardown paths)
    std::shared_ptr<const AudioClip> Resolve(const AudioClipRef& ref) const;

    AudioMixer::VoiceId main_ = 0;
};

}  // namespace engine
