/*
 * Sets up a playable level in code and steps it by hand, so tests decide how much game time
 * passes. EnemyLevel owns the runtime and keeps pointers to the shared managers; AddEnemy returns
 * an EnemyParts with the pieces a test wants to poke or read. The usual order is to construct the
 * level, add points, add enemies under them, set powers or level type, call Begin once, and then
 * act and advance time with RunFor or RunUntil.
 */
#pragma once
// A small headless level for the enemy tests: a main camera at the origin looking down +Z, the
// scene singletons the enemies talk to, and enemies built in code (a walking body root, a
// one-bone ragdoll, faces, attachment bones) placed under wave points.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RagdollController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Haptics.h"
#include "engine/render/Camera.h"
#include "game/enemies/CutEnemyHandler.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemyFaceManager.h"
#include "game/enemies/EnemyRealBoneRefs.h"
#include "game/enemies/EnemySound.h"
#include "game/enemies/EnemyWaveController.h"
#include "game/enemies/HealthBarHandler.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerControls.h"
#include "game/player/PropActivator.h"
#include "game/powers/PowerUpgradeManager.h"
#include "game/presentation/SlowMotionManager.h"
#include "game/presentation/UIManager.h"

namespace enemytest {

using Kind = EnemyController::EnemyBehaviorType;

// Must be called while a test is running, because current_test_info() is null outside one. The
// directory name joins the seed and the test name, so a test that builds several levels in a loop
// gets the same path each time.
inline engine::RuntimeOptions HeadlessOptions() {
    engine::RuntimeOptions o;
    o.headless = true;
    auto dir = std::filesystem::temp_directory_path() /
               ("voodoria-enemies-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run or loop pass stored there, so each level starts with an empty
    // data directory. A missing directory is no error for remove_all.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    o.dataDirectory = dir;
    return o;
}

// Plain pointers into the scene that own nothing; they are usable only as long as the level that
// made them.
struct EnemyParts {
    EnemyController* enemy = nullptr;
    HealthBarHandler* health = nullptr;
    engine::RagdollController* ragdoll = nullptr;
    engine::Animator* animator = nullptr;
    // The child that walks. Tests read its position to measure movement, since this is the
    // transform given to the enemy as enemyRbTrans.
    engine::Transform* body = nullptr;
    EnemyFaceManager* faces = nullptr;
};

class EnemyLevel {
public:
    EnemyLevel() : runtime(HeadlessOptions()), scene(runtime.activeScene()) {
        runtime.log().SetEchoLevel(engine::Log::Level::Silent);
        engine::GameObject& cam = scene.CreateGameObject("Main Camera");
        cam.SetTag("MainCamera");
        cam.AddComponent<engine::Camera>();
        camera = &cam.transform();

        engine::GameObject& managers = scene.CreateGameObject("Managers");
        game = &managers.AddComponent<GameManager>();
        controls = &managers.AddComponent<PlayerControls>();
        powers = &managers.AddComponent<PowerUpgradeManager>();
        slowMotion = &managers.AddComponent<SlowMotionManager>();
        ui = &managers.AddComponent<UIManager>();

        engine::GameObject& confetti = scene.CreateGameObject("Confetti");
        // Starts hidden, so a test can take activeSelf() turning true as the sign that the last
        // point was cleared.
        confetti.SetActive(false);
        controls->NoFinishVersionConfetti = &confetti;

        engine::GameObject& waves = scene.CreateGameObject("Waves");
        wave = &waves.AddComponent<EnemyWaveController>();
    }

    // A wave point: one direct child of the wave controller.
    engine::Transform& AddPoint() {
        // The child count is read before the new object is added, so names run Point0, Point1 and
        // so on, and the order of the calls is the order of the wave's points.
        return scene.CreateGameObject("Point" + std::to_string(wave->transform().childCount()), &wave->transform())
            .transform();
    }

    // The point may be any transform below a wave point, such as a grouping object. The position
    // is in world space. Kind, speed, delay and references are written after the components are
    // added but before any tick, so they are in place when the enemy runs its first frame; call
    // this before Begin.
    EnemyParts AddEnemy(engine::Transform& point, engine::Vector3 position, Kind kind = Kind::Normal,
                        float speed = 1, float startMoveDelay = 0) {
        EnemyParts p;
        engine::GameObject& root = scene.CreateGameObject("Enemy", &point);
        root.transform().SetPosition(position);
        p.enemy = &root.AddComponent<EnemyController>();
        p.health = &root.AddComponent<HealthBarHandler>();
        p.animator = &root.AddComponent<engine::Animator>();
        auto& props = root.AddComponent<PropActivator>();
        root.AddComponent<engine::AudioSource>().playOnAwake = false;
        auto& voice = root.AddComponent<EnemySound>();

        engine::GameObject& body = scene.CreateGameObject("Body", &root.transform());
        body.transform().SetLocalPosition({0, 0, 0});
        body.AddComponent<engine::BoxCollider>();
        // Kinematic, so gravity and contacts do not move the body and a change in its position
        // comes from the enemy's own walking.
        body.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
        p.body = &body.transform();

        engine::GameObject& rig = scene.CreateGameObject("Ragdoll", &root.transform());
        rig.transform().SetLocalPosition({0, 1, 0});
        engine::GameObject& hips = scene.CreateGameObject("Hips", &rig.transform());
        hips.AddComponent<engine::BoxCollider>();
        hips.AddComponent<engine::Rigidbody>();
        auto& bones = rig.AddComponent<EnemyRealBoneRefs>();
        bones.realBodyPuppetChildTrans.emplace_back(&hips.transform());
        p.ragdoll = &rig.AddComponent<engine::RagdollController>();

        engine::GameObject& faceRoot = scene.CreateGameObject("Faces", &root.transform());
        p.faces = &faceRoot.AddComponent<EnemyFaceManager>();
        for (int i = 0; i < 7; ++i)
            p.faces->Faces.emplace_back(&scene.CreateGameObject("Face" + std::to_string(i), &faceRoot.transform()));

        // The attachment bones hang below the hips, so they follow the ragdoll bone and not the
        // walking body.
        for (int i = 0; i < 9; ++i)
            props.propRefs.emplace_back(&scene.CreateGameObject("Prop" + std::to_string(i), &hips.transform()).transform());

        engine::GameObject& cut = scene.CreateGameObject("Cuts", &root.transform());
        p.enemy->enemyCutHandler = &cut.AddComponent<CutEnemyHandler>();

        p.enemy->enemyBehaviorType = kind;
        p.enemy->enemySpeed = speed;
        p.enemy->startMoveDelay = startMoveDelay;
        p.enemy->enemyRbTrans = p.body;
        p.enemy->ragdollController = p.ragdoll;
        p.enemy->enemyAnimator = p.animator;
        p.enemy->healthHandler = p.health;
        // The local name is a reference to a component that lives in the scene, so its address
        // stays good after this function returns.
        p.enemy->enemySound = &voice;
        return p;
    }

    // Lets every new component run its first frame.
    void Begin() {
        // The state is set after the tick, so it holds whatever the components did to it in their
        // first frame.
        runtime.Tick();
        game->gameState = GameManager::GameState::Running;
    }

    // Counts scaled game time, so slow motion takes more ticks for the same number of seconds. The
    // small tolerance prevents an extra tick when the summed steps land just under the end: 0.1
    // seconds is 12 ticks of 1/120, not 13.
    void RunFor(double seconds) {
        double end = runtime.time().time() + seconds;
        while (runtime.time().time() < end - 1e-9) runtime.Tick();
    }

    // Runs until the predicate holds or the time is up; returns the scaled time it took.
    template <class F>
    double RunUntil(F&& done, double limit) {
        // The predicate is tested before each tick, so a condition that already holds returns 0
        // without advancing. Running out of time is not reported as a failure; callers check the
        // condition again or compare the result with the limit.
        double start = runtime.time().time();
        while (!done() && runtime.time().time() - start < limit) runtime.Tick();
        return runtime.time().time() - start;
    }

    bool gameOver() const { return game->gameState == GameManager::GameState::GameOver; }
    int AnimNumber(const EnemyParts& p) const { return p.animator->GetInteger("AnimNumber"); }
    int medium() { return runtime.system<engine::Haptics>().Count(engine::Haptics::Strength::Medium); }

    // Must stay declared before scene: members are initialised in declaration order, and scene is
    // bound to a reference obtained from the runtime.
    engine::Runtime runtime;
    engine::Scene& scene;
    engine::Transform* camera = nullptr;
    GameManager* game = nullptr;
    PlayerControls* controls = nullptr;
    PowerUpgradeManager* powers = nullptr;
    SlowMotionManager* slowMotion = nullptr;
    UIManager* ui = nullptr;
    EnemyWaveController* wave = nullptr;
};

}  // namespace enemytest
