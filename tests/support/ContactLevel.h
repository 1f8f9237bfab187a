#pragma once
// A small headless level for the body-contact, cutting and burn tests: a main camera, the scene
// singletons an enemy's death talks to, effect templates the particle manager copies, a ground
// slab, and real Enemy rigs from the content prefabs (15 ragdoll bones, cut bodies, props).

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
#include "tests/support/TempDir.h"

namespace contacttest {

// Windowless, on the given data directory.
engine::RuntimeOptions HeadlessOptions(const std::filesystem::path& dataDir);

// One spawned Enemy rig and the parts of it the tests look at.
struct Enemy {
    EnemyController* controller = nullptr;
    HealthBarHandler* health = nullptr;
    PropActivator* props = nullptr;
    engine::RagdollController* ragdoll = nullptr;

    engine::GameObject& root() const;
    const std::vector<engine::Ref<engine::Transform>>& bones() const;
    engine::Transform& bone(const std::string& name) const;
    // Makes the body limp and sends every bone along v.
    void Throw(const engine::Vector3& v) const;
};

class ContactLevel {
public:
    ContactLevel();

    Enemy Spawn(const engine::Vector3& at, PropActivator::RightHandProp weapon = PropActivator::RightHandProp::None);

    // Lets every new component run its first frame.
    void Begin();
    void RunFor(double seconds);

    // Copies the particle manager made of a template (they sit at the top of the scene).
    int Spawned(const std::string& templateName) const;
    int Played(const std::string& clip);
    int haptics(engine::Haptics::Strength s);

    // A static box volume of the given tag; a trigger unless asked otherwise.
    engine::GameObject& Volume(const std::string& tag, const engine::Vector3& at, const engine::Vector3& size,
                               bool trigger = true);

    testsupport::TempDir dataDir{"voodoria-contacts"};
    engine::Runtime runtime;
    engine::Scene& scene;
    engine::Transform* camera = nullptr;
    GameManager* game = nullptr;
    SlowMotionManager* slowMotion = nullptr;
    UIManager* ui = nullptr;
};

}  // namespace contacttest
