/*
 * Checks how an Animator picks a state from an integer parameter, plays that state's clip on the
 * bones below it, and blends between states. The tests set a parameter, advance frames, then read
 * the state name, bone transforms or Listener calls; the new state shows only once a frame has
 * run. Clips hold constant poses where possible, so a bone's height or angle tells which state is
 * in control. Others cover events, disabling, an unknown controller, and the rest pose that
 * relative clips and unkeyed bones fall back on.
 */
#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include "AnimTestScene.h"
#include "engine/math/Mathf.h"

using namespace engine;
using animtest::AnimScene;
using animtest::Listener;

namespace {

// A body with one animated bone; each state's clip puts the bone at a distinct height.
struct Body : AnimScene {
    GameObject& root = Make("enemy");
    GameObject& bone = Make("spine_01", &root);
    GameObject& arm = Make("upperarm_l", &bone);
    Animator* animator = nullptr;

    // With the default crossfade of 0 a state change shows its full pose at once, which the exact
    // height checks rely on.
    explicit Body(float crossfade = 0) {
        // Both keys carry the same y, so the height does not depend on how far the clip has
        // played.
        auto hold = [](const char* name, float y) {
            return nlohmann::json{{"name", name},
                                  {"loop", true},
                                  {"transforms", {{"spine_01", {{"position", {{0, 0, y, 0}, {1, 0, y, 0}}}}}}}};
        };
        Clip(hold("Idle", 0));
        Clip(hold("Walk", 1));
        Clip(hold("Attack", 2));
        // Only this clip keys the arm, so leaving it must bring the arm home.
        Clip({{"name", "Up"},
              {"loop", true},
              {"transforms",
               {{"spine_01", {{"position", {{0, 0, 3, 0}}}}}, {"spine_01/upperarm_l", {{"rotation", {{0, 90, 0, 0}}}}}}}});
        // A "when" entry takes one number or a list: Attack answers to both 11 and 12.
        Controller({{"name", "Enemy"},
                    {"parameters", {{"AnimNumber", 0}}},
                    {"crossfade", crossfade},
                    {"states",
                     {{{"name", "Idle"}, {"clip", "Idle"}, {"when", {{"AnimNumber", 0}}}},
                      {{"name", "Walk"}, {"clip", "Walk"}, {"when", {{"AnimNumber", 1}}}},
                      {{"name", "Attack"}, {"clip", "Attack"}, {"when", {{"AnimNumber", {11, 12}}}}},
                      {{"name", "Up"}, {"clip", "Up"}, {"when", {{"AnimNumber", 100}}}}}}});
        animator = &root.AddComponent<Animator>();
        animator->controller = "Enemy";
    }
    float height() const { return bone.transform().localPosition().y; }
};

}  // namespace

TEST(Animator, IntegerParameterSelectsTheStateAndItsPose) {
    Body b;
    // No parameter has been set, so the controller's default of 0 selects Idle.
    b.Frames(2);
    EXPECT_EQ(b.animator->currentState(), "Idle");

    struct Case {
        int value;
        const char* state;
        float height;
    };
    // 7 matches no state: the current one goes on.
    for (Case c : {Case{1, "Walk", 1}, Case{11, "Attack", 2}, Case{7, "Attack", 2}, Case{12, "Attack", 2},
                   Case{0, "Idle", 0}, Case{1, "Walk", 1}}) {
        b.animator->SetInteger("AnimNumber", c.value);
        b.Frames(2);
        EXPECT_EQ(b.animator->GetInteger("AnimNumber"), c.value);
        EXPECT_EQ(b.animator->currentState(), c.state) << "AnimNumber " << c.value;
        EXPECT_FLOAT_EQ(b.height(), c.height) << "AnimNumber " << c.value;
    }
}

TEST(Animator, SettingTheSameValueAgainDoesNotRestartTheState) {
    Body b;
    b.animator->SetInteger("AnimNumber", 1);
    b.Run(0.5f);
    // About half a second. A restart would drop the time to roughly one frame, below this value.
    float before = b.animator->stateTime();
    b.animator->SetInteger("AnimNumber", 1);
    b.Frames(1);
    EXPECT_GT(b.animator->stateTime(), before);
}

