/*
 * Checks keyframe animation from the bottom up: the curves between keys, the reading of clips and
 * controllers from JSON, the loading of a directory into the library, and last the shipped content
 * played on a skeleton. Malformed descriptions throw when they are parsed directly, while the
 * library logs them and goes on with the rest. The last test ties the layers together: an integer
 * parameter picks a controller state, whose clip then turns the bones as frames are run.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "AnimTestScene.h"
#include "engine/anim/AnimationController.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/Animator.h"
#include "engine/math/Mathf.h"

using namespace engine;
using nlohmann::json;

// The keys are 0, 10, 0 at times 0, 1, 2. Each mode must give the exact value on a key and hold
// the end values at times before the first key and after the last.
TEST(KeyframeTrack, InterpolationModesMeetEveryKeyAndClampAtTheEnds) {
    using Interp = KeyframeTrack::Interpolation;
    for (Interp mode : {Interp::Linear, Interp::Smooth, Interp::Step}) {
        KeyframeTrack t(1, mode);
        for (float k : {0.0f, 1.0f, 2.0f}) {
            float v = k == 1.0f ? 10.0f : 0.0f;
            t.AddKey(k, &v);
        }
        float out;
        t.Evaluate(1, &out);
        EXPECT_FLOAT_EQ(out, 10) << int(mode);
        t.Evaluate(-5, &out);
        EXPECT_FLOAT_EQ(out, 0) << int(mode);
        t.Evaluate(9, &out);
        EXPECT_FLOAT_EQ(out, 0) << int(mode);
        t.Evaluate(0.5f, &out);
        // Step holds the earlier key's 0 until the next key. Linear is halfway at 5, and smooth
        // agrees because its slope is zero at both ends of the segment: key 0 is an end, and key 1
        // has equal neighbours.
        float expected = mode == Interp::Step ? 0 : 5;  // smooth is symmetric here too
        EXPECT_NEAR(out, expected, 1e-4) << int(mode);
    }
}

// Smooth keys take the slope through their two neighbours (flat at the ends). Each key added
// gives the one before it a neighbour, so the curve is checked after every addition.
TEST(KeyframeTrack, SmoothSlopesFollowEachKeyAsItIsAdded) {
    const std::vector<std::pair<float, std::array<float, 3>>> keys = {
        {0.0f, {0, 5, -1}}, {0.5f, {2, 1, 4}}, {0.75f, {-3, 0, 2}}, {2.0f, {1, 1, 1}}, {2.5f, {6, -2, 0}}};
    KeyframeTrack t(3, KeyframeTrack::Interpolation::Smooth);
    // After key n is added the track holds n + 1 keys and n segments. The earlier segments are
    // checked again each time, because a new key changes the slope of the one before it.
    for (size_t n = 0; n < keys.size(); ++n) {
        t.AddKey(keys[n].first, keys[n].second.data());
        auto slope = [&](size_t k, int d) -> float {
            // Key n is the last one so far, so it is flat like key 0, even though the table
            // already lists its later neighbour.
            if (k == 0 || k >= n) return 0.0f;
            // With three keys added, key 1 in the first dimension has slope (-3 - 0) / (0.75 - 0)
            // = -4; with only two added it was still 0.
            return (keys[k + 1].second[d] - keys[k - 1].second[d]) / (keys[k + 1].first - keys[k - 1].first);
        };
        for (size_t k = 0; k < n; ++k) {
            const float t0 = keys[k].first, t1 = keys[k + 1].first, span = t1 - t0;
            for (float u : {0.25f, 0.5f, 0.9f}) {
                float out[3];
                t.Evaluate(t0 + u * span, out);
                const float u2 = u * u, u3 = u2 * u;
                for (int d = 0; d < 3; ++d) {
                    // The cubic Hermite form, worked out apart from the track. The slopes are per
                    // unit of time while u runs from 0 to 1, so each is multiplied by the
                    // segment's span.
                    const float expected = (2 * u3 - 3 * u2 + 1) * keys[k].second[d] +
                                           (u3 - 2 * u2 + u) * span * slope(k, d) +
                                           (-2 * u3 + 3 * u2) * keys[k + 1].second[d] + (u3 - u2) * span * slope(k + 1, d);
                    EXPECT_NEAR(out[d], expected, 1e-4f) << "keys " << n + 1 << " segment " << k << " u " << u << " d " << d;
                }
            }
        }
    }
}

TEST(AnimationClip, ReadsLengthFromKeysAndEventsAndSortsEvents) {
    AnimationClip c = AnimationClip::FromJson(
        {{"name", "A"},
         {"transforms", {{"x", {{"scale", {{0, 1, 1, 1}, {0.4, 2, 2, 2}}}}}}},
         {"events", {{{"time", 0.7}, {"method", "B"}, {"arg", "s"}}, {{"time", 0.2}, {"method", "A"}, {"arg", 1.5}}}}});
    // No length is given, so it comes from the latest time in the clip: the keys stop at 0.4 but
    // an event lies at 0.7.
    EXPECT_FLOAT_EQ(c.length, 0.7f);
    ASSERT_EQ(c.events.size(), 2u);
    // The event at 0.2 is listed second in the JSON and must come first after loading.
    EXPECT_EQ(c.events[0].method, "A");
    // std::get throws if the variant holds another type, so this also checks that a JSON number is
    // stored as a float.
    EXPECT_EQ(std::get<float>(c.events[0].argument), 1.5f);
    EXPECT_EQ(std::get<std::string>(c.events[1].argument), "s");
    // A channel the JSON leaves out stays empty, so it can be told from one that has keys.
    EXPECT_TRUE(c.transforms[0].position.empty());
    EXPECT_FALSE(c.transforms[0].scale.empty());
}

// Parsing must throw AnimationFormatError and its text must contain the given reason; an exception
// of another type is not caught here and fails the test.
TEST(AnimationClip, BrokenClipsAreRefusedWithTheReason) {
    struct Case {
        json desc;
        const char* reason;
    };
    // Among the less obvious cases, {0, 1, 2} is a time with only two values where a position
    // needs three, and 1e300 is a valid double but beyond what a float can hold.
    const Case cases[] = {
        {{{"loop", true}}, "needs a \"name\""},
        {{{"name", "A"}, {"transforms", {{"x", {{"position", {{0, 1, 2}}}}}}}}, "expected [time, 3 values]"},
        {{{"name", "A"}, {"transforms", {{"x", {{"position", {{1, 0, 0, 0}, {0, 0, 0, 0}}}}}}}}, "time order"},
        {{{"name", "A"}, {"transforms", {{"x", {{"spin", {{0, 0, 0, 0}}}}}}}}, "unknown channel 'spin'"},
        {{{"name", "A"}, {"interpolation", "cubic"}}, "unknown interpolation"},
        {{{"name", "A"}, {"length", 0.5}, {"events", {{{"time", 1}, {"method", "X"}}}}}, "past the clip's length"},
        {{{"name", "A"}, {"events", {{{"time", 1}}}}}, "needs a method"},
        {{{"name", "A"}, {"properties", {{{"field", "f"}, {"keys", {{0, 1}}}}}}}, "needs a component and a field"},
        {{{"name", "A"}, {"properties", {{{"property", "Image"}, {"keys", {{0, 1}}}}}}}, "Component.field"},
        {{{"name", "A"}, {"properties", {{{"property", "I.f"}, {"keys", {{0, 1, 2, 3, 4, 5}}}}}}}, "1 to 4 values"},
        {{{"name", "A"}, {"active", {{"x", {{-1, 1}}}}}}, "negative time"},
        {{{"name", "A"}, {"transforms", {{"x", {{"position", {{0, 1e300, 0, 0}}}}}}}}, "out of range"},
        {{{"name", "A"}, {"loop", "yes"}}, "true or false"},
    };
    for (const Case& c : cases) {
        try {
            AnimationClip::FromJson(c.desc);
            // Reached only if FromJson returned without throwing.
            ADD_FAILURE() << "accepted " << c.desc.dump();
        } catch (const AnimationFormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

TEST(AnimationController, BrokenControllersAreRefusedWithTheReason) {
    struct Case {
        json desc;
        const char* reason;
    };
    // A controller needs at least one state, a clip for each state, state names that differ, whole
    // numbers in its conditions and a crossfade that is not negative.
    const Case cases[] = {
        {{{"name", "C"}}, "non-empty list of 'states'"},
        {{{"name", "C"}, {"states", {{{"name", "S"}}}}}, "needs a clip"},
        {{{"name", "C"}, {"states", {{{"name", "S"}, {"clip", "a"}}, {{"name", "S"}, {"clip", "b"}}}}}, "listed twice"},
        {{{"name", "C"}, {"states", {{{"name", "S"}, {"clip", "a"}, {"when", {{"n", "one"}}}}}}}, "integer"},
        {{{"name", "C"}, {"crossfade", -1}, {"states", {{{"name", "S"}, {"clip", "a"}}}}}, ">= 0"},
    };
    for (const Case& c : cases) {
        try {
            AnimationController::FromJson(c.desc);
            ADD_FAILURE() << "accepted " << c.desc.dump();
        } catch (const AnimationFormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

TEST(AnimationLibrary, BrokenFileEntriesAreLoggedAndTheRestStillLoad) {
    // The process id in the name keeps test processes that run side by side out of each other's
    // files.
    auto dir = std::filesystem::temp_directory_path() / ("voodoria-anim-lib-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // A good clip, a bad clip and a controller share one file, to show that a bad entry costs
    // neither its neighbour nor the section after it.
    std::ofstream(dir / "a.json") << R"({"clips": [{"name": "Good"}, {"name": "Bad", "loop": 3}],
                                         "controllers": [{"name": "C", "states": [{"name": "S", "clip": "Good"}]}]})";
    std::ofstream(dir / "b.json") << "{ not json";
    // Valid in itself, but it names a clip that a.json already defines.
    std::ofstream(dir / "c.json") << R"({"clips": [{"name": "Good"}]})";
    std::ofstream(dir / "notes.txt") << "ignored";

    animtest::AnimScene s;
    AnimationLibrary& lib = s.library();
    // The result counts problems, not loaded entries: the shipped directory is expected to give 0.
    // Three messages are looked for below, though the count is 2.
    EXPECT_EQ(lib.LoadDirectory(dir), 2);
    EXPECT_TRUE(lib.HasClip("Good"));
    EXPECT_FALSE(lib.HasClip("Bad"));
    EXPECT_TRUE(lib.HasController("C"));
    EXPECT_TRUE(s.runtime.log().Contains("a.json: clip 'Bad'"));
    EXPECT_TRUE(s.runtime.log().Contains("b.json is not valid JSON"));
    EXPECT_TRUE(s.runtime.log().Contains("defined twice"));
    std::filesystem::remove_all(dir);
}

// The shipped clips load cleanly and give the game every clip and state it asks for.
TEST(AnimationContent, ShippedClipsAndControllersAreCompleteAndConsistent) {
    Runtime runtime;  // the real content directory
    // Silences only the echo; the lines are still kept and are read back below.
    runtime.log().SetEchoLevel(Log::Level::Silent);
    AnimationLibrary& lib = runtime.system<AnimationLibrary>();
    EXPECT_EQ(lib.LoadDirectory(runtime.options().contentDirectory / "animations"), 0);
    // Any logged line at all fails the test and is shown as the failure text.
    for (const auto& line : runtime.log().lines()) ADD_FAILURE() << line.text;

    for (const char* clip : {"Out", "TextOut", "PinInJelly", "PinScaleOut", "CameraShakeAndFallDown",
                             "PlayerIdlePose", "JumpEat", "Shake"})
        EXPECT_TRUE(lib.HasClip(clip)) << clip;

    // A controller, the integer parameter that drives it, and the values that must each find a
    // state.
    struct Wanted {
        const char* controller;
        const char* parameter;
        std::vector<int> values;
    };
    for (const Wanted& w : {Wanted{"EnemyHumanoid", "AnimNumber", {0, 1, 3, 4, 11, 12, 21, 22, 51, 52, 53, 100}},
                            Wanted{"PlayerHands", "Anim", {0, 1}}}) {
        auto c = lib.Controller(w.controller);
        ASSERT_TRUE(c) << w.controller;
        for (const auto& state : c->states) EXPECT_TRUE(lib.HasClip(state.clip)) << state.clip;
        std::vector<int> states;
        for (int v : w.values) {
            // Match gives the index of the state chosen for these parameters, and a negative
            // number when none fits.
            int s = c->Match({{w.parameter, v}});
            EXPECT_GE(s, 0) << w.controller << " " << v;
            states.push_back(s);
        }
        // Each value has a state of its own.
        std::sort(states.begin(), states.end());
        // std::unique drops only equal neighbours, hence the sort before it. States 0, 1, 1 would
        // end one short of end(), which means that two values share a state.
        EXPECT_EQ(std::unique(states.begin(), states.end()), states.end()) << w.controller;
    }
}

namespace {

// The humanoid skeleton of content/animations/README.md, rest rotations identity.
struct Humanoid : animtest::AnimScene {
    // Initialised through Make, which works because the AnimScene base, and the runtime in it, is
    // built first.
    GameObject& root = Make("Enemy");
    std::map<std::string, GameObject*> bones;

    // Parents have to be added before their children, since bones.at throws for a name not yet in
    // the map. Positions are relative to the parent.
    void Build() {
        auto add = [&](const std::string& name, const std::string& parent, Vector3 at) {
            GameObject& b = Make(name, parent.empty() ? &root : bones.at(parent));
            b.transform().SetLocalPosition(at);
            bones[name] = &b;
        };
        add("pelvis", "", {0, 1, 0});
        add("spine_01", "pelvis", {0, 0.1f, 0});
        add("spine_02", "spine_01", {0, 0.15f, 0});
        add("spine_03", "spine_02", {0, 0.15f, 0});
        add("neck_01", "spine_03", {0, 0.15f, 0});
        add("head", "neck_01", {0, 0.1f, 0});
        for (const char* side : {"l", "r"}) {
            std::string s = side;
            // The left side lies at negative x, and the right side mirrors it.
            float x = s == "l" ? -1.0f : 1.0f;
            add("clavicle_" + s, "spine_03", {0.1f * x, 0.1f, 0});
            add("upperarm_" + s, "clavicle_" + s, {0.1f * x, 0, 0});
            add("lowerarm_" + s, "upperarm_" + s, {0, -0.3f, 0});
            add("hand_" + s, "lowerarm_" + s, {0, -0.25f, 0});
            // The leg adds up from the pelvis at height 1: the thigh at 0.95, the calf at 0.5 and
            // the foot at 0.05 above the root.
            add("thigh_" + s, "pelvis", {0.1f * x, -0.05f, 0});
            add("calf_" + s, "thigh_" + s, {0, -0.45f, 0});
            add("foot_" + s, "calf_" + s, {0, -0.45f, 0});
        }
    }
    float PitchOf(const std::string& bone) const {
        // Where the limb points, as a forward (+) or backward (-) swing in degrees.
        Vector3 down = Quat::Rotate(bones.at(bone)->transform().localRotation(), {0, -1, 0});
        // A bone at rest points to (0, -1, 0) and gives 0 degrees; one pointing along +z gives 90.
        // Only the local rotation is used, so a calf's pitch is its bend against the thigh.
        return std::atan2(down.z, -down.y) * Mathf::Rad2Deg;
    }
};

}  // namespace

TEST(AnimationContent, EnemyWalkSwingsLegsOppositeAndGetUpEndsStanding) {
    Humanoid h;
    h.runtime.log().SetEchoLevel(Log::Level::Silent);
    // The scene's own content directory does not exist, so the shipped clips have to be loaded by
    // hand before the Animator can find its controller.
    h.library().LoadDirectory(std::filesystem::path(VOODORIA_CONTENT_DIR) / "animations");
    h.Build();
    Animator& a = h.root.AddComponent<Animator>();
    a.controller = "EnemyHumanoid";
    a.SetInteger("AnimNumber", 1);
    h.Run(0.5f);  // past the crossfade, at the left leg's forward swing
    EXPECT_EQ(a.currentState(), "Walk");
    float left = h.PitchOf("thigh_l"), right = h.PitchOf("thigh_r");
    EXPECT_GT(std::fabs(left), 10);
    // The product is negative only when the legs swing to opposite sides; a leg at exactly 0 would
    // fail too.
    EXPECT_LT(left * right, 0) << left << " " << right;
    // Knees bend backwards only.
    for (int i = 0; i < 60; ++i) {
        h.Frames(1);
        // Forward is positive, so a calf may go at most half a degree past straight. Checking
        // after each of 60 frames catches a bend that shows only briefly.
        EXPECT_LE(h.PitchOf("calf_l"), 0.5f);
        EXPECT_LE(h.PitchOf("calf_r"), 0.5f);
    }

    a.SetInteger("AnimNumber", 100);
    // Long enough for the change from Walk to fade out and the get-up movement to reach its end
    // pose.
    h.Run(1.5f);
    EXPECT_EQ(a.currentState(), "GetUp");
    // Build leaves the rest rotations at identity, so standing means that every bone is back
    // within half a degree of it.
    for (auto& [name, bone] : h.bones)
        EXPECT_NEAR(Quat::Angle(bone->transform().localRotation(), Quat::identity), 0, 0.5) << name;
    // Rotations alone would not show a body still lying low; the pelvis must also be back at the
    // height Build gave it.
    EXPECT_NEAR(h.bones["pelvis"]->transform().localPosition().y, 1, 1e-3);
}
