/*
 * Checks that pointer input recorded from one Runtime gives another the same input on each frame.
 * A script drives the first run while the recorder writes a temporary file; that file is then
 * parsed, its settings and end frame are checked, and it drives a second run whose frames are
 * compared with the first. The other tests cover a path that can't be written and scripts whose
 * settings or end lines break the format.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/platform/PointerRecorder.h"
#include "engine/platform/ScriptedPointer.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

RuntimeOptions NoContent() {
    RuntimeOptions o;
    o.contentDirectory = "/nonexistent/voodoria-recorder-test";
    o.dataDirectory = "/nonexistent/voodoria-recorder-test-data";
    return o;
}

struct Seen {
    bool held, down, up;
    float x, y;
    // Floats are compared exactly, so a coordinate such as 100.3 has to survive being written as
    // text and read back without rounding.
    bool operator==(const Seen&) const = default;
};

// Samples the input after each Tick, so in a fresh runtime entry i holds frame i + 1.
std::vector<Seen> Play(Runtime& rt, int frames) {
    std::vector<Seen> seen;
    for (int i = 0; i < frames; ++i) {
        rt.Tick();
        const Input& in = rt.input();
        seen.push_back({in.GetMouseButton(), in.GetMouseButtonDown(), in.GetMouseButtonUp(), in.mousePosition().x,
                        in.mousePosition().y});
    }
    return seen;
}

struct TempFile {
    fs::path path = fs::temp_directory_path() / ("voodoria-record-" + std::to_string(getpid()) + "-" +
                                                    std::to_string(std::random_device{}()) + ".jsonl");
    ~TempFile() {
        // With an error_code, a failed removal is reported instead of thrown; an exception leaving
        // a destructor would end the process.
        std::error_code ec;
        fs::remove(path, ec);
    }
};

// What the game saw, frame by frame, comes back the same from the recording: held drags, quick
// taps inside one frame, a release and a new press inside one frame, and odd fractions of pixels.
TEST(PointerRecorder, ARecordingPlaysBackTheSamePointerFrameByFrame) {
    TempFile file;
    std::vector<Seen> original;
    {
        Runtime rt(NoContent());
        // Frame 8 presses and releases, so it ends up not held; frame 11 releases and presses
        // again, so it ends held. One state per frame in the recording would lose edges in both.
        rt.system<ScriptedPointer>().Load(R"({"frame": 0, "x": 5.25, "y": 6.125, "down": false}
{"frame": 3, "x": 100.3, "y": 200.7, "down": true}
{"frame": 5, "x": 120.1, "y": 210.9, "down": true}
{"frame": 6, "x": 130, "y": 220, "down": false}
{"frame": 8, "x": 40, "y": 50, "down": true}
{"frame": 8, "x": 40, "y": 50, "down": false}
{"frame": 10, "x": 60, "y": 70, "down": true}
{"frame": 11, "x": 61, "y": 71, "down": false}
{"frame": 11, "x": 62, "y": 72, "down": true}
{"frame": 13, "x": 62, "y": 72, "down": false}
)");
        auto& recorder = rt.system<PointerRecorder>();
        ASSERT_TRUE(recorder.Start(file.path, {{"seed", 42}}));
        original = Play(rt, 15);
        rt.Shutdown();
        // Read after Shutdown, so an error while finishing the file would show here too.
        EXPECT_TRUE(recorder.ok()) << recorder.error();
    }
    const ScriptedPointer::Script script = ScriptedPointer::ReadFile(file.path);
    EXPECT_EQ(script.settings, nlohmann::json({{"seed", 42}}));
    ASSERT_TRUE(script.endFrame.has_value());
    // The last scripted step is at frame 13, so 15 can only come from the number of ticks played.
    EXPECT_EQ(*script.endFrame, 15u);

    // A fresh runtime counts its frames from the start again, so the recorded steps fall on the
    // same ticks.
    Runtime replay(NoContent());
    replay.system<ScriptedPointer>().Load(script);
    EXPECT_EQ(Play(replay, 15), original);
}

TEST(PointerRecorder, AnUnwritableFileIsAClearError) {
    Runtime rt(NoContent());
    auto& recorder = rt.system<PointerRecorder>();
    EXPECT_FALSE(recorder.Start("/nonexistent/voodoria/dir/rec.jsonl", {}));
    EXPECT_NE(recorder.error().find("cannot write /nonexistent/voodoria/dir/rec.jsonl"), std::string::npos);
    rt.Tick();  // records nothing, does not crash
}

TEST(PointerRecorder, BadSettingsAndEndLinesAreRefusedByLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"{\"frame\": 1, \"x\": 1, \"y\": 2, \"down\": true}\n{\"settings\": {}}", "line 2: \"settings\" may only be the first line"},
        {"{\"settings\": 3}", "line 1: \"settings\" must be an object"},
        {"{\"end\": 4}\n{\"frame\": 5, \"x\": 1, \"y\": 2, \"down\": true}", "line 2: nothing may follow the \"end\" line"},
        {"{\"frame\": 5, \"x\": 1, \"y\": 2, \"down\": true}\n{\"end\": 4}", "line 2: \"end\" comes before the last frame"},
        {"{\"end\": -1}", "line 1: \"end\" must be a whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ScriptedPointer::ParseScript(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const ScriptedPointerError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