TEST(Animator, CrossfadeBlendsAndBringsUnkeyedBonesBackToRest) {
    Body b(0.5f);
    b.animator->SetInteger("AnimNumber", 100);
    // Twice the 0.5 s fade, so Up has taken over completely before the next change.
    b.Run(1.0f);
    EXPECT_NEAR(b.height(), 3, 1e-4);
    EXPECT_NEAR(Quat::Angle(b.arm.transform().localRotation(), Quat::identity), 90, 0.01);

    b.animator->SetInteger("AnimNumber", 1);
    // Halfway through the fade: the height is near (3 + 1) / 2 = 2 and the arm near 45 degrees.
    // The wide bounds check that a blend is under way without fixing its curve.
    b.Run(0.25f);
    EXPECT_TRUE(b.animator->inTransition());
    EXPECT_GT(b.height(), 1.5f);
    EXPECT_LT(b.height(), 2.5f);
    float armAngle = Quat::Angle(b.arm.transform().localRotation(), Quat::identity);
    EXPECT_GT(armAngle, 20);
    EXPECT_LT(armAngle, 70);

    // 0.75 s after the change the fade is over. Walk does not key the arm, so 0 degrees must come
    // from the rest pose.
    b.Run(0.5f);
    EXPECT_FALSE(b.animator->inTransition());
    EXPECT_FLOAT_EQ(b.height(), 1);
    EXPECT_NEAR(Quat::Angle(b.arm.transform().localRotation(), Quat::identity), 0, 0.01);
}

TEST(Animator, DisabledAnimatorFreezesThePoseAndResumesLater) {
    Body b;
    b.animator->SetInteger("AnimNumber", 1);
    b.Frames(2);
    b.animator->SetEnabled(false);
    b.bone.transform().SetLocalPosition({0, 5, 0});  // a ragdoll moving the limp body
    // Set while disabled: the value has to be kept, since it decides the state after enabling.
    b.animator->SetInteger("AnimNumber", 11);
    b.Run(0.5f);
    EXPECT_FLOAT_EQ(b.height(), 5);
    b.animator->SetEnabled(true);
    // A single frame must both switch to Attack and overwrite the height of 5 left by hand.
    b.Frames(1);
    EXPECT_EQ(b.animator->currentState(), "Attack");
    EXPECT_FLOAT_EQ(b.height(), 2);
}

TEST(Animator, RelativeClipOffsetsTheRigsRestPose) {
    AnimScene s;
    GameObject& root = s.Make("enemy");
    GameObject& pelvis = s.Make("pelvis", &root);
    // Moved and turned before the Animator is added, so this becomes the rest pose that the clip's
    // offsets build on.
    pelvis.transform().SetLocalPosition({0, 1, 0});
    pelvis.transform().SetLocalRotation(Quat::Euler(0, 90, 0));
    s.Clip({{"name", "Bob"},
            {"relative", true},
            {"interpolation", "linear"},
            {"transforms", {{"pelvis", {{"position", {{0, 0, 0, 0}, {1, 0, 0.2, 0}}}, {"rotation", {{0, 10, 0, 0}, {1, 10, 0, 0}}}}}}}});
    // A state without "when" needs no parameter to be entered.
    s.Controller({{"name", "C"}, {"states", {{{"name", "Bob"}, {"clip", "Bob"}}}}});
    root.AddComponent<Animator>().controller = "C";
    s.Run(0.5f);
    // Halfway through the clip the offset is 0.5 * 0.2 = 0.1 on top of the rest height of 1.
    EXPECT_NEAR(pelvis.transform().localPosition().y, 1.1f, 1e-3);
    // Quaternion products depend on order: the clip's rotation goes on the right, applying in the
    // bone's own rested frame.
    Quaternion expected = Quat::Euler(0, 90, 0) * Quat::Euler(10, 0, 0);
    EXPECT_NEAR(Quat::Angle(pelvis.transform().localRotation(), expected), 0, 0.01);
}

