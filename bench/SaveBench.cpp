// Cost of progress storage: one save file written (record built, serialised, replaced on disk
// with fsync), one read back, and one preference change saved.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/flow/SaveSystem.h"

namespace {

// Makes a new vector on each call, so no two fields share a list by accident.
IntList L(std::vector<int> v) { return std::make_shared<std::vector<int>>(std::move(v)); }

// The game manager's saved fields at their usual sizes.
class BenchGameManager : public engine::Component {
    COMPONENT(BenchGameManager)
public:
    int levelNumber = 17, coinCount = 1234, controlUnlockNumber = 5;
    IntList tapUnlockIndex = L({1, 1, 0}), holdUnlokIndex = L({1, 1, 0}), swipeUnlockIndex = L({1, 0});
    // One entry each for tap, hold and swipe by size: the inner lists have 3, 3 and 2 values, the
    // same lengths as the three unlock lists above.
    NewPowerDataList newPowerDatas = std::make_shared<std::vector<std::shared_ptr<NewPowerData>>>(
        std::vector<std::shared_ptr<NewPowerData>>{std::make_shared<NewPowerData>(NewPowerData{L({0, 0, 0})}),
                                                   std::make_shared<NewPowerData>(NewPowerData{L({0, 1, 0})}),
                                                   std::make_shared<NewPowerData>(NewPowerData{L({1, 0})})});
};

// A temporary directory that lives as long as this object. The benchmarks declare it before the
// Runtime, so the Runtime is destroyed first, while its data directory still exists.
struct BenchDir {
    BenchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "voodoria-bench-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters, so it needs a writable string. If
        // it fails, path stays empty.
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~BenchDir() {
        // The error code overload reports a failed removal through ec instead of throwing from a
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

engine::RuntimeOptions Options(const std::filesystem::path& dir) {
    engine::RuntimeOptions o;
    o.dataDirectory = dir;
    return o;
}

void BM_Save_Write(benchmark::State& state) {
    BenchDir dir;
    engine::Runtime runtime(Options(dir.path));
    auto& gm = runtime.activeScene().CreateGameObject("gm").AddComponent<BenchGameManager>();
    for (auto _ : state) {
        // Changes the record before each save, so no two consecutive writes carry the same coin
        // count.
        gm.coinCount++;
        if (!SaveSystem::SaveGMData(gm)) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_Save_Write);

void BM_Save_Load(benchmark::State& state) {
    BenchDir dir;
    engine::Runtime runtime(Options(dir.path));
    auto& gm = runtime.activeScene().CreateGameObject("gm").AddComponent<BenchGameManager>();
    SaveSystem::LoadGMData(gm);  // first start: file and key created
    for (auto _ : state) {
        auto record = SaveSystem::LoadGMData(gm);
        if (!record) state.SkipWithError("load failed");
        // Keeps the compiler from treating the loaded record as unused.
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(BM_Save_Load);

void BM_Engine_PrefsWrite(benchmark::State& state) {
    BenchDir dir;
    engine::Runtime runtime(Options(dir.path));
    auto& prefs = runtime.system<engine::PlayerPrefs>();
    // Fills the store with 13 keys first, so that a save handles a store of some size instead of a
    // single value.
    for (const char* key : {"sceneNumber", "volume", "vibration", "sliderPercentCounter", "powerIndex", "Tap",
                            "Hold", "Swipe", "SelectedSkin", "PlayerRank", "/gmD", "/tuD", "/puD"}) {
        prefs.SetInt(key, 1);
    }
    int value = 0;
    for (auto _ : state) {
        // Cycles through 1 to 99 and then 0, so the value always differs from the one saved before
        // and each Save has a change to store.
        prefs.SetInt("sliderPercentCounter", ++value % 100);
        prefs.Save();
    }
}
BENCHMARK(BM_Engine_PrefsWrite);

}  // namespace
