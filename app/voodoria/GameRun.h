#pragma once
// What one run of the game owns, and its frame. main() sets it up; on the desktop it loops until
// the run is over, in the browser the page's animation frames drive it after main() returned.

#include <chrono>
#include <memory>

#include "AppOptions.h"
#include "RunStats.h"
#include "engine/core/Runtime.h"

struct GameRun {
    AppOptions opt;
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<RunStats> stats;
    std::chrono::steady_clock::time_point wallStart = std::chrono::steady_clock::now();

    // Quit asked for, or the --frames / --levels limit reached.
    bool Over() const;
    void Frame(float dt);
    // Screenshot, summary, shutdown; the process's exit code.
    int Finish();
};

// Starts the animation-frame loop (browser build only); main() returns right after.
void RunInBrowser(std::unique_ptr<GameRun> run);
