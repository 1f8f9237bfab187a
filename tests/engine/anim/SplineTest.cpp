#include "engine/anim/SplineFollower.h"
#include "engine/anim/SplinePath.h"

#include <gtest/gtest.h>

#include "AnimTestScene.h"
#include "engine/anim/AnimTypes.h"
#include "engine/core/Event.h"
#include "engine/core/SceneFile.h"
#include "engine/math/Mathf.h"

using namespace engine;
using animtest::AnimScene;
using animtest::Listener;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// A route: a path of child control points and a follower riding it.
struct Route : AnimScene {
    GameObject& pathObject = Make("Path");
    SplinePath& path = pathObject.AddComponent<SplinePath>();
    GameObject& rider = Make("Rider");
    SplineFollower& follower = rider.AddComponent<SplineFollower>();
    Listener& listener = Make("Manager").AddComponent<Listener>();

    explicit Route(std::vector<Vector3> points = {{0, 0, 0}, {0, 0, 10}}) {
        for (size_t i = 0; i < points.size(); ++i)
            Make("p" + std::to_string(i), &pathObject).transform().SetLocalPosition(points[i]);
        follower.path = &path;
    }
    // A trigger that calls a by-name method on the manager, as scene files set them up.
    SplinePath::Trigger& CallAt(float position, const std::string& method) {
        auto& t = path.AddTrigger(position, method);
        PersistentCall call;
        call.target = &listener.gameObject();
        call.method = method;
        t.onCross.calls.push_back(call);
        return t;
    }
};

}  // namespace

TEST(SplinePath, ThroughEveryControlPointAndParameterisedByDistance) {
    AnimScene s;
    GameObject& go = s.Make("Path");
    go.transform().SetPosition({5, 0, 0});
    SplinePath& path = go.AddComponent<SplinePath>();

    // Two points: a straight line, exactly.
    path.points = {{0, 0, 0}, {0, 0, 8}};
    EXPECT_NEAR(path.length(), 8, 1e-4);
    ExpectNear(path.EvaluatePosition(0.25f), {5, 0, 2});
    ExpectNear(path.EvaluateDirection(0.6f), {0, 0, 1});

    // Uneven spacing on a line: half the fraction is half the distance, not half the points.
    path.points = {{0, 0, 0}, {0, 0, 1}, {0, 0, 5}, {0, 0, 6}};
    EXPECT_NEAR(path.length(), 6, 1e-3);
    ExpectNear(path.EvaluatePosition(0.5f), {5, 0, 3}, 2e-3f);
    EXPECT_NEAR(path.Project({5, 0, 1.5f}), 0.25f, 1e-3);

    // A bend passes through its corner point; out of range fractions clamp to the ends.
    path.points = {{0, 0, 0}, {0, 0, 5}, {5, 0, 5}, {5, 0, 10}};
    float atCorner = path.Project({5, 0, 5});
    ExpectNear(path.EvaluatePosition(atCorner), {5, 0, 5}, 1e-2f);
    ExpectNear(path.EvaluatePosition(-1), {5, 0, 0});
    ExpectNear(path.EvaluatePosition(2), {10, 0, 10});
    EXPECT_GT(path.length(), 15);
    EXPECT_LT(path.length(), 5 * std::sqrt(2.0f) + 10);
}

TEST(SplinePath, FollowsMovedChildControlPoints) {
    Route r({{0, 0, 0}, {0, 0, 10}});
    EXPECT_NEAR(r.path.length(), 10, 1e-4);
    r.pathObject.transform().GetChild(1)->SetLocalPosition({0, 0, 4});
    EXPECT_NEAR(r.path.length(), 4, 1e-4);

    // Degenerate paths answer without dividing by zero.
    SplinePath& single = r.Make("Single").AddComponent<SplinePath>();
    single.points = {{1, 2, 3}, {1, 2, 3}};
    EXPECT_EQ(single.length(), 0);
    ExpectNear(single.EvaluatePosition(0.5f), {1, 2, 3});
}

TEST(SplineFollower, PassesEachTriggerOnceAndStopsAtTheEnd) {
    Route r;
    r.CallAt(0.5f, "Hit");
    r.CallAt(1.0f, "Mark");
    r.follower.followSpeed = 4;  // 10 units: 2.5 s
    int ends = 0;
    r.follower.onEndReached.AddListener([&] { ++ends; });

    r.Run(1.0f);
    EXPECT_EQ(r.listener.Count("Hit"), 0);
    EXPECT_NEAR(r.follower.percent(), 0.4f, 0.01);
    ExpectNear(r.rider.transform().position(), {0, 0, 4}, 0.05f);
    ExpectNear(r.rider.transform().forward(), {0, 0, 1});
    r.Run(0.5f);
    EXPECT_EQ(r.listener.Count("Hit"), 1);
    r.Run(3.0f);
    EXPECT_EQ(r.listener.Count("Hit"), 1);
    EXPECT_EQ(r.listener.Count("Mark"), 1);
    EXPECT_EQ(ends, 1);
    EXPECT_FLOAT_EQ(r.follower.percent(), 1);
    ExpectNear(r.rider.transform().position(), {0, 0, 10});

    // Back to the start by hand: nothing fires, and the next pass fires everything again.
    r.follower.SetPercent(0);
    EXPECT_EQ(r.listener.calls.size(), 2u);
    r.Run(3.0f);
    EXPECT_EQ(r.listener.Count("Hit"), 2);
    EXPECT_EQ(r.listener.Count("Mark"), 2);
    EXPECT_EQ(ends, 2);
}

