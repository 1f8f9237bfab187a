#pragma once
// The enemy's voice: clips played once at full volume on its own audio source, layered over
// what already plays unless the call waits for silence.

#include <vector>

#include "engine/audio/AudioClipRef.h"
#include "engine/core/Component.h"

namespace engine {
class AudioSource;
}

class EnemySound : public engine::Component {
    COMPONENT(EnemySound)
public:
    engine::Ref<engine::AudioSource> sound;  // taken from this object on the first frame
    engine::AudioClipRef chokeSound, thudSound, dieSound, screamSound;
    std::vector<engine::AudioClipRef> stabHurtSounds, holdSounds, laughSounds;

    void PlayChokeSound();
    void PlayHoldSound();        // only into silence
    void PlayScreamSound();      // only into silence
    void PlayThudSound();        // only into silence
    void PlayPinStabHurtSound();
    void PlayLaughSounds();
    void PlayDieSound();
    void StopSound();

    void Start() override;
    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;

private:
    engine::AudioSource* Voice();
    bool VoiceBusy();
    void Play(const engine::AudioClipRef& clip);
    void PlayRandom(const std::vector<engine::AudioClipRef>& clips);
};
