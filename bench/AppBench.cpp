// The game executable measured as a player meets it: a headless autoplay run of ten levels
// (simulated seconds per wall second, peak memory) and a cold start to the first level frame.
// The executable is the one built beside this benchmark (build/<preset>/app/voodoria).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace fs = std::filesystem;

namespace {

fs::path GameExe() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "app" / "voodoria"; }

struct TempDir {
    fs::path path;
    TempDir() {
        std::random_device rd;
        path = fs::temp_directory_path() / ("voodoria-bench-" + std::to_string(rd()));
        fs::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

struct RunResult {
    bool ok = false;
    double wallSeconds = 0;
    double peakMiB = 0;  // resident set of the game process
};

// Runs the game with the given arguments (and extra NAME=value environment entries), its output
// discarded.
RunResult RunGame(const std::vector<std::string>& args, std::vector<std::string> env = {}) {
    std::vector<std::string> argv = {GameExe().string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargs;
    for (auto& a : argv) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    std::vector<char*> cenv;
    for (auto& e : env) cenv.push_back(e.data());
    for (char** e = environ; *e; ++e) cenv.push_back(*e);
    cenv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    RunResult r;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, cargs[0], &files, nullptr, cargs.data(), cenv.data()) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid) {
            r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            r.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
        }
    }
    r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&files);
    return r;
}

// Ten levels played headless by the built-in player from a fresh start, seed 1: the goal's own
// run. Counters: simulated seconds per wall second (goal at least 100) and the peak memory of
// the run (goal under 64 MiB). The frame cap only stops a run that stalls. `extra` adds options.
void AutoplayTenLevels(benchmark::State& state, const std::vector<std::string>& extra) {
    constexpr int kLevels = 10;
    double simPerWall = 0, peak = 0, frames = 0;
    for (auto _ : state) {
        TempDir dir;
        const fs::path summary = dir.path / "summary.json";
        std::vector<std::string> args = {"--headless", "--autoplay", "--levels", std::to_string(kLevels), "--frames",
                                         "600000", "--seed", "1", "--data-dir", dir.path.string(), "--summary",
                                         summary.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        RunResult r = RunGame(args);
        std::ifstream in(summary);
        nlohmann::json s = nlohmann::json::parse(in, nullptr, false);
        if (!r.ok || !s.is_object() || s.value("levels_completed", 0) != kLevels) {
            state.SkipWithError("the autoplay run did not complete its ten levels");
            return;
        }
        // The run itself, as the game measured it (start-up and exit not included).
        state.SetIterationTime(s.value("wall_seconds", r.wallSeconds));
        simPerWall = s.value("sim_seconds", 0.0) / std::max(1e-9, s.value("wall_seconds", 1.0));
        frames = s.value("frames", 0);
        peak = std::max(peak, r.peakMiB);
    }
    state.counters["sim_per_wall"] = simPerWall;
    state.counters["peak_MiB"] = peak;
    state.counters["frames"] = frames;
}

// As the game starts by default: physics islands solved on the threads the machine allows.
void BM_Game_AutoplayLevel(benchmark::State& state) { AutoplayTenLevels(state, {}); }
BENCHMARK(BM_Game_AutoplayLevel)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// The same run with everything on the main thread, as in the browser.
void BM_Game_AutoplayLevel_OneThread(benchmark::State& state) { AutoplayTenLevels(state, {"--physics-threads", "0"}); }
BENCHMARK(BM_Game_AutoplayLevel_OneThread)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// A cold start: process start, content and prefabs, the boot scene and the first level frame.
void BM_Game_ProcessStartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        TempDir dir;
        RunResult r = RunGame({"--headless", "--frames", "2", "--data-dir", dir.path.string()});
        if (!r.ok) {
            state.SkipWithError("the game did not start");
            return;
        }
        state.SetIterationTime(r.wallSeconds);
    }
}
BENCHMARK(BM_Game_ProcessStartToFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The same in a window, as a player starts the game: the window and GL context, shaders and the
// first level frame drawn (needs a display, e.g. Xvfb). Cold is a first start on a fresh machine:
// a new data directory and an empty GL shader cache (Mesa's, which otherwise keeps compiled
// shaders between runs); warm starts again with the shaders one earlier run left cached.
void WindowStart(benchmark::State& state, bool warm) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display");
        return;
    }
    TempDir shaders;
    const std::string cache = "MESA_SHADER_CACHE_DIR=" + (shaders.path / "cache").string();
    if (warm) {
        TempDir dir;
        RunGame({"--frames", "2", "--data-dir", dir.path.string()}, {cache});
    }
    for (auto _ : state) {
        TempDir dir;
        if (!warm) std::filesystem::remove_all(shaders.path / "cache");
        RunResult r = RunGame({"--frames", "2", "--data-dir", dir.path.string()}, {cache});
        if (!r.ok) {
            state.SkipWithError("the game did not start in a window");
            return;
        }
        state.SetIterationTime(r.wallSeconds);
    }
}
void BM_Game_WindowStartToFirstFrame(benchmark::State& state) { WindowStart(state, false); }
void BM_Game_WindowStartToFirstFrame_Warm(benchmark::State& state) { WindowStart(state, true); }
BENCHMARK(BM_Game_WindowStartToFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Game_WindowStartToFirstFrame_Warm)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