TEST(SplineFollower, StandsStillAtSpeedZeroOrWithFollowingOffAndNeverFiresBackwards) {
    Route r;
    r.CallAt(0.3f, "Hit");
    r.follower.SetPercent(0.2f);
    r.follower.followSpeed = 0;
    r.Run(1.0f);
    EXPECT_FLOAT_EQ(r.follower.percent(), 0.2f);

    r.follower.followSpeed = 5;
    r.follower.follow = false;
    r.Run(1.0f);
    EXPECT_FLOAT_EQ(r.follower.percent(), 0.2f);

    r.follower.SetPercent(0.5f);  // jumping over a trigger does not fire it
    r.follower.follow = true;
    r.follower.followSpeed = -5;
    r.Run(0.5f);
    EXPECT_NEAR(r.follower.percent(), 0.25f, 0.01);
    EXPECT_TRUE(r.listener.calls.empty());
    r.Run(2.0f);
    EXPECT_FLOAT_EQ(r.follower.percent(), 0);
    EXPECT_TRUE(r.listener.calls.empty());
}

TEST(SplineFollower, TriggerThatSwitchesThePathEndsThePass) {
    Route r;
    GameObject& nextObject = r.Make("Next");
    nextObject.transform().SetPosition({100, 0, 0});
    SplinePath& next = nextObject.AddComponent<SplinePath>();
    next.points = {{0, 0, 0}, {0, 0, 10}};
    // Both triggers fall inside one long step; the first moves the rider to the next path.
    r.path.AddTrigger(0.5f).onCross.AddListener([&] { r.follower.SetPath(&next); });
    r.CallAt(0.6f, "Hit");
    r.follower.followSpeed = 10 * 0.7f / Runtime::kHeadlessFrameTime;
    r.Frames(1);
    EXPECT_EQ(r.follower.path.get(), &next);
    EXPECT_FLOAT_EQ(r.follower.percent(), 0);
    EXPECT_EQ(r.listener.Count("Hit"), 0);
    ExpectNear(r.rider.transform().position(), {100, 0, 0});
}

TEST(SplineFollower, TriggerAtTheStartFiresOnLeavingIt) {
    Route r;
    r.CallAt(0.0f, "Hit");
    r.follower.followSpeed = 1;
    r.Frames(3);
    EXPECT_EQ(r.listener.Count("Hit"), 1);
}

TEST(SplineFollower, RouteLoadsFromASceneFileWithItsTriggers) {
    AnimScene s;
    RegisterAnimTypes(s.runtime.types());
    s.runtime.types().Register<Listener>();
    SceneFile::Load(s.scene(), nlohmann::json::parse(R"({"name": "Route", "objects": [
        {"name": "Manager", "id": "m", "components": [{"type": "Listener"}]},
        {"name": "Path", "id": "path", "position": [0, 0, 5], "components": [{"type": "SplinePath",
            "points": [[0, 0, 0], [0, 0, 10]],
            "triggers": [{"name": "stop", "position": 0.5,
                          "onCross": {"calls": [{"target": "m", "method": "Mark", "argument": 3}]}}]}]},
        {"name": "Rider", "components": [{"type": "SplineFollower", "path": "path", "followSpeed": 10,
                                          "percent": 0.2}]}
    ]})"));
    GameObject* rider = s.scene().Find("Rider");
    ASSERT_TRUE(rider);
    s.Frames(1);
    auto* f = rider->GetComponent<SplineFollower>();
    ASSERT_TRUE(f && f->path);
    EXPECT_NEAR(rider->transform().position().z, 7.08f, 0.01f);  // 0.2 of the way, plus one frame
    s.Run(0.5f);
    auto* listener = s.scene().Find("Manager")->GetComponent<Listener>();
    EXPECT_EQ(listener->args, (std::vector<int>{3}));
}

TEST(SplineFollower, StandsOnAnAssignedPathAtOnceButNotWhileFollowingIsOff) {
    Route r;
    GameObject& nextObject = r.Make("Next");
    SplinePath& next = nextObject.AddComponent<SplinePath>();
    next.points = {{50, 0, 0}, {50, 0, 10}};
    r.follower.SetPercent(1);
    r.Frames(1);

    // As a path switch does: new path with following off, then the start a frame later.
    r.follower.path = &next;
    r.follower.follow = false;
    r.Frames(1);
    ExpectNear(r.rider.transform().position(), {0, 0, 10});
    r.follower.SetPercent(0);
    r.follower.follow = true;
    ExpectNear(r.rider.transform().position(), {50, 0, 0});

    // Following on at speed 0: the rider is put on the path it was given.
    r.follower.path = &r.path;
    r.Frames(1);
    ExpectNear(r.rider.transform().position(), {0, 0, 0});
}
