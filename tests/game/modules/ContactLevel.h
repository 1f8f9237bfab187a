/*
 * Builds a headless world in which tests spawn enemies, push them around and count the effects,
 * sounds and haptics that follow. The constructor sets up everything the enemies rely on, so a
 * test first spawns its enemies and volumes, then calls Begin for the first frame, then advances
 * time with RunFor. Effects are counted by name among the scene's root objects and sounds through
 * the null audio device. The pointers handed out own nothing; the objects belong to the scene
 * inside the runtime and end with it.
 */
#pragma once
// A small headless level for the body-contact, cutting and burn tests: a main camera, the scene
// singletons an enemy's death talks to, effect templates the particle manager copies, a ground
// slab, and real Enemy rigs from the content prefabs (15 ragdoll bones, cut bodies, props).

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RagdollController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Haptics.h"
#include "engine/render/Camera.h"
#include "game/GameTypes.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemyRealBoneRefs.h"
#include "game/enemies/EnemyWaveController.h"
#include "game/enemies/HealthBarHandler.h"
#include "game/flow/GameManager.h"
#include "game/modules/ModuleTypes.h"
#include "game/player/PlayerControls.h"
#include "game/player/PropActivator.h"
#include "game/powers/PowerUpgradeManager.h"
#include "game/presentation/ParticleManager.h"
#include "game/presentation/SlowMotionManager.h"
#include "game/presentation/SoundManager.h"
#include "game/presentation/UIManager.h"
#include "game/rigs/ContentPrefabs.h"

namespace contacttest {

// Gives each test a data directory of its own, so stored preferences do not leak between tests or
// parallel processes.
inline engine::RuntimeOptions HeadlessOptions() {
    engine::RuntimeOptions o;
    o.headless = true;
    // GoogleTest returns null here when no test is running, so a level can only be built inside a
    // test or its fixture, not as a global.
    auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    auto dir = std::filesystem::temp_directory_path() /
               (std::string("voodoria-contacts-") + std::to_string(::getpid()) + "-" + test->test_suite_name() + "-" +
                test->name());
    // Clears what an earlier level in the same process and test left behind. Two levels alive in
    // one test would share this directory, and the second would wipe it under the first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    o.dataDirectory = dir;
    return o;
}

// One spawned Enemy rig and the parts of it the tests look at.
struct Enemy {
    // Filled in by Spawn; the methods below dereference controller without a check, so a
    // default-made Enemy must not be used.
    EnemyController* controller = nullptr;
    HealthBarHandler* health = nullptr;
    PropActivator* props = nullptr;
    engine::RagdollController* ragdoll = nullptr;

    engine::GameObject& root() const { return controller->gameObject(); }
    const std::vector<engine::Ref<engine::Transform>>& bones() const {
        return controller->enemyRealBoneRefs->realBodyPuppetChildTrans;
    }
    engine::Transform& bone(const std::string& name) const {
        for (auto& b : bones())
            if (b->gameObject().name() == name) return *b;
        // An unknown name throws, so a misspelt bone ends the test with its name and not with a
        // null access.
        throw std::runtime_error("no bone " + name);
    }
    // Makes the body limp and sends every bone along v.
    void Throw(const engine::Vector3& v) const {
        // The body goes limp before the velocities are set, so nothing the switch does to the
        // bones can overwrite them. Bones without a Rigidbody are skipped.
        controller->MakeEnemyRagdoll();
        for (auto& b : bones())
            if (auto* rb = b->gameObject().GetComponent<engine::Rigidbody>()) rb->SetVelocity(v);
    }
};

class ContactLevel {
public:
    ContactLevel() : runtime(HeadlessOptions()), scene(runtime.activeScene()) {
        runtime.log().SetEchoLevel(engine::Log::Level::Silent);
        // Types and prefabs are registered before anything is built, because Spawn later asks for
        // "Enemy" by name.
        RegisterGameTypes(runtime.types());
        RegisterModuleTypes(runtime.types());
        RegisterContentPrefabs(runtime);

        engine::GameObject& cam = scene.CreateGameObject("Main Camera");
        cam.SetTag("MainCamera");
        cam.AddComponent<engine::Camera>();
        cam.transform().SetPosition({0, 1.5f, -8});
        camera = &cam.transform();

        engine::GameObject& managers = scene.CreateGameObject("Managers");
        game = &managers.AddComponent<GameManager>();
        managers.AddComponent<PlayerControls>();
        managers.AddComponent<PowerUpgradeManager>();
        slowMotion = &managers.AddComponent<SlowMotionManager>();
        ui = &managers.AddComponent<UIManager>();
        scene.CreateGameObject("Waves").AddComponent<EnemyWaveController>();

        auto& library = runtime.system<engine::AudioLibrary>();
        // Each clip is 480 samples at 48000 Hz, about 10 ms. The names must match those given to
        // the SoundManager below, as Played counts by clip name.
        for (const char* clip : {"groundTouch", "waterSplash", "tntExplosion", "headExplode"})
            library.Add(std::make_shared<engine::AudioClip>(clip, 48000, std::vector<float>(480, 0.2f)));
        engine::GameObject& sounds = scene.CreateGameObject("Sound");
        // Keeps the source from playing by itself, which would put a sound in the log that no
        // event caused.
        sounds.AddComponent<engine::AudioSource>().playOnAwake = false;
        auto& sm = sounds.AddComponent<SoundManager>();
        sm.groundTouchSounds = {"groundTouch"};
        sm.waterSplashSound = "waterSplash";
        sm.TNTExplosionSound = "tntExplosion";
        sm.headExplodeSound = "headExplode";

        // Effect templates live under a hidden holder; the copies land at the top of the scene.
        engine::GameObject& templates = scene.CreateGameObject("EffectTemplates");
        // An inactive parent keeps the templates from running, and as children they stay out of
        // the root list that Spawned counts.
        templates.SetActive(false);
        auto& particles = managers.AddComponent<ParticleManager>();
        particles.groundHitParticle = &scene.CreateGameObject("GroundHit", &templates.transform());
        particles.GemParticle = &scene.CreateGameObject("GemHit", &templates.transform());
        particles.groundSoftDust = &scene.CreateGameObject("SoftDust", &templates.transform());
        particles.TNTExplosion = &scene.CreateGameObject("TNTExplosion", &templates.transform());
        particles.TNTExplosion1 = &scene.CreateGameObject("TNTExplosion1", &templates.transform());

        engine::GameObject& ground = scene.CreateGameObject("Ground");
        ground.SetTag("Ground");
        ground.AddComponent<engine::BoxCollider>().SetSize({40, 1, 40});
        // The slab is 1 high and centred at -0.5, so its top lies at y = 0; it reaches 20 units
        // from the origin along x and z.
        ground.transform().SetPosition({0, -0.5f, 0});
    }

