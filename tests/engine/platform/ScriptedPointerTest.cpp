/*
 * Drives a Runtime from a pointer script with one JSON object per line and checks what the game
 * reads from Input after each tick. A step takes effect on the frame it names, and its state holds
 * until the next one. Malformed scripts must fail with an error that names the line, and the
 * script loaded before them must still play.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/platform/ScriptedPointer.h"

using namespace engine;

namespace {

RuntimeOptions NoContent() {
    RuntimeOptions o;
    o.contentDirectory = "/nonexistent/voodoria-pointer-test";
    o.dataDirectory = "/nonexistent/voodoria-pointer-test-data";
    return o;
}

struct Seen {
    bool held, down, up;
    float x, y;
    bool operator==(const Seen&) const = default;
};

// GoogleTest picks this up to print the frames when a comparison fails; without it a Seen would be
// shown as raw bytes.
std::ostream& operator<<(std::ostream& o, const Seen& s) {
    return o << "{held " << s.held << ", down " << s.down << ", up " << s.up << ", " << s.x << ", " << s.y << "}";
}

TEST(ScriptedPointer, GivesDownAndUpEdgesOnTheScriptedFrames) {
    Runtime rt(NoContent());
    auto& pointer = rt.system<ScriptedPointer>();
    // The blank line after frame 3 has to be skipped. Frame 5 repeats "down" as true, which moves
    // the pointer but must not give a second press.
    pointer.Load(R"({"frame": 0, "x": 5, "y": 6, "down": false}
{"frame": 3, "x": 100, "y": 200, "down": true}

{"frame": 5, "x": 120, "y": 210, "down": true}
{"frame": 6, "x": 130, "y": 220, "down": false}
{"frame": 8, "x": 40, "y": 50, "down": true}
{"frame": 8, "x": 40, "y": 50, "down": false}
)");
    std::vector<Seen> seen;
    // Nine ticks cover frames 1 to 9. The step for frame 0 is seen as the state already in place
    // on frame 1.
    for (int i = 0; i < 9; ++i) {
        rt.Tick();
        const Input& in = rt.input();
        seen.push_back({in.GetMouseButton(), in.GetMouseButtonDown(), in.GetMouseButtonUp(), in.mousePosition().x,
                        in.mousePosition().y});
    }
    const std::vector<Seen> expected = {
        {false, false, false, 5, 6},       // frame 1
        {false, false, false, 5, 6},       // 2
        {true, true, false, 100, 200},     // 3: down
        {true, false, false, 100, 200},    // 4: held, no new edge
        {true, false, false, 120, 210},    // 5: dragged
        {false, false, true, 130, 220},    // 6: up
        {false, false, false, 130, 220},   // 7
        {false, true, true, 40, 50},       // 8: a tap within one frame
        {false, false, false, 40, 50},     // 9: the script is over; the state holds
    };
    EXPECT_EQ(seen, expected);
    // The last step is at frame 8, so after the ninth tick none is left to play.
    EXPECT_TRUE(pointer.finished());
}

TEST(ScriptedPointer, RejectsABadLineByNumberAndKeepsTheOldScript) {
    Runtime rt(NoContent());
    auto& pointer = rt.system<ScriptedPointer>();
    pointer.Load(R"({"frame": 1, "x": 1, "y": 2, "down": true})");
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"{\"frame\": 1, \"x\": 1, \"y\": 2, \"down\": true}\n{\"frame\": 2, \"x\": 1, \"y\": 2", "input line 2: not valid JSON"},
        {"[1, 2]", "input line 1: expected"},
        {"{\"frame\": 1, \"x\": 1, \"down\": true}", "input line 1: missing \"y\""},
        {"{\"frame\": -1, \"x\": 1, \"y\": 2, \"down\": true}", "input line 1: \"frame\" must be a whole number"},
        {"{\"frame\": 1.5, \"x\": 1, \"y\": 2, \"down\": true}", "input line 1: \"frame\" must be a whole number"},
        {"{\"frame\": 1, \"x\": \"a\", \"y\": 2, \"down\": true}", "input line 1: \"x\" and \"y\" must be numbers"},
        {"{\"frame\": 1, \"x\": 1, \"y\": 2, \"down\": 1}", "input line 1: \"down\" must be true or false"},
        {"\n{\"frame\": 5, \"x\": 1, \"y\": 2, \"down\": true}\n{\"frame\": 4, \"x\": 1, \"y\": 2, \"down\": false}",
         "input line 3: frame 4 comes after frame 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            pointer.Load(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const ScriptedPointerError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    ASSERT_EQ(pointer.steps().size(), 1u);
    // A count of one could also be the frame 5 step of the last refused case. A press on the very
    // first tick shows that it is the original step for frame 1.
    rt.Tick();
    EXPECT_TRUE(rt.input().GetMouseButtonDown());
    EXPECT_THROW(pointer.LoadFile("/nonexistent/voodoria/input.jsonl"), ScriptedPointerError);
}

}  // namespace
