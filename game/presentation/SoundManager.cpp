/*
 * Plays the game's effects through one AudioSource and applies the stored volume setting to a list
 * of sources. Each named method picks a clip field or a list of variants together with a loudness,
 * and passes it to Play or PlayRandom, which ends in Play as well. Awake finds the own source and
 * collects the sources of two scenes; Start then writes the setting to them, so it depends on
 * Awake having run. Without an own source the effects are silent, and nothing fails.
 */
#include "game/presentation/SoundManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/PlayerPrefs.h"

void SoundManager::Awake() {
    SceneInstance::Awake();
    sound = gameObject().GetComponent<engine::AudioSource>();
    // The list is rebuilt from the persistent and the active scene. A source created after this
    // point is not in it, so SetSoundVolume does not reach it.
    allAudioSource.clear();
    for (engine::Scene* s : {&runtime().persistentScene(), &runtime().activeScene()})
        for (auto* source : s->FindObjectsOfType<engine::AudioSource>(true)) allAudioSource.emplace_back(source);
}

// A missing key reads as 1, so sound is on until the player turns it off.
void SoundManager::Start() { SetSoundVolume(runtime().system<engine::PlayerPrefs>().GetInt("volume", 1)); }

// The single exit to the audio source for all effects. volumeScale sets the loudness of this one
// clip and leaves the volume of the source alone.
void SoundManager::Play(const engine::AudioClipRef& clip, float volumeScale) {
    if (sound) sound->PlayOneShot(clip, volumeScale);
}

void SoundManager::PlayRandom(const std::vector<engine::AudioClipRef>& clips, float volumeScale) {
    // Without this return an empty list would be indexed at an element that does not exist.
    if (clips.empty()) {
        runtime().log().Warning("SoundManager: empty sound variant list");
        return;
    }
    // The upper bound has to be exclusive: with three clips the valid indexes are 0, 1 and 2.
    Play(clips[GetRandomNumber(0, static_cast<int>(clips.size()))], volumeScale);
}

void SoundManager::PlayLevelCompleteSound() { Play(levelCompleteSound, 1.0f); }

void SoundManager::PlayGameOverSound() { Play(gameoverSound, 1.0f); }

void SoundManager::PlayBreakGlassSound() { Play(breakGlassSound, 1.0f); }

void SoundManager::PlayButtonClickSound() { Play(buttonClickSound, 1.0f); }

void SoundManager::PlayPanelScaleInSound() { Play(panelScaleInSound, 1.0f); }

void SoundManager::PlayConfettieSound() { Play(confettieSound, 1.0f); }

// Scales below 1.0 balance single effects against the rest; they are fixed here, while the clips
// come from the fields.
void SoundManager::PlaySearchingSound() { Play(searchingSound, 0.7f); }

void SoundManager::PlayTingSound() { Play(tingSound, 1.0f); }

void SoundManager::PlayRiseRewardSound() { Play(riseRewardSound, 1.0f); }

void SoundManager::PlayUpgradePanelSound() { Play(upgradePanelSound, 1.0f); }

void SoundManager::PlaySlotSpinSound() { Play(slotSpinSound, 1.0f); }

void SoundManager::PlaySlotPowerSetSound() { Play(slotPowerSetSound, 1.0f); }

void SoundManager::PlayScissorSound() { Play(scissorSound, 1.0f); }

void SoundManager::PlayHammerSound() { Play(hammerSound, 1.0f); }

void SoundManager::PlayPinStabSound() { PlayRandom(pinStabSounds, 1.0f); }

void SoundManager::PlayPunchSounds() { PlayRandom(punchSounds, 1.0f); }

void SoundManager::PlayKnifeSlashSounds() { PlayRandom(knifeSlashSounds, 1.0f); }

// Reads stabHurtSounds, the cries, and not pinStabSounds, which PlayPinStabSound uses for the stab
// itself.
void SoundManager::PlayPinStabHurtSound() { PlayRandom(stabHurtSounds, 1.0f); }

// One of the quietest effects at 0.4, and the only random one that is played below full scale.
void SoundManager::PlayGroundTouchSounds() { PlayRandom(groundTouchSounds, 0.4f); }

void SoundManager::PlayLavaAcidBurnSound() {
    // Acid and lava contacts come every tick: never stack burn sounds.
    if (sound && sound->isPlaying()) return;
    PlayRandom(lavaAcidBurnSounds, 1);
}

void SoundManager::PlayHeadExplodeSound() { Play(headExplodeSound, 1.0f); }

void SoundManager::PlayGunShotSound() { Play(gunShotSound, 1.0f); }

void SoundManager::PlayFireSound() { Play(fireSound, 1.0f); }

void SoundManager::PlayLighterSound() { Play(lighterSound, 1.0f); }

void SoundManager::PlayTNTExplosionSound() { Play(TNTExplosionSound, 1.0f); }

void SoundManager::PlayWaterSplashSound() { Play(waterSplashSound, 1.0f); }

void SoundManager::PlayToiletFlushSound() { Play(toiletFlushSound, 1.0f); }

void SoundManager::PlayFlatMachineSound() { Play(flatMachineSound, 1.0f); }

// The bee's own sound and its sting are separate clips with separate scales, 0.5 here and 0.6 for
// the sting.
void SoundManager::PlayBeeSound() { Play(beeSound, 0.5f); }

void SoundManager::PlayBeeStingSound() { Play(beeStingSound, 0.6f); }

void SoundManager::PlayBiteSound() { Play(biteSound, 1.0f); }

void SoundManager::PlayMonsterPlantBiteSound() { Play(monsterPlantBiteSound, 0.5f); }

