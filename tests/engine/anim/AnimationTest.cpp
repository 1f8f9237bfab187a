/*
 * Checks how an Animation component plays clips over time: the values it writes to child objects,
 * the events it sends, and what stopping, looping and enabling do to it. Most tests build a Panel
 * scene, start a clip, advance time with Run and then compare the objects and the Listener's
 * recorded calls with values worked out from the clip's keys. Elapsed time adds up across Run
 * calls within a test, so each expectation depends on the steps before it. The last test plays
 * nothing: it loads small scene descriptions and checks which ones are refused.
 */
#include "engine/anim/Animation.h"

#include <gtest/gtest.h>

#include "AnimTestScene.h"
#include "engine/anim/AnimTypes.h"
#include "engine/core/SceneFile.h"

using namespace engine;
using animtest::AnimScene;
using animtest::Gauge;
using animtest::Listener;

namespace {

// A panel whose child slides, whose gauge fills and tints, and whose glow blinks off.
struct Panel : AnimScene {
    // Members initialize in declaration order, so each parent must be declared before the child or
    // component that refers to it.
    GameObject& root = Make("Panel");
    GameObject& fill = Make("Fill", &root);
    GameObject& glow = Make("Glow", &fill);
    Gauge& gauge = fill.AddComponent<Gauge>();
    Listener& listener = root.AddComponent<Listener>();
    Animation& animation = root.AddComponent<Animation>();

    Panel() {
        // Linear keys over one second make every expected value a plain fraction of the elapsed
        // time. The three property tracks name their target in different ways: separate component
        // and field, a joined "Gauge.color", and a field nested inside another.
        Clip({{"name", "Open"},
              {"interpolation", "linear"},
              {"transforms", {{"Fill", {{"position", {{0, 0, 0, 0}, {1, 10, 0, 0}}}}}}},
              {"properties",
               {{{"path", "Fill"}, {"component", "Gauge"}, {"field", "fillAmount"}, {"keys", {{0, 0}, {1, 1}}}},
                {{"path", "Fill"}, {"property", "Gauge.color"}, {"keys", {{0, 1, 1, 1, 1}, {1, 1, 0, 0, 0.5}}}},
                {{"path", "Fill"}, {"field", "needle.angle"}, {"component", "Gauge"}, {"keys", {{0, 0}, {1, 90}}}}}},
              {"active", {{"Fill/Glow", {{0, true}, {0.5, false}}}}},
              {"events",
               {{{"time", 0.25}, {"method", "Mark"}, {"arg", 1}},
                {{"time", 0.75}, {"method", "Mark"}, {"arg", 2}},
                {{"time", 1.0}, {"method", "Hit"}}}}});
        // Keys only scale, which Open never touches, so a scale of 0 proves that this clip ran.
        Clip({{"name", "Close"}, {"transforms", {{"Fill", {{"scale", {{0, 1, 1, 1}, {0.5, 0, 0, 0}}}}}}}});
        animation.clip = "Open";
        animation.playAutomatically = false;
    }
};

}  // namespace

