/*
 * Starts the built game as a separate process and judges its command line by exit code and output.
 * Bad arguments are checked through the captured stderr, a good one through the JSON summary on
 * stdout. The tests exist only where the build defines VOODORIA_EXE.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include "tests/app/Shell.h"
#include "tests/support/TempDir.h"

#include <nlohmann/json.hpp>

#ifdef VOODORIA_EXE

namespace {

struct Result {
    int exitCode;
    std::string stderrText;
};

// Runs the game with arguments (already shell-safe in these tests) and captures stderr.
Result RunGame(const std::string& args) {
    // Stderr is sent to the pipe before stdout is discarded; the other way round both would be
    // lost.
    auto r = apptest::Shell(std::string(VOODORIA_EXE) + " " + args + " 2>&1 >/dev/null");
    return {r.exitCode, r.out};
}

}  // namespace

// message is a fragment to be found in the line, not the whole line.
TEST(GameCli, BadArgumentsGiveOneClearLineAndExitCode2) {
    struct Case {
        const char* args;
        const char* message;
    };
    const Case cases[] = {
        {"--frames", "--frames needs a value"},
        {"--frames ten", "--frames needs a positive whole number"},
        {"--frames -3", "--frames needs a positive whole number, not '-3'"},
        {"--levels 0", "--levels needs a positive whole number"},
        {"--width 10 --height 20", "--width needs a size"},
        {"--seed x", "--seed needs a whole number"},
        {"--fly", "unknown option '--fly'"},
        {"--headless --data-dir /proc/voodoria-cannot-exist", "voodoria"},
        {"--headless --input /nonexistent/input.jsonl", "input"},
        {"--position 41", "--position needs a position of the level order from 1 to 40, not '41'"},
        {"--record", "--record needs a value"},
        {"--physics-threads 9", "--physics-threads needs a number from 0 to 8, not '9'"},
    };
    for (const Case& c : cases) {
        Result r = RunGame(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args;
        EXPECT_NE(r.stderrText.find(c.message), std::string::npos) << c.args << " -> " << r.stderrText;
        EXPECT_EQ(std::count(r.stderrText.begin(), r.stderrText.end(), '\n'), 1) << c.args << " -> " << r.stderrText;
        // Catches a sanitizer report in an instrumented build, even if the message and exit code
        // are right.
        EXPECT_EQ(r.stderrText.find("Sanitizer"), std::string::npos) << r.stderrText;
    }
}

// --position opens a position of the level order from any data directory, and the game goes
// on from there.
TEST(GameCli, PositionStartsThatPositionOfTheLevelOrder) {
    // The directory is new, so position 20 can come only from the option, not from stored
    // progress.
    testsupport::TempDir dir{"voodoria-position"};
    // "--summary -" puts the summary on stdout, so stderr is dropped to keep the JSON clean.
    auto r = apptest::Shell(std::string(VOODORIA_EXE) + " --headless --frames 30 --position 20 --summary - --data-dir " +
                            dir.path.string() + " 2>/dev/null");
    ASSERT_EQ(r.exitCode, 0);
    const auto summary = nlohmann::json::parse(r.out, nullptr, false);
    // A summary without scene_number yields 0 and fails the comparison.
    EXPECT_EQ(summary.value("scene_number", 0), 20) << r.out;
}

#endif
