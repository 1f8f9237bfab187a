// A fighting point with its set piece at work: three real Enemy rigs, the scene singletons their
// deaths talk to, and one set-piece prefab that has just taken an enemy. Each iteration builds the
// point (not timed), throws the first enemy in and runs two simulated seconds of frames (timed).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/GameTypes.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemyRealBoneRefs.h"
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

constexpr int kFrames = 240;  // two simulated seconds at 120 frames per second
const char* const kPieces[] = {"Toilet", "CrushingMachine", "AcidPool", "BeeHive", "SharkPool", "MonsterPlant"};

RuntimeOptions Options() {
    RuntimeOptions o;
    o.headless = true;
    o.dataDirectory = std::filesystem::temp_directory_path() / "voodoria-bench-setpiece";
    std::filesystem::create_directories(o.dataDirectory);
    return o;
}

void Throw(EnemyController& enemy, const Vector3& v) {
    enemy.MakeEnemyRagdoll();
    for (auto& b : enemy.enemyRealBoneRefs->realBodyPuppetChildTrans)
        if (auto* rb = b->gameObject().GetComponent<Rigidbody>()) rb->SetVelocity(v);
}

void BM_Game_SetPieceFrame(benchmark::State& state) {
    const std::string piece = kPieces[state.range(0)];
    state.SetLabel(piece);
    for (auto _ : state) {
        state.PauseTiming();
        {
            Runtime runtime(Options());
            runtime.log().SetEchoLevel(Log::Level::Silent);
            RegisterGameTypes(runtime.types());
            RegisterContentPrefabs(runtime);
            Scene& scene = runtime.activeScene();
            GameObject& cam = scene.CreateGameObject("Main Camera");
            cam.SetTag("MainCamera");
            cam.AddComponent<Camera>();
            cam.transform().SetPosition({0, 1.5f, -8});
            GameObject& managers = scene.CreateGameObject("Managers");
            auto& game = managers.AddComponent<GameManager>();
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
            GameObject& point = scene.CreateGameObject("Point0", &waves.transform());
            GameObject& ground = scene.CreateGameObject("Ground");
            ground.SetTag("Ground");
            ground.AddComponent<BoxCollider>().SetSize({40, 1, 40});
            ground.transform().SetPosition({0, -0.5f, 0});

            GameObject& setPiece = runtime.prefabs().Instantiate(piece, scene);
            setPiece.transform().SetPosition({0, piece == "BeeHive" ? 2.6f : 0.0f, 0});
            EnemyController* enemies[3];
            const Vector3 at[3] = {{0, piece == "MonsterPlant" ? 0.1f : 1.4f, piece == "MonsterPlant" ? 3.5f : 0},
                                   {2.5f, 0, 3},
                                   {-2.5f, 0, 4}};
            for (int i = 0; i < 3; ++i) {
                GameObject& e = runtime.prefabs().Instantiate("Enemy", scene);
                e.transform().SetPosition(at[i]);
                e.transform().SetParent(&point.transform(), true);
                enemies[i] = e.GetComponent<EnemyController>();
            }
            runtime.Tick();
            game.gameState = GameManager::GameState::Running;
            Throw(*enemies[0], piece == "BeeHive" ? Vector3(0, 4, 0) : piece == "MonsterPlant" ? Vector3(0, 0, -4) : Vector3(0, -2, 0));
            state.ResumeTiming();
            for (int f = 0; f < kFrames; ++f) runtime.Tick();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["ms_per_frame"] =
        benchmark::Counter(static_cast<double>(kFrames) / 1000.0, benchmark::Counter::kIsIterationInvariantRate |
                                                                     benchmark::Counter::kInvert);
}
BENCHMARK(BM_Game_SetPieceFrame)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
