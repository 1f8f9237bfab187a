/*
 * Declares a scene-wide component that turns parameterless calls into clips on one audio source.
 * The clips are public fields exposed through Fields, and the public methods reach them through
 * the private Play and PlayRandom. Awake has to run before Start, because Start writes the volume
 * to the sources that Awake collected.
 */
#pragma once
// The game's one-shot sound effects, all played on the manager's own audio source, and the
// sound on/off setting applied to every audio source present when the manager was created.

#include <string_view>
#include <vector>

#include "engine/audio/AudioClipRef.h"
#include "engine/core/SceneInstance.h"

namespace engine {
// A Ref member gets by with the declaration; the source file includes the full type for its calls.
class AudioSource;
}

// Other components reach it through the static instance, which UIManager tests before use because
// there may be none.
class SoundManager : public engine::SceneInstance<SoundManager> {
    COMPONENT(SoundManager)
public:
    // Set in Awake from the own object. It may stay empty, and then the effects are silently
    // dropped.
    engine::Ref<engine::AudioSource> sound;
    // Filled once in Awake. The entries do not keep a source usable for ever, so each one is
    // tested before its volume is set.
    std::vector<engine::Ref<engine::AudioSource>> allAudioSource;
    // Single clips, each with a fixed loudness chosen in the method that plays it.
    engine::AudioClipRef levelCompleteSound;
    engine::AudioClipRef gameoverSound;
    engine::AudioClipRef scissorSound;
    engine::AudioClipRef hammerSound;
    engine::AudioClipRef headExplodeSound;
    engine::AudioClipRef chokeSound;
    engine::AudioClipRef enemyDieSound;
    engine::AudioClipRef confettieSound;
    engine::AudioClipRef treasureChestOpenSound;
    engine::AudioClipRef shakeBoxSound;
    engine::AudioClipRef breakGlassSound;
    engine::AudioClipRef thumpSound;
    engine::AudioClipRef sliderSound;
    engine::AudioClipRef lighterSound;
    engine::AudioClipRef fireSound;
    engine::AudioClipRef magicPoofSound;
    engine::AudioClipRef waterSplashSound;
    engine::AudioClipRef toiletFlushSound;
    engine::AudioClipRef flatMachineSound;
    engine::AudioClipRef beeSound;
    engine::AudioClipRef beeStingSound;
    engine::AudioClipRef biteSound;
    engine::AudioClipRef TNTExplosionSound;
    engine::AudioClipRef monsterPlantBiteSound;
    engine::AudioClipRef buttonClickSound;
    engine::AudioClipRef searchingSound;
    engine::AudioClipRef panelScaleInSound;
    engine::AudioClipRef riseRewardSound;
    engine::AudioClipRef slotSpinSound;
    engine::AudioClipRef slotPowerSetSound;
    engine::AudioClipRef tingSound;
    engine::AudioClipRef gunShotSound;
    engine::AudioClipRef upgradePanelSound;
    // Variant lists: one entry is picked at random per call, and an empty list logs a warning and
    // plays nothing.
    std::vector<engine::AudioClipRef> pinStabSounds;
    std::vector<engine::AudioClipRef> knifeSlashSounds;
    std::vector<engine::AudioClipRef> punchSounds;
    std::vector<engine::AudioClipRef> groundTouchSounds;
    std::vector<engine::AudioClipRef> stabHurtSounds;
    std::vector<engine::AudioClipRef> lavaAcidBurnSounds;

    void Awake() override;
    void Start() override;

    void PlayLevelCompleteSound();
    void PlayGameOverSound();
    void PlayBreakGlassSound();
    void PlayButtonClickSound();
    void PlayPanelScaleInSound();
    void PlayConfettieSound();
    void PlaySearchingSound();
    void PlayTingSound();
    void PlayRiseRewardSound();
    void PlayUpgradePanelSound();
    void PlaySlotSpinSound();
    void PlaySlotPowerSetSound();
    void PlayScissorSound();
    void PlayHammerSound();
    void PlayPinStabSound();
    void PlayPunchSounds();
    void PlayKnifeSlashSounds();
    void PlayPinStabHurtSound();
    void PlayGroundTouchSounds();
    // Unlike the other effects it is skipped while the shared source is still playing.
    void PlayLavaAcidBurnSound();
    void PlayHeadExplodeSound();
    void PlayGunShotSound();
    void PlayFireSound();
    void PlayLighterSound();
    void PlayTNTExplosionSound();
    void PlayWaterSplashSound();
    void PlayToiletFlushSound();
    void PlayFlatMachineSound();
    void PlayBeeSound();
    void PlayBeeStingSound();
    void PlayBiteSound();
    void PlayMonsterPlantBiteSound();
    void PlayTreasureChestOpenSound();
    void PlayShakeBoxSound();
    void PlayThumpSound();
    void PlayEnemyDieSound();
    void PlayMagicPoofSound();
    void PlaySliderSound();
    void PlayCoinSound();
    void PlayWooshSound();

    void StopSound();
    // Takes 0 for off or 1 for on, the values kept under the "volume" preference.
    void SetSoundVolume(int var);
    // The result may equal min but must stay below max, since PlayRandom uses it as an index.
    int GetRandomNumber(int min, int max);

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;

private:
    // Does nothing without an audio source.
    void Play(const engine::AudioClipRef& clip, float volumeScale);
    void PlayRandom(const std::vector<engine::AudioClipRef>& clips, float volumeScale);
};