    Enemy Spawn(const engine::Vector3& at, PropActivator::RightHandProp weapon = PropActivator::RightHandProp::None) {
        engine::GameObject& root = runtime.prefabs().Instantiate("Enemy", scene);
        root.transform().SetPosition(at);
        Enemy e;
        e.controller = root.GetComponent<EnemyController>();
        e.health = root.GetComponent<HealthBarHandler>();
        e.props = root.GetComponent<PropActivator>();
        e.ragdoll = e.controller->ragdollController.get();
        // Set before the enemy's first frame, so its components find the chosen weapon when they
        // start. An enemy spawned after Begin needs another tick first.
        e.props->rightHandProp = weapon;
        return e;
    }

    // Lets every new component run its first frame.
    void Begin() {
        runtime.Tick();
        // Set after the tick, so whatever the first frame does to the state cannot undo it.
        game->gameState = GameManager::GameState::Running;
    }
    void RunFor(double seconds) {
        // Works in simulated time and whole ticks, so it may run past the end by part of a tick.
        // The 1e-9 margin stops a rounding error from adding a tick; zero seconds runs none.
        double end = runtime.time().time() + seconds;
        while (runtime.time().time() < end - 1e-9) runtime.Tick();
    }

    // Copies the particle manager made of a template (they sit at the top of the scene).
    int Spawned(const std::string& templateName) const {
        int n = 0;
        // Counts only copies that still exist. Matching is by prefix, and names continuing with
        // "1" are left out, so asking for "TNTExplosion" does not count copies of "TNTExplosion1".
        for (engine::GameObject* go : scene.roots())
            if (go->name().rfind(templateName, 0) == 0 && go->name().rfind(templateName + "1", 0) != 0) ++n;
        return n;
    }
    int Played(const std::string& clip) {
        int n = 0;
        // The list covers the plays recorded so far, so a test about one event should compare with
        // a count taken before it.
        for (const auto& p : runtime.system<engine::AudioSystem>().nullDevice()->plays())
            if (p.clip == clip) ++n;
        return n;
    }
    int haptics(engine::Haptics::Strength s) { return runtime.system<engine::Haptics>().Count(s); }

    // A static box volume of the given tag; a trigger unless asked otherwise.
    engine::GameObject& Volume(const std::string& tag, const engine::Vector3& at, const engine::Vector3& size,
                               bool trigger = true) {
        engine::GameObject& go = scene.CreateGameObject(tag + "Volume");
        go.SetTag(tag);
        go.transform().SetPosition(at);
        auto& box = go.AddComponent<engine::BoxCollider>();
        box.SetSize(size);
        // As a trigger the box reports overlaps and lets bodies through; with false it blocks them
        // like the ground.
        box.SetIsTrigger(trigger);
        return go;
    }

    // Must stay declared before scene, which is bound to this runtime's active scene in the
    // initialiser list; members are initialised in declaration order.
    engine::Runtime runtime;
    engine::Scene& scene;
    engine::Transform* camera = nullptr;
    GameManager* game = nullptr;
    SlowMotionManager* slowMotion = nullptr;
    UIManager* ui = nullptr;
};

}  // namespace contacttest