TEST(Animation, ClipDrivesChildPlacementFieldsAndActiveFlag) {
    Panel p;
    ASSERT_TRUE(p.animation.Play());
    // A quarter of the way: x is 0.25 * 10 = 2.5, green falls from 1 to 0.75, and the needle is at
    // 0.25 * 90 = 22.5.
    p.Run(0.25f);
    EXPECT_NEAR(p.fill.transform().localPosition().x, 2.5f, 1e-3);
    EXPECT_NEAR(p.gauge.fillAmount, 0.25f, 1e-3);
    EXPECT_NEAR(p.gauge.color.g, 0.75f, 1e-3);
    EXPECT_NEAR(p.gauge.needle.angle, 22.5f, 1e-2);
    EXPECT_TRUE(p.glow.activeSelf());

    // Now at 0.75 s, past the key at 0.5 that switches the glow off.
    p.Run(0.5f);
    EXPECT_NEAR(p.gauge.fillAmount, 0.75f, 1e-3);
    EXPECT_FALSE(p.glow.activeSelf());
    // Fields the clip does not key stay as they were (lists are never resized).
    EXPECT_EQ(p.gauge.marks, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(p.gauge.label, "x");
}

TEST(Animation, ClipThatDoesNotLoopStopsOnItsLastFrameAndFiresEachEventOnce) {
    Panel p;
    p.animation.Play("Open");
    // 0.3 s lies between the marks at 0.25 and 0.75, so only the first has fired.
    p.Run(0.3f);
    EXPECT_EQ(p.listener.args, (std::vector<int>{1}));
    // Playing the clip that is playing does not restart it.
    EXPECT_TRUE(p.animation.Play("Open"));
    // Reaches 1.3 s, beyond the one-second clip. A restart at 0.3 s would have added a second 1 to
    // the arguments.
    p.Run(1.0f);
    EXPECT_EQ(p.listener.args, (std::vector<int>{1, 2}));
    EXPECT_EQ(p.listener.Count("Hit"), 1);
    EXPECT_FALSE(p.animation.isPlaying());
    EXPECT_FLOAT_EQ(p.fill.transform().localPosition().x, 10);
    EXPECT_FLOAT_EQ(p.gauge.fillAmount, 1);

    // The three calls are two Marks and one Hit; time after the end must add none.
    p.Run(0.5f);
    EXPECT_EQ(p.listener.calls.size(), 3u);

    // After it ended, Play starts it over, events included.
    p.animation.Play("Open");
    p.Run(0.3f);
    EXPECT_EQ(p.listener.args, (std::vector<int>{1, 2, 1}));
    EXPECT_TRUE(p.animation.IsPlaying("Open"));
}

TEST(Animation, EventThatPlaysAnotherClipEndsThePass) {
    Panel p;
    // Both events share the time 0.1 and Play is listed first, so Hit belongs to a pass that has
    // already been abandoned when its turn comes.
    p.Clip({{"name", "Chain"},
            {"length", 1.0},
            {"events", {{{"time", 0.1}, {"method", "Play"}, {"arg", "Close"}}, {{"time", 0.1}, {"method", "Hit"}}}}});
    p.animation.Play("Chain");
    p.Run(0.3f);
    EXPECT_EQ(p.animation.currentClip(), "Close");
    EXPECT_EQ(p.listener.Count("Hit"), 0);
    // Close began near 0.1 s and lasts 0.5 s, so at 0.8 s it rests on its last key, scale 0.
    p.Run(0.5f);
    EXPECT_FLOAT_EQ(p.fill.transform().localScale().x, 0);
}

TEST(Animation, StopKeepsThePoseAndUnknownClipIsRefused) {
    Panel p;
    p.animation.Play("Open");
    p.Run(0.5f);
    p.animation.Stop();
    // Read after Stop, so the later comparison shows that the pose neither moves on nor resets.
    float x = p.fill.transform().localPosition().x;
    p.Run(0.5f);
    EXPECT_FALSE(p.animation.isPlaying());
    EXPECT_FLOAT_EQ(p.fill.transform().localPosition().x, x);

    EXPECT_FALSE(p.animation.Play("NoSuchClip"));
    EXPECT_FALSE(p.animation.IsPlaying());
    EXPECT_TRUE(p.runtime.log().Contains("no clip 'NoSuchClip'"));
}

TEST(Animation, DefaultClipPlaysWhenTheObjectIsEnabled) {
    AnimScene s;
    // The empty path addresses the object that carries the Animation, as the check on its own
    // rotation shows.
    s.Clip({{"name", "Spin"}, {"loop", true}, {"interpolation", "linear"},
            {"transforms", {{"", {{"rotation", {{0, 0, 0, 0}, {1, 0, 360, 0}}}}}}}});
    GameObject& go = s.Make("Pin");
    // Switched off before the component is added, so the default clip has no chance to start
    // during setup.
    go.SetActive(false);
    Animation& a = go.AddComponent<Animation>();
    a.clip = "Spin";
    s.Frames(2);
    EXPECT_FALSE(a.isPlaying());
    go.SetActive(true);
    // No frame runs between enabling and this check: playback must start within SetActive itself.
    EXPECT_TRUE(a.isPlaying());
    s.Run(1.25f);  // past a full turn: looping wraps and Euler keys spin beyond 180
    // 1.25 s wraps to 0.25 s of a one-second turn, and 0.25 * 360 = 90 degrees.
    EXPECT_NEAR(go.transform().localEulerAngles().y, 90, 0.5);
}

// An event no component of the playing object answers would be dropped at every play, so the
// file naming such a clip is refused at load, like a misspelt wired call.
TEST(Animation, AFileWhoseClipEventsNoComponentAnswersIsRefusedAtLoad) {
    struct Case {
        const char* what;
        const char* object;
        // Otherwise a part of the expected error message, matched as a substring.
        const char* problem;  // empty: loads
    };
    const Case cases[] = {
        {"answered", R"({"name": "P", "components": [{"type": "Listener"}, {"type": "Animation", "clip": "Good"}]})", ""},
        {"a clip not defined is left to Play", R"({"name": "P", "components": [{"type": "Animation", "clip": "Missing"}]})",
         ""},
        {"misspelt, among the listed clips",
         R"({"name": "P", "children": [{"name": "Inner", "components": [{"type": "Listener"},
             {"type": "Animation", "clip": "Good", "clips": ["Good", "Bad"]}]}]})",
         "object 'P/Inner': Animation clip 'Bad': event 'Hti' at 0.5 s: no component of the object has that method"},
        {"answered only by the parent",
         R"({"name": "P", "components": [{"type": "Listener"}],
             "children": [{"name": "C", "components": [{"type": "Animation", "clip": "Good"}]}]})",
         "object 'P/C': Animation clip 'Good': event 'Hit'"},
        {"a state of an animator",
         R"({"name": "P", "components": [{"type": "Listener"}, {"type": "Animator", "controller": "Moves"}]})",
         "object 'P': Animator controller 'Moves' state 'Slip': event 'Hti'"},
    };
    for (const Case& c : cases) {
        // A fresh scene for each case keeps objects and clips of one load out of the next.
        AnimScene s;
        RegisterAnimTypes(s.runtime.types());
        s.runtime.types().Register<Listener>();
        s.Clip({{"name", "Good"}, {"length", 1}, {"events", {{{"time", 0.5}, {"method", "Hit"}}}}});
        // The valid Hit comes before the misspelt Hti, so a check that looked only at the first
        // event would miss it.
        s.Clip({{"name", "Bad"}, {"length", 1}, {"events", {{{"time", 0.25}, {"method", "Hit"}}, {{"time", 0.5}, {"method", "Hti"}}}}});
        s.Controller({{"name", "Moves"}, {"states", {{{"name", "Stand"}, {"clip", "Good"}}, {{"name", "Slip"}, {"clip", "Bad"}}}}});
        const nlohmann::json file = {{"objects", nlohmann::json::array({nlohmann::json::parse(c.object)})}};
        if (std::string(c.problem).empty()) {
            EXPECT_NO_THROW(SceneFile::Load(s.scene(), file)) << c.what;
            continue;
        }
        try {
            SceneFile::Load(s.scene(), file);
            // Reached only when Load did not throw, which is a failure for a case that names a
            // problem.
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const SceneFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << c.what << ": " << e.what();
        }
    }
}