void SoundManager::PlayTreasureChestOpenSound() { Play(treasureChestOpenSound, 1.0f); }

void SoundManager::PlayShakeBoxSound() { Play(shakeBoxSound, 0.5f); }

void SoundManager::PlayThumpSound() { Play(thumpSound, 1.0f); }

void SoundManager::PlayEnemyDieSound() { Play(enemyDieSound, 1.0f); }

void SoundManager::PlayMagicPoofSound() { Play(magicPoofSound, 1.0f); }

void SoundManager::PlaySliderSound() { Play(sliderSound, 0.5f); }

void SoundManager::PlayCoinSound() {}

void SoundManager::PlayWooshSound() {}

// Stops the shared source, so it cuts off whichever effect is playing and not one in particular.
void SoundManager::StopSound() {
    if (sound) sound->Stop();
}

// The number is written as the volume itself: 0 mutes and 1 is full. It replaces whatever volume a
// source had before, and entries whose source is gone are skipped.
void SoundManager::SetSoundVolume(int var) {
    for (auto& source : allAudioSource)
        if (source) source->volume = static_cast<float>(var);
}

// Follows the bounds of the engine's Range; PlayRandom counts on max being left out.
int SoundManager::GetRandomNumber(int min, int max) { return runtime().random().Range(min, max); }

// allAudioSource is not visited because Awake rebuilds it. sound is visited, yet Awake replaces
// its value with the source on the own object.
void SoundManager::Fields(engine::FieldVisitor& v) {
    VISIT(v, sound);
    VISIT(v, levelCompleteSound);
    VISIT(v, gameoverSound);
    VISIT(v, scissorSound);
    VISIT(v, hammerSound);
    VISIT(v, headExplodeSound);
    VISIT(v, chokeSound);
    VISIT(v, enemyDieSound);
    VISIT(v, confettieSound);
    VISIT(v, treasureChestOpenSound);
    VISIT(v, shakeBoxSound);
    VISIT(v, breakGlassSound);
    VISIT(v, thumpSound);
    VISIT(v, sliderSound);
    VISIT(v, lighterSound);
    VISIT(v, fireSound);
    VISIT(v, magicPoofSound);
    VISIT(v, waterSplashSound);
    VISIT(v, toiletFlushSound);
    VISIT(v, flatMachineSound);
    VISIT(v, beeSound);
    VISIT(v, beeStingSound);
    VISIT(v, biteSound);
    VISIT(v, TNTExplosionSound);
    VISIT(v, monsterPlantBiteSound);
    VISIT(v, buttonClickSound);
    VISIT(v, searchingSound);
    VISIT(v, panelScaleInSound);
    VISIT(v, riseRewardSound);
    VISIT(v, slotSpinSound);
    VISIT(v, slotPowerSetSound);
    VISIT(v, tingSound);
    VISIT(v, gunShotSound);
    VISIT(v, upgradePanelSound);
    // From here on the fields are lists of variants, played through PlayRandom.
    VISIT(v, pinStabSounds);
    VISIT(v, knifeSlashSounds);
    VISIT(v, punchSounds);
    VISIT(v, groundTouchSounds);
    VISIT(v, stabHurtSounds);
    VISIT(v, lavaAcidBurnSounds);
}

// Play, PlayRandom and GetRandomNumber are left out of the list; a new effect method has to be
// added here to be found through it.
void SoundManager::Methods(engine::MethodList& m) {
    METHOD(m, PlayLevelCompleteSound);
    METHOD(m, PlayGameOverSound);
    METHOD(m, PlayBreakGlassSound);
    METHOD(m, PlayButtonClickSound);
    METHOD(m, PlayPanelScaleInSound);
    METHOD(m, PlayConfettieSound);
    METHOD(m, PlaySearchingSound);
    METHOD(m, PlayTingSound);
    METHOD(m, PlayRiseRewardSound);
    METHOD(m, PlayUpgradePanelSound);
    METHOD(m, PlaySlotSpinSound);
    METHOD(m, PlaySlotPowerSetSound);
    METHOD(m, PlayScissorSound);
    METHOD(m, PlayHammerSound);
    METHOD(m, PlayPinStabSound);
    METHOD(m, PlayPunchSounds);
    METHOD(m, PlayKnifeSlashSounds);
    METHOD(m, PlayPinStabHurtSound);
    METHOD(m, PlayGroundTouchSounds);
    METHOD(m, PlayLavaAcidBurnSound);
    METHOD(m, PlayHeadExplodeSound);
    METHOD(m, PlayGunShotSound);
    METHOD(m, PlayFireSound);
    METHOD(m, PlayLighterSound);
    METHOD(m, PlayTNTExplosionSound);
    METHOD(m, PlayWaterSplashSound);
    METHOD(m, PlayToiletFlushSound);
    METHOD(m, PlayFlatMachineSound);
    METHOD(m, PlayBeeSound);
    METHOD(m, PlayBeeStingSound);
    METHOD(m, PlayBiteSound);
    METHOD(m, PlayMonsterPlantBiteSound);
    METHOD(m, PlayTreasureChestOpenSound);
    METHOD(m, PlayShakeBoxSound);
    METHOD(m, PlayThumpSound);
    METHOD(m, PlayEnemyDieSound);
    METHOD(m, PlayMagicPoofSound);
    METHOD(m, PlaySliderSound);
    METHOD(m, PlayCoinSound);
    METHOD(m, PlayWooshSound);
    METHOD(m, StopSound);
    METHOD(m, SetSoundVolume);
}
