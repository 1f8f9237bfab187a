#include <benchmark/benchmark.h>

#include "tests/support/FlowFixture.h"

namespace {

// Boot scene to the level scene's first frame: the loader picks the level, the level is built
// and awoken (the managers read their save files), and its first frame runs (first save,
// interface set-up). The runtime and its libraries are made once, as in the game.
void BM_Game_BootToFirstFrame(benchmark::State& state) {
    flowtest::FlowWorld world;
    world.runtime.log().SetCapture(false);
    world.Boot();
    for (auto _ : state) {
        flowtest::Level level = world.Boot();
        benchmark::DoNotOptimize(level.gm);
    }
}
BENCHMARK(BM_Game_BootToFirstFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
