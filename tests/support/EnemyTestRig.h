#pragma once
// A small headless level for the enemy tests: a main camera at the origin looking down +Z, the
// scene singletons the enemies talk to, and enemies built in code (a walking body root, a
// one-bone ragdoll, faces, attachment bones) placed under wave points. AddRagdollEnemy builds a
// jointed seven-bone ragdoll with everything the reactions reach per body part.

#include <filesystem>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/FixedJoint.h"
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
#include "game/enemies/RandomEmoji.h"
#include "game/modules/FireParticleHandler.h"
#include "game/player/PinRefs.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerControls.h"
#include "game/player/PropActivator.h"
#include "game/powers/PowerUpgradeManager.h"
#include "game/presentation/SlowMotionManager.h"
#include "game/presentation/UIManager.h"
#include "tests/support/TempDir.h"

namespace enemytest {

using Kind = EnemyController::EnemyBehaviorType;

// Windowless, on the given data directory.
engine::RuntimeOptions HeadlessOptions(const std::filesystem::path& dataDir);

struct EnemyParts {
    EnemyController* enemy = nullptr;
    HealthBarHandler* health = nullptr;
    engine::RagdollController* ragdoll = nullptr;
    engine::Animator* animator = nullptr;
    engine::Transform* body = nullptr;
    EnemyFaceManager* faces = nullptr;
    engine::Rigidbody* pelvis = nullptr;  // AddRagdollEnemy only
};

class EnemyLevel {
public:
    EnemyLevel();

    // A wave point: one direct child of the wave controller.
    engine::Transform& AddPoint();

    EnemyParts AddEnemy(engine::Transform& point, engine::Vector3 position, Kind kind = Kind::Normal,
                        float speed = 1, float startMoveDelay = 0);

    // An enemy whose ragdoll is a pelvis with a chest, head, arms and legs on character joints;
    // body part n is bone n of puppetBones. Grab handles hang the bones from kinematic bodies,
    // effect templates sit switched off under an active holder.
    EnemyParts AddRagdollEnemy(engine::Transform& point, engine::Vector3 position, Kind kind = Kind::Normal,
                               float speed = 0, float startMoveDelay = 0);

    // A floor under the whole level.
    void AddGround();

    // Lets every new component run its first frame.
    void Begin();
    void RunFor(double seconds);

    // Runs until the predicate holds or the time is up; returns the scaled time it took.
    template <class F>
    double RunUntil(F&& done, double limit) {
        double start = runtime.time().time();
        while (!done() && runtime.time().time() - start < limit) runtime.Tick();
        return runtime.time().time() - start;
    }

    bool gameOver() const;
    int AnimNumber(const EnemyParts& p) const;
    int medium();

    testsupport::TempDir dataDir{"voodoria-enemies"};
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
