// The browser's main loop: each animation frame runs the game frames that real time owes at the
// fixed 1/120 s step (so a seed plays the same game as a headless run) and draws the last one.
#ifdef __EMSCRIPTEN__

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdio>
#include <exception>

#include "GameRun.h"
#include "engine/core/SceneFile.h"
#include "engine/render/RenderSystem.h"

namespace {

struct BrowserLoop {
    std::unique_ptr<GameRun> run;
    double lastMs = 0;
    double owed = 0;  // seconds of game time real time has asked for
};

constexpr int kMaxFramesPerAnimationFrame = 8;  // past that the game slows down instead of stalling

void Stop(BrowserLoop* loop, int code) {
    emscripten_cancel_main_loop();
    std::printf("voodoria: exit %d\n", code);
    std::fflush(stdout);
    delete loop;
}

void AnimationFrame(void* arg) {
    auto* loop = static_cast<BrowserLoop*>(arg);
    GameRun& run = *loop->run;
    const double now = emscripten_get_now();
    // A tab that was hidden comes back where it left off, not with a burst of frames.
    loop->owed += std::min((now - loop->lastMs) / 1000.0, 0.25);
    loop->lastMs = now;
    constexpr double step = engine::Runtime::kHeadlessFrameTime;
    const int frames = std::clamp(static_cast<int>(loop->owed / step), 0, kMaxFramesPerAnimationFrame);
    loop->owed = std::max(loop->owed - frames * step, 0.0);
    auto& render = run.runtime->system<engine::RenderSystem>();
    try {
        for (int i = 0; i < frames; ++i) {
            if (run.Over()) {
                Stop(loop, run.Finish());
                return;
            }
            render.SetDrawing(i + 1 == frames);
            run.Frame(static_cast<float>(step));
        }
    } catch (const engine::SceneFileError& e) {
        std::fprintf(stderr, "voodoria: %s\n", e.what());
        Stop(loop, 2);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "voodoria: stopped: %s\n", e.what());
        Stop(loop, 2);
    }
}

}  // namespace

void RunInBrowser(std::unique_ptr<GameRun> run) {
    auto* loop = new BrowserLoop{std::move(run), emscripten_get_now(), 0};  // freed by Stop
    // 0 fps: the browser's animation frames; false: main() returns and the page keeps running.
    emscripten_set_main_loop_arg(AnimationFrame, loop, 0, false);
}

#endif  // __EMSCRIPTEN__
