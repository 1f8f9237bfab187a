// A fighting point with its set piece at work: three real Enemy rigs, the scene singletons their
// deaths talk to, and one set-piece prefab that has just taken an enemy. Each iteration builds the
// point (not timed), throws the first enemy in and runs two simulated seconds of frames (timed).

#include <benchmark/benchmark.h>

#include <string>

#include "FightScene.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemyRealBoneRefs.h"
#include "game/flow/GameManager.h"

using namespace engine;

namespace {

constexpr int kFrames = 240;  // two simulated seconds at 120 frames per second
const char* const kPieces[] = {"Toilet", "CrushingMachine", "AcidPool", "BeeHive", "SharkPool", "MonsterPlant"};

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
            FightScene fight("voodoria-bench-setpiece");
            Runtime& runtime = fight.runtime;
            Scene& scene = runtime.activeScene();
            GameObject& setPiece = runtime.prefabs().Instantiate(piece, scene);
            setPiece.transform().SetPosition({0, piece == "BeeHive" ? 2.6f : 0.0f, 0});
            EnemyController* enemies[3];
            const Vector3 at[3] = {{0, piece == "MonsterPlant" ? 0.1f : 1.4f, piece == "MonsterPlant" ? 3.5f : 0},
                                   {2.5f, 0, 3},
                                   {-2.5f, 0, 4}};
            for (int i = 0; i < 3; ++i) enemies[i] = &fight.SpawnEnemy(at[i]);
            runtime.Tick();
            fight.game->gameState = GameManager::GameState::Running;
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
