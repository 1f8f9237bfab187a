// A run recorded with --record and played again with --input: the same game, frame for frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/app/Shell.h"
#include "tests/support/TempDir.h"

#ifdef VOODORIA_EXE

namespace fs = std::filesystem;

namespace {

nlohmann::json Summary(const fs::path& file) {
    std::ifstream in(file);
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_object()) {
        j.erase("wall_seconds");
        j.erase("autoplay");  // who played: the built-in player, then the recording
    }
    return j;
}

}  // namespace

// The built-in player's run is recorded; the replay, from a fresh data directory and with no
// seed on its command line, takes the seed and the stop from the recording and ends the same.
TEST(RecordReplay, AReplayOfARecordedRunEndsWithTheSameSummary) {
    testsupport::TempDir dir{"voodoria-replay"};
    const fs::path rec = dir.path / "run.jsonl";
    const std::string game = std::string(VOODORIA_EXE) + " --headless --log-level error";
    auto recorded = apptest::Shell(game + " --autoplay --seed 7 --frames 2400 --data-dir " + (dir.path / "a").string() +
                                   " --record " + rec.string() + " --summary " + (dir.path / "a.json").string());
    ASSERT_EQ(recorded.exitCode, 0);
    auto replayed = apptest::Shell(game + " --data-dir " + (dir.path / "b").string() + " --input " + rec.string() +
                                   " --summary " + (dir.path / "b.json").string());
    ASSERT_EQ(replayed.exitCode, 0);

    const nlohmann::json a = Summary(dir.path / "a.json"), b = Summary(dir.path / "b.json");
    ASSERT_TRUE(a.is_object());
    EXPECT_GT(a.value("kills", 0), 0) << "the recorded run fought: " << a.dump();
    EXPECT_EQ(a.value("frames", 0), 2400);
    EXPECT_EQ(b, a);

}

TEST(RecordReplay, BadRecordingsAndRecordTargetsGiveOneClearLine) {
    testsupport::TempDir dir{"voodoria-replay"};
    struct Case {
        const char* recording;  // null: the case is about --record
        const char* extra;
        const char* message;
    };
    const Case cases[] = {
        {R"({"settings": {"seed": -4}})", "", "recorded setting \"seed\" must be a whole number"},
        {R"({"settings": {"width": 20}})", "", "recorded setting \"width\" must be a size in pixels"},
        {R"({"settings": {"ads": "maybe"}})", "", "recorded setting \"ads\" must be local, none or fail"},
        {R"({"frame": 3, "x": 1, "y": 1, "down": false})" "\n" R"({"end": 2})", "", "\"end\" comes before the last frame"},
        {nullptr, "--record /nonexistent/voodoria/rec.jsonl", "--record: cannot write /nonexistent/voodoria/rec.jsonl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::string args = std::string(" --headless --frames 5 --data-dir ") + (dir.path / "d").string() + " " + c.extra;
        if (c.recording) {
            std::ofstream(dir.path / "rec.jsonl") << c.recording << "\n";
            args += " --input " + (dir.path / "rec.jsonl").string();
        }
        auto r = apptest::Shell(std::string(VOODORIA_EXE) + args + " 2>&1 >/dev/null");
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
}

#endif