TEST(Animator, EventsFireOncePerPassAtTheirTime) {
    AnimScene s;
    GameObject& root = s.Make("enemy");
    Listener& listener = root.AddComponent<Listener>();
    // The events are listed out of time order, 0.25 before 0, and both must still fire at their
    // own times.
    s.Clip({{"name", "Step"}, {"loop", true}, {"length", 1.0},
            {"events", {{{"time", 0.25}, {"method", "Mark"}, {"arg", 7}}, {{"time", 0}, {"method", "Hit"}}}}});
    // Its event sits exactly at the clip's end, where a clip that holds its last frame could miss
    // it or repeat it.
    s.Clip({{"name", "Once"}, {"length", 0.5}, {"events", {{{"time", 0.5}, {"method", "Hit"}}}}});
    s.Controller({{"name", "C"},
                  {"crossfade", 0},
                  {"states",
                   {{{"name", "Step"}, {"clip", "Step"}, {"when", {{"n", 0}}}},
                    {{"name", "Once"}, {"clip", "Once"}, {"when", {{"n", 1}}}}}}});
    Animator& a = root.AddComponent<Animator>();
    a.controller = "C";

    s.Run(0.2f);
    EXPECT_EQ(listener.Count("Mark"), 0);
    EXPECT_EQ(listener.Count("Hit"), 1);  // the event at 0 fires on entering
    s.Run(0.1f);
    EXPECT_EQ(listener.Count("Mark"), 1);
    s.Run(2.0f);  // now at 2.3 s: laps at 1.25 and 2.25
    EXPECT_EQ(listener.Count("Mark"), 3);
    EXPECT_EQ(listener.Count("Hit"), 3);  // 0, 1 and 2
    EXPECT_EQ(listener.args, (std::vector<int>{7, 7, 7}));

    // Drops the calls from Step, so what follows counts the second state alone.
    listener.calls.clear();
    a.SetInteger("n", 1);
    s.Run(2.0f);  // a clip that does not loop holds its end: its last event fires once
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"Hit"}));
}

TEST(Animator, UnknownControllerIsReportedAndHarmless) {
    AnimScene s;
    GameObject& root = s.Make("enemy");
    Animator& a = root.AddComponent<Animator>();
    a.controller = "Missing";
    // Set before any frame has run and without a controller that declares it, yet the value must
    // still read back.
    a.SetInteger("AnimNumber", 3);
    s.Frames(3);
    EXPECT_EQ(a.currentState(), "");
    EXPECT_EQ(a.GetInteger("AnimNumber"), 3);
    // Three frames ran, but the problem is logged once, not once per frame.
    EXPECT_EQ(s.runtime.log().Count("no controller named 'Missing'"), 1);
}

TEST(Animator, RestPoseIsTakenBeforeAnyStateRuns) {
    AnimScene s;
    GameObject& root = s.Make("enemy");
    GameObject& arm = s.Make("upperarm_l", &root);
    s.Clip({{"name", "Still"}, {"loop", true}, {"length", 1.0}});
    // A relative rotation of zero yields exactly the rest pose, so the arm's angle shows which
    // pose was taken as rest.
    s.Clip({{"name", "Rest"}, {"relative", true}, {"transforms", {{"upperarm_l", {{"rotation", {{0, 0, 0, 0}}}}}}}});
    s.Controller({{"name", "C"},
                  {"crossfade", 0},
                  {"states", {{{"name", "Still"}, {"clip", "Still"}, {"when", {{"n", 0}}}},
                              {{"name", "Rest"}, {"clip", "Rest"}, {"when", {{"n", 1}}}}}}});
    Animator& a = root.AddComponent<Animator>();
    a.controller = "C";
    // This frame lets the Animator start while the arm is still straight; Still keys no bones, so
    // nothing else poses it.
    s.Frames(1);
    arm.transform().SetLocalRotation(Quat::Euler(70, 0, 0));  // a limp ragdoll left it bent
    a.SetInteger("n", 1);
    s.Frames(1);
    // Had the rest pose been taken on entering Rest, the arm would stay at 70 degrees.
    EXPECT_NEAR(Quat::Angle(arm.transform().localRotation(), Quat::identity), 0, 0.01);
}
