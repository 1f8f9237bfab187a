/*
 * Tests the small components that show how an enemy feels: health record, face, emoji and voice.
 * Each test puts one component in a headless runtime, fills its public lists or fields directly
 * and calls it without an EnemyController. A Tick is needed where the component prepares itself on
 * its first frame, as the health record and the voice do. The visual tests count which child
 * objects are switched on, and the sound test counts the plays recorded by the null audio device.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/enemies/EnemyFaceManager.h"
#include "game/enemies/EnemySound.h"
#include "game/enemies/HealthBarHandler.h"
#include "game/enemies/RandomEmoji.h"

namespace {

engine::Runtime MakeRuntime() {
    engine::RuntimeOptions o;
    o.headless = true;
    return engine::Runtime(o);
}

std::vector<engine::Ref<engine::GameObject>> MakeChildren(engine::Scene& scene, engine::GameObject& parent, int n) {
    std::vector<engine::Ref<engine::GameObject>> out;
    for (int i = 0; i < n; ++i) out.emplace_back(&scene.CreateGameObject("c" + std::to_string(i), &parent.transform()));
    return out;
}

// Folds the rule of exactly one visible object into a single number: its index, -1 for none, or -2
// for several. With objects 1 and 3 on, the count is 2 and the result is -2, which matches no
// valid index.
int Shown(const std::vector<engine::Ref<engine::GameObject>>& list) {
    int shown = -1, count = 0;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->activeSelf()) shown = static_cast<int>(i), ++count;
    return count > 1 ? -2 : shown;
}

}  // namespace

TEST(HealthBarHandler, DamageStopsAtZeroAndReportsTheLostFraction) {
    engine::Runtime runtime = MakeRuntime();
    auto& health = runtime.activeScene().CreateGameObject("e").AddComponent<HealthBarHandler>();
    // Has to be set before the first Tick, which copies it into currentHealth.
    health.startHealth = 80;
    runtime.Tick();
    EXPECT_EQ(health.currentHealth, 80);
    health.Damage(20);
    // GetHealth gives the part lost, not the part left: 20 of 80 is 0.25, and a dead enemy reads
    // 1.
    EXPECT_FLOAT_EQ(health.GetHealth(), 0.25f);
    health.Damage(100);
    EXPECT_EQ(health.currentHealth, 0);
    EXPECT_EQ(health.healthStat, HealthBarHandler::HealthStat::Dead);
    EXPECT_FLOAT_EQ(health.GetHealth(), 1.0f);
    health.Damage(-50);  // a dead record stays dead
    EXPECT_EQ(health.currentHealth, 0);
    EXPECT_EQ(health.GetStartHealth(), 80);
}

TEST(EnemyFaceManager, ShowsExactlyTheChosenFaceAndNoneOutsideTheList) {
    engine::Runtime runtime = MakeRuntime();
    engine::Scene& scene = runtime.activeScene();
    engine::GameObject& root = scene.CreateGameObject("faces");
    auto& faces = root.AddComponent<EnemyFaceManager>();
    faces.Faces = MakeChildren(scene, root, 7);
    // The order jumps up and down, so a face left on by the previous call would show up as -2.
    for (int value : {0, 3, 6, 2}) {
        faces.ToggleEnemyFace(value);
        EXPECT_EQ(Shown(faces.Faces), value);
    }
    // With seven faces the last index is 6, so 7 is the first value past the end. An invalid value
    // also hides the face that was showing.
    for (int value : {7, 100, -1}) {
        faces.ToggleEnemyFace(value);
        EXPECT_EQ(Shown(faces.Faces), -1) << value;
    }
}

TEST(RandomEmoji, ShowsOnlyThePickedEmoji) {
    engine::Runtime runtime = MakeRuntime();
    engine::Scene& scene = runtime.activeScene();
    engine::GameObject& root = scene.CreateGameObject("board");
    auto& emoji = root.AddComponent<RandomEmoji>();
    emoji.Emojis = MakeChildren(scene, root, 4);
    std::vector<int> seen(4, 0);
    for (int i = 0; i < 200; ++i) {
        emoji.SetRandomEmoji();
        ASSERT_GE(emoji.randomNum, 0);
        ASSERT_LT(emoji.randomNum, 4);
        EXPECT_EQ(Shown(emoji.Emojis), emoji.randomNum);
        ++seen[emoji.randomNum];
    }
    // 200 draws over four emojis average 50 each; more than 20 leaves wide room for chance but
    // catches an emoji that is hardly ever picked.
    for (int n : seen) EXPECT_GT(n, 20);

    RandomEmoji& none = scene.CreateGameObject("empty").AddComponent<RandomEmoji>();
    none.SetRandomEmoji();  // nothing to show, nothing breaks
    EXPECT_EQ(none.randomNum, 0);
}

TEST(EnemySound, WaitingCallsPlayOnlyIntoSilenceOthersLayer) {
    engine::Runtime runtime = MakeRuntime();
    auto& library = runtime.system<engine::AudioLibrary>();
    for (const char* name : {"scream", "thud", "hold", "stab0", "stab1", "die"})
        library.Add(std::make_shared<engine::AudioClip>(name, 48000, std::vector<float>(24000, 0.2f)));  // 0.5 s

    engine::GameObject& enemy = runtime.activeScene().CreateGameObject("enemy");
    enemy.AddComponent<engine::AudioSource>().playOnAwake = false;
    auto& voice = enemy.AddComponent<EnemySound>();
    voice.screamSound = "scream";
    voice.thudSound = "thud";
    voice.dieSound = "die";
    voice.holdSounds = {"hold"};
    voice.stabHurtSounds = {"stab0", "stab1"};
    runtime.Tick();
    engine::NullAudioDevice* device = runtime.system<engine::AudioSystem>().nullDevice();
    ASSERT_NE(device, nullptr);

    // Only the first scream starts. The two repeats, the thud and the hold sound find the voice
    // busy and are dropped, not queued for later.
    for (int i = 0; i < 3; ++i) voice.PlayScreamSound();
    voice.PlayThudSound();
    voice.PlayHoldSound();
    EXPECT_EQ(device->Count("scream"), 1);
    EXPECT_EQ(device->Count("thud"), 0);
    EXPECT_EQ(device->Count("hold"), 0);

    // Stab sounds ignore the busy voice and layer over it. Either clip may be picked, so the two
    // counts are added.
    for (int i = 0; i < 3; ++i) voice.PlayPinStabHurtSound();
    EXPECT_EQ(device->Count("stab0") + device->Count("stab1"), 3);
    voice.PlayDieSound();
    EXPECT_EQ(device->Count("die"), 1);

    // Silences the voice at once, so the thud plays without the 0.5 s clips having to run out.
    voice.StopSound();
    voice.PlayThudSound();
    EXPECT_EQ(device->Count("thud"), 1);

    // Once the voice has gone quiet by itself, waiting calls play again.
    for (int i = 0; i < 80; ++i) runtime.Tick();
    // The ticks before this have to outlast the 0.5 s clips; with fewer, the voice would still be
    // busy and the scream would be dropped.
    voice.PlayScreamSound();
    EXPECT_EQ(device->Count("scream"), 2);
}
