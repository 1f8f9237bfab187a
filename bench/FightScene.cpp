/*
 * Assembles a small headless world in which enemies can be spawned and fought without loading a
 * level. The constructor creates the runtime, registers types and prefabs, then fills the active
 * scene and keeps pointers to the game manager and the wave's point. SpawnEnemy relies on both the
 * registered prefabs and that point. The constructor runs no frame, so ticking is left to the
 * caller.
 */
#include "FightScene.h"

#include <filesystem>

#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "game/GameTypes.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemyWaveController.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerControls.h"
#include "game/powers/PowerUpgradeManager.h"
#include "game/presentation/ParticleManager.h"
#include "game/presentation/SlowMotionManager.h"
#include "game/presentation/SoundManager.h"
#include "game/presentation/UIManager.h"
#include "game/rigs/ContentPrefabs.h"

using namespace engine;

namespace {

// A function rather than code in the constructor body, because the runtime member needs its
// finished options when it is initialised. The data folder is created here, before the runtime
// exists.
RuntimeOptions Options(const std::string& dataName) {
    RuntimeOptions o;
    o.headless = true;
    o.dataDirectory = std::filesystem::temp_directory_path() / dataName;
    std::filesystem::create_directories(o.dataDirectory);
    return o;
}

}  // namespace

FightScene::FightScene(const std::string& dataName) : runtime(Options(dataName)) {
    runtime.log().SetEchoLevel(Log::Level::Silent);
    RegisterGameTypes(runtime.types());
    RegisterContentPrefabs(runtime);
    Scene& scene = runtime.activeScene();
    GameObject& cam = scene.CreateGameObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>();
    cam.transform().SetPosition({0, 1.5f, -8});
    GameObject& managers = scene.CreateGameObject("Managers");
    game = &managers.AddComponent<GameManager>();
    managers.AddComponent<PlayerControls>();
    managers.AddComponent<PowerUpgradeManager>();
    managers.AddComponent<SlowMotionManager>();
    managers.AddComponent<UIManager>();
    managers.AddComponent<ParticleManager>();
    GameObject& sounds = scene.CreateGameObject("Sound");
    sounds.AddComponent<AudioSource>().playOnAwake = false;
    sounds.AddComponent<SoundManager>();
    GameObject& waves = scene.CreateGameObject("Waves");
    waves.AddComponent<EnemyWaveController>();
    point = &scene.CreateGameObject("Point0", &waves.transform());
    GameObject& ground = scene.CreateGameObject("Ground");
    ground.SetTag("Ground");
    ground.AddComponent<BoxCollider>().SetSize({40, 1, 40});
    // The box is 1 thick, so centring it at -0.5 puts its top at height 0. It reaches 20 units
    // each way from the origin.
    ground.transform().SetPosition({0, -0.5f, 0});
}

// The position is in world space: it is set while the enemy has no parent, and the true flag keeps
// it when the enemy moves under the point. The prefab must carry an EnemyController on its top
// object, since the result is dereferenced directly.
EnemyController& FightScene::SpawnEnemy(const Vector3& position) {
    GameObject& e = runtime.prefabs().Instantiate("Enemy", runtime.activeScene());
    e.transform().SetPosition(position);
    e.transform().SetParent(&point->transform(), true);
    return *e.GetComponent<EnemyController>();
}
