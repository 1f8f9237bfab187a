#pragma once
// Background music: a loop for the home screen and one for the fight, on its own audio source.
// The sound setting reaches that source with every other one (SoundManager), so music is off
// when sound is off; the source ducks under the effects so hits stay in front.

#include "engine/audio/AudioClipRef.h"
#include "engine/core/Component.h"

namespace engine {
class AudioSource;
}

class MusicPlayer : public engine::Component {
    COMPONENT(MusicPlayer)
public:
    engine::Ref<engine::AudioSource> music;  // looping, ducked; found on the same object
    engine::AudioClipRef homeMusic;
    engine::AudioClipRef playMusic;

    void Awake() override;
    void Update() override;
    void Fields(engine::FieldVisitor& v) override;

    // The loop for the current game state, or none (level end and game over have their own sounds).
    const engine::AudioClipRef* Wanted() const;

private:
    const engine::AudioClipRef* playing_ = nullptr;
};
