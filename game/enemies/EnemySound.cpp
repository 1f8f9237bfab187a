/*
 * Turns named sound calls into one-shot clips on the object's audio source. The calls go through
 * Play, which drops an empty clip or a missing source, and the list-based ones first pick a clip
 * in PlayRandom. Calls that wait for silence ask VoiceBusy first, and Voice finds the source on
 * demand.
 */
#include "game/enemies/EnemySound.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

void EnemySound::Start() { sound = gameObject().GetComponent<engine::AudioSource>(); }

engine::AudioSource* EnemySound::Voice() {
    // A call may come before the first frame (the enemy reacts in the frame it appears).
    if (!sound) sound = gameObject().GetComponent<engine::AudioSource>();
    return sound.get();
}

// With no audio source this reports false, so the caller goes on to Play, which then does nothing.
bool EnemySound::VoiceBusy() {
    engine::AudioSource* voice = Voice();
    return voice && voice->isPlaying();
}

void EnemySound::Play(const engine::AudioClipRef& clip) {
    if (engine::AudioSource* voice = Voice(); voice && !clip.empty()) voice->PlayOneShot(clip, 1);
}

// The early return matters because an empty list has no valid index. With three clips the pick
// must be 0, 1 or 2, so this relies on Range leaving out its upper bound.
void EnemySound::PlayRandom(const std::vector<engine::AudioClipRef>& clips) {
    if (clips.empty()) return;
    Play(clips[runtime().random().Range(0, static_cast<int>(clips.size()))]);
}

void EnemySound::PlayChokeSound() { Play(chokeSound); }

void EnemySound::PlayHoldSound() {
    if (!VoiceBusy()) PlayRandom(holdSounds);
}

void EnemySound::PlayScreamSound() {
    if (!VoiceBusy()) Play(screamSound);
}

void EnemySound::PlayThudSound() {
    if (!VoiceBusy()) Play(thudSound);
}

void EnemySound::PlayPinStabHurtSound() { PlayRandom(stabHurtSounds); }

void EnemySound::PlayLaughSounds() { PlayRandom(laughSounds); }

void EnemySound::PlayDieSound() { Play(dieSound); }

void EnemySound::StopSound() {
    if (engine::AudioSource* voice = Voice()) voice->Stop();
}

void EnemySound::Fields(engine::FieldVisitor& v) {
    VISIT(v, sound);
    VISIT(v, chokeSound);
    VISIT(v, thudSound);
    VISIT(v, dieSound);
    VISIT(v, screamSound);
    VISIT(v, stabHurtSounds);
    VISIT(v, holdSounds);
    VISIT(v, laughSounds);
}

void EnemySound::Methods(engine::MethodList& m) {
    METHOD(m, PlayChokeSound);
    METHOD(m, PlayHoldSound);
    METHOD(m, PlayScreamSound);
    METHOD(m, PlayThudSound);
    METHOD(m, PlayPinStabHurtSound);
    METHOD(m, PlayLaughSounds);
    METHOD(m, PlayDieSound);
    METHOD(m, StopSound);
}
