/*
 * Decides when a run ends, brackets each tick with the statistics and turns the outcome into an
 * exit code. Over is asked between frames, and Finish comes once at the end, since it shuts the
 * runtime down.
 */
#include "GameRun.h"

#include <cstdio>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/platform/PointerRecorder.h"
#include "engine/render/RenderSystem.h"

namespace {

bool WriteSummary(const std::string& target, const nlohmann::json& summary) {
    const std::string text = summary.dump() + "\n";
    if (target == "-") {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
        return true;
    }
    // If the file cannot be opened the stream is already in a failed state and the write does
    // nothing, so the result is false.
    std::ofstream out(target, std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace

// With --frames 600 this turns true once frameCount reaches 600; a limit of 0 is skipped.
bool GameRun::Over() const {
    if (runtime->input().quitRequested()) return true;
    if (opt.frames && static_cast<long long>(runtime->time().frameCount()) >= opt.frames) return true;
    // A completed level counts once its rewards are collected and the game has moved on.
    return opt.levels && stats->levelsCompleted() >= opt.levels && stats->levelLeft();
}

void GameRun::Frame(float dt) {
    stats->BeforeFrame();
    runtime->Tick(dt);
    stats->AfterFrame();
}

// The first failure returns 2 and skips the rest. The screenshot uses the render system, so it is
// taken before Shutdown.
int GameRun::Finish() {
    std::string error;
    auto& render = runtime->system<engine::RenderSystem>();
    if (opt.screenshot && !render.Screenshot(*opt.screenshot, &error)) {
        std::fprintf(stderr, "voodoria: screenshot %s: %s\n", opt.screenshot->c_str(), error.c_str());
        return 2;
    }
    if (opt.summary) {
        nlohmann::json summary = stats->Summary();
        summary["wall_seconds"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        if (!WriteSummary(*opt.summary, summary)) {
            std::fprintf(stderr, "voodoria: cannot write summary %s\n", opt.summary->c_str());
            return 2;
        }
    }
    runtime->Shutdown();
    // Asked after Shutdown, so an error the recorder meets during it still counts.
    if (auto* recorder = runtime->findSystem<engine::PointerRecorder>(); recorder && !recorder->ok()) {
        std::fprintf(stderr, "voodoria: --record: %s\n", recorder->error().c_str());
        return 2;
    }
    return 0;
}
