/*
 * Turns play, stop and pause calls on a component into voices of the shared mixer, keyed by the
 * component's instance ID. Calls that start sound go through System(), while the others use
 * ExistingSystem() and do nothing when there is no audio system yet. Only the main clip's voice is
 * remembered, in main_, because time() and SetTime() apply to it alone.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

AudioSystem* AudioSource::System() const { return &runtime().system<AudioSystem>(); }

AudioSystem* AudioSource::ExistingSystem() const { return runtime().findSystem<AudioSystem>(); }

std::shared_ptr<const AudioClip> AudioSource::Resolve(const AudioClipRef& ref) const {
    if (ref.empty()) return nullptr;
    auto found = ref.Resolve(runtime().system<AudioLibrary>());
    if (!found) runtime().log().Warning("audio: no clip named '" + ref.name() + "' (on " + gameObject().name() + ")", Log::Category::Audio);
    return found;
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        runtime().log().Debug("audio: cannot play a disabled source (" + gameObject().name() + ")", Log::Category::Audio);
        return;
    }
    // Resolved before the old voice is stopped, so an empty or unknown clip leaves the current
    // sound playing.
    auto found = Resolve(clip);
    if (!found) return;
    AudioSystem* audio = System();
    // Stops the main voice by its own ID; StopSource() here would cut off one-shots still
    // sounding.
    if (main_) audio->mixer().Stop(main_);
    main_ = audio->Start(*this, std::move(found), 1.0f, false);
}

void AudioSource::PlayOneShot(const AudioClipRef& oneShot, float volumeScale) {
    if (!isActiveAndEnabled()) {
        runtime().log().Debug("audio: cannot play a disabled source (" + gameObject().name() + ")", Log::Category::Audio);
        return;
    }
    // The returned voice ID is dropped on purpose: main_ must go on naming the main clip.
    if (auto found = Resolve(oneShot)) System()->Start(*this, std::move(found), volumeScale, true);
}

void AudioSource::Stop() {
    if (AudioSystem* audio = ExistingSystem()) audio->mixer().StopSource(GetInstanceID());
    main_ = 0;
}

void AudioSource::Pause() {
    if (AudioSystem* audio = ExistingSystem()) audio->mixer().PauseSource(GetInstanceID(), true);
}

void AudioSource::UnPause() {
    if (AudioSystem* audio = ExistingSystem()) audio->mixer().PauseSource(GetInstanceID(), false);
}

bool AudioSource::isPlaying() const {
    AudioSystem* audio = ExistingSystem();
    return audio && audio->mixer().IsSourcePlaying(GetInstanceID());
}

float AudioSource::time() const {
    AudioSystem* audio = ExistingSystem();
    // main_ stays set after a clip ends by itself; the mixer then answers 0 for the voice that is
    // gone.
    return audio && main_ ? static_cast<float>(audio->mixer().Position(main_)) : 0.0f;
}

void AudioSource::SetTime(float seconds) {
    if (AudioSystem* audio = ExistingSystem(); audio && main_) audio->mixer().SetPosition(main_, seconds);
}

void AudioSource::OnEnable() {
    if (playOnAwake && !clip.empty()) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    // Goes further than Stop(): the source's mixer settings and its tracking entry are dropped
    // too.
    if (AudioSystem* audio = ExistingSystem()) audio->Forget(*this);
    main_ = 0;
}

void AudioSource::Fields(FieldVisitor& v) {
    Component::Fields(v);
    VISIT(v, clip);
    VISIT(v, volume);
    VISIT(v, pitch);
    VISIT(v, loop);
    VISIT(v, playOnAwake);
    VISIT(v, mute);
    VISIT(v, duckUnderEffects);
}

void AudioSource::Methods(MethodList& m) {
    Component::Methods(m);
    METHOD(m, Play);
    METHOD(m, Stop);
    METHOD(m, Pause);
    METHOD(m, UnPause);
}

}  // namespace engine
