/*
 * Checks what the sound manager hands to the audio device: clip, volume, scale and whether it is a
 * one-shot. `SoundWorld` gives the manager recognisable clip names and adds a music source and a
 * chest that forwards animation events. The tests clear the device's record after `Boot` where
 * counts or the last entry matter, then trigger sounds and read the record.
 */
#include <gtest/gtest.h>

#include "game/presentation/AnimationCalls.h"
#include "tests/support/FlowFixture.h"

using namespace flowtest;

namespace {

// Clips are named after their field, with an index for lists, so a played clip tells which field
// it came from.
void SetAll(SoundManager& sm) {
    sm.lavaAcidBurnSounds = {"lavaAcidBurnSounds/0", "lavaAcidBurnSounds/1"};
    sm.groundTouchSounds = {"groundTouchSounds/0"};
    sm.pinStabSounds = {"pinStabSounds/0", "pinStabSounds/1"};
    sm.beeSound = "beeSound";
    sm.monsterPlantBiteSound = "monsterPlantBiteSound";
    sm.shakeBoxSound = "shakeBoxSound";
    sm.treasureChestOpenSound = "treasureChestOpenSound";
}

struct SoundWorld : FlowWorld {
    SoundWorld() {
        config.extra = [](engine::Scene& s) {
            // The level's own `SoundManager` must already be in the scene when this hook runs, as
            // the result is dereferenced directly.
            SetAll(*s.FindObjectOfType<SoundManager>(true));
            // With play-on-awake off, the music adds no entry of its own to the record.
            Make(s, "Music").AddComponent<engine::AudioSource>().playOnAwake = false;
            Make(s, "Chest").AddComponent<AnimationCalls>();
        };
    }
    // Points into the device's own record, so use it before clearing the record or playing another
    // sound.
    const engine::AudioDevice::PlayRecord* Last() { return audio().plays().empty() ? nullptr : &audio().plays().back(); }
};

}  // namespace

TEST(SoundManager, EffectsPlayAsOneShotsAtTheirVolumeScale) {
    struct Case {
        const char* operation;
        std::string clipPrefix;
        float scale;
    };
    const Case cases[] = {
        {"PlaySearchingSound", "searchingSound", 0.7f},   {"PlayGroundTouchSounds", "groundTouchSounds/", 0.4f},
        {"PlayBeeSound", "beeSound", 0.5f},               {"PlayMonsterPlantBiteSound", "monsterPlantBiteSound", 0.5f},
        {"PlayShakeBoxSound", "shakeBoxSound", 0.5f},     {"PlayPinStabSound", "pinStabSounds/", 1.0f},
        {"PlayLevelCompleteSound", "levelCompleteSound", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        SoundWorld w;
        Level l = w.Boot();
        w.audio().Clear();
        // Calls the method by name; a name the manager does not know fails here instead of leaving
        // an older record to be read.
        ASSERT_TRUE(l.sound->CallMethod(c.operation));
        auto* last = w.Last();
        ASSERT_NE(last, nullptr);
        // Compares the prefix, since a list may supply any of its clips: "pinStabSounds/0" and
        // "pinStabSounds/1" both pass.
        EXPECT_EQ(last->clip.rfind(c.clipPrefix, 0), 0u) << last->clip;
        EXPECT_TRUE(last->oneShot);
        EXPECT_FLOAT_EQ(last->volumeScale, c.scale);
        EXPECT_EQ(last->source, "Sound");
    }
}

TEST(SoundManager, AnimationEventsForwardToTheManager) {
    SoundWorld w;
    w.Boot();
    w.audio().Clear();
    // The message goes to the chest, whose `AnimationCalls` has to pass it on for the manager's
    // clip to be played.
    w.Find("Chest")->SendMessage("PlayTreasureOpenSound");
    w.Find("Chest")->SendMessage("PlayShakeBoxSound");
    EXPECT_EQ(w.audio().Count("treasureChestOpenSound"), 1);
    EXPECT_EQ(w.audio().Count("shakeBoxSound"), 1);
}

TEST(SoundManager, LavaAndAcidBurnWaitsForSilence) {
    SoundWorld w;
    Level l = w.Boot();
    w.audio().Clear();
    l.sound->PlayLevelCompleteSound();
    l.sound->PlayLavaAcidBurnSound();
    // The single record is the level-complete sound; the burn was dropped, not queued for later.
    EXPECT_EQ(w.audio().plays().size(), 1u);
    // Waits up to 1200 frames for the source to fall silent, and the assertion after it catches a
    // sound that never ends.
    for (int i = 0; i < 120 * 10 && l.sound->sound->isPlaying(); ++i) w.runtime.Tick();
    ASSERT_FALSE(l.sound->sound->isPlaying());
    l.sound->PlayLavaAcidBurnSound();
    l.sound->PlayLavaAcidBurnSound();  // the first burn is still heard
    // Two records in total: the level-complete sound and one burn, as the second burn call came
    // while the first was playing.
    ASSERT_EQ(w.audio().plays().size(), 2u);
    EXPECT_EQ(w.Last()->clip.rfind("lavaAcidBurnSounds/", 0), 0u);
}

TEST(SoundManager, SoundOffAtStartSilencesEverySourcePresentThenButNotLaterOnes) {
    SoundWorld w;
    // Stored before `Boot`, because the setting is applied when the level starts.
    w.prefs().SetInt("volume", 0);
    Level l = w.Boot();
    EXPECT_EQ(l.sound->sound->volume, 0.0f);
    EXPECT_EQ(w.Find("Music")->GetComponent<engine::AudioSource>()->volume, 0.0f);
    l.sound->PlayButtonClickSound();
    ASSERT_FALSE(w.audio().plays().empty());
    EXPECT_EQ(w.Last()->volume, 0.0f);  // still started, unheard

    auto& spawned = w.runtime.activeScene().CreateGameObject("Spawned").AddComponent<engine::AudioSource>();
    // Two toggles switch the sound on and off again, so a listed source ends at 0 while the new
    // one has kept its 1.
    l.gm->ToggleSound();
    l.gm->ToggleSound();
    EXPECT_EQ(spawned.volume, 1.0f);  // never in the list: keeps its own volume
    EXPECT_EQ(l.sound->sound->volume, 0.0f);
}
