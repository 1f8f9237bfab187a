// Instantiating one enemy from its prefab (the template is built once, before timing).

#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/GameTypes.h"
#include "game/rigs/ContentPrefabs.h"

static void BM_Game_InstantiateEnemy(benchmark::State& state) {
    engine::Runtime runtime;
    // Keeps log output from adding console writes to the measured time.
    runtime.log().SetEchoLevel(engine::Log::Level::Silent);
    RegisterGameTypes(runtime.types());
    RegisterContentPrefabs(runtime);
    // This first request makes the prefab run its builder here, outside the loop.
    runtime.prefabs().Get("Enemy");
    engine::Scene& scene = runtime.activeScene();
    for (auto _ : state) {
        engine::GameObject& enemy = runtime.prefabs().Instantiate("Enemy", scene);
        benchmark::DoNotOptimize(&enemy);
        // Removing the enemy is not part of the measurement, but it must happen in each iteration
        // or the scene would keep growing.
        state.PauseTiming();
        scene.DestroyImmediate(enemy);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Game_InstantiateEnemy)->Unit(benchmark::kMicrosecond);
