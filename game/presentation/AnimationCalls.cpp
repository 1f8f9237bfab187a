/*
 * Gives animations entry points for sounds. Each handler looks up the sound manager at the moment
 * it is called and passes the call on, so where no sound manager exists the animation plays on in
 * silence.
 */
#include "game/presentation/AnimationCalls.h"

#include "game/presentation/SoundManager.h"

void AnimationCalls::PlayTreasureOpenSound() {
    if (SoundManager::instance) SoundManager::instance->PlayTreasureChestOpenSound();
}

void AnimationCalls::PlayShakeBoxSound() {
    if (SoundManager::instance) SoundManager::instance->PlayShakeBoxSound();
}

void AnimationCalls::PlayThumpSound() {
    if (SoundManager::instance) SoundManager::instance->PlayThumpSound();
}

void AnimationCalls::PlayLighterSound() {
    if (SoundManager::instance) SoundManager::instance->PlayLighterSound();
}

void AnimationCalls::PlayFlatMachineSound() {
    if (SoundManager::instance) SoundManager::instance->PlayFlatMachineSound();
}

void AnimationCalls::PlayButtonClickSound() {
    if (SoundManager::instance) SoundManager::instance->PlayButtonClickSound();
}

void AnimationCalls::PlayPanelScaleInSound() {
    if (SoundManager::instance) SoundManager::instance->PlayPanelScaleInSound();
}

void AnimationCalls::PlayTingSound() {
    if (SoundManager::instance) SoundManager::instance->PlayTingSound();
}

// Lists the handlers for lookup through the engine's method list. A new handler needs its own line
// here as well as its declaration, and a renamed one must be changed in both places.
void AnimationCalls::Methods(engine::MethodList& m) {
    METHOD(m, PlayTreasureOpenSound);
    METHOD(m, PlayShakeBoxSound);
    METHOD(m, PlayThumpSound);
    METHOD(m, PlayLighterSound);
    METHOD(m, PlayFlatMachineSound);
    METHOD(m, PlayButtonClickSound);
    METHOD(m, PlayPanelScaleInSound);
    METHOD(m, PlayTingSound);
}
