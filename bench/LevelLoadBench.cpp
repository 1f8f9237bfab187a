// Every scene of the build list loaded as the game loads it after the boot scene: built from its
// file, awoken (the managers read their save files) and its first frame run. One benchmark per
// scene, named after its file; scripts/bench names the slowest.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "tests/support/ShippedContent.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// The game's runtime with its types, prefabs and scene list, over a scratch data directory.
struct Game {
    testsupport::TempDir dataDir{"voodoria-bench-load"};
    engine::Runtime runtime{testsupport::DataDirOptions(dataDir.path)};

    Game() {
        runtime.log().SetEchoLevel(engine::Log::Level::Silent);
        runtime.log().SetCapture(false);
        testsupport::UseShippedContent(runtime);
    }
};

void BM_Game_LoadLevel(benchmark::State& state, int buildIndex) {
    Game game;
    engine::Runtime& rt = game.runtime;
    rt.LoadSceneNow(buildIndex);  // the prefab library and the save files, warmed as in a run
    rt.Tick();
    for (auto _ : state) {
        state.PauseTiming();
        rt.LoadSceneNow(0);  // the boot scene, left unticked: it would load a level by itself
        state.ResumeTiming();
        rt.LoadSceneNow(buildIndex);
        rt.Tick();
    }
}

// One benchmark per level scene, registered before the benchmark main runs.
[[maybe_unused]] const bool kRegistered = [] {
    const std::vector<std::string> files = testsupport::ShippedScenes();
    for (size_t i = 1; i < files.size(); ++i) {
        const std::string name = "BM_Game_LoadLevel/" + fs::path(files[i]).stem().string();
        benchmark::RegisterBenchmark(name.c_str(), BM_Game_LoadLevel, static_cast<int>(i))
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
