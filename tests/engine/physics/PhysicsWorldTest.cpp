/*
 * Checks the physics world from the outside: contact and trigger callbacks, layer and group
 * filtering, ray and overlap queries, compound bodies and loading from scene files. A typical test
 * builds a scene, runs it until things have fallen or come to rest, changes one thing, runs on and
 * compares the recorded events and positions. Expected numbers follow from the geometry, so
 * changing a size or start position means working them out again. Tests that loop over cases make
 * a new runtime for each one, so that settings and events do not carry over.
 */
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/SceneFile.h"
#include "engine/physics/PhysicsTypes.h"
#include "tests/engine/physics/PhysicsTestScene.h"

namespace physics_test {
namespace {

using engine::PhysicsWorld;
using engine::QueryTriggerInteraction;
using engine::RaycastHit;

class PhysicsWorldTest : public PhysicsTest {};

TEST_F(PhysicsWorldTest, DroppedBodyLandsAndReportsItsImpactSpeedOnce) {
    auto& groundLog = Ground().AddComponent<Recorder>();
    GameObject& ball = Ball("Ball", {0, 5.5f, 0}, 0.5f, true);  // 5 m of free fall
    auto& log = ball.AddComponent<Recorder>();

    // The fall takes about sqrt(2 * 5 / 9.81) = 1.01 s, which leaves some 1.5 s of rest on the
    // ground. That is why more than ten stay events are expected, and no exit.
    Run(2.5f);

    ASSERT_EQ(log.Count("CollisionEnter"), 1);
    EXPECT_EQ(log.Count("CollisionExit"), 0);
    EXPECT_GT(log.Count("CollisionStay"), 10);
    const auto& hit = *log.First("CollisionEnter");
    EXPECT_EQ(hit.other, "Ground");
    // Speed after 5 m of free fall is sqrt(2 g h) = 9.9 m/s; the ground comes up at the ball.
    EXPECT_NEAR(hit.relativeVelocity.y, 9.9f, 0.4f);
    ASSERT_FALSE(hit.contacts.empty());
    // The normal points towards the object that receives the callback: up for the ball, down for
    // the ground further below.
    EXPECT_NEAR(hit.contacts[0].normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(hit.contacts[0].point.y, 0.0f, 0.05f);
    // The static side hears of it too, from its own point of view.
    ASSERT_EQ(groundLog.Count("CollisionEnter"), 1);
    EXPECT_EQ(groundLog.First("CollisionEnter")->other, "Ball");
    EXPECT_NEAR(groundLog.First("CollisionEnter")->relativeVelocity.y, -9.9f, 0.4f);
    EXPECT_NEAR(groundLog.First("CollisionEnter")->contacts[0].normal.y, -1.0f, 1e-3f);
    // And it rests on the ground, its transform written by the world.
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsWorldTest, EachTriggerEntryFiresOnce) {
    GameObject& volume = Box("Water", {0, 0, 0}, {1, 1, 1}, false);
    volume.GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
    auto& volumeLog = volume.AddComponent<Recorder>();
    GameObject& ball = Ball("Ball", {-3, 0, 0}, 0.2f, true);
    auto& rb = *ball.GetComponent<engine::Rigidbody>();
    // Without gravity the ball keeps to the line through the volume, and its speed can be compared
    // exactly at the end.
    rb.SetUseGravity(false);
    auto& log = ball.AddComponent<Recorder>();

    // In 1.5 s at 4 m/s the ball goes from x = -3 to about +3. It overlaps the volume while its
    // centre is between -0.7 and 0.7 (half size 0.5 plus radius 0.2), about 0.35 s, long enough
    // for stay events.
    rb.SetVelocity({4, 0, 0});  // through the volume and out
    Run(1.5f);
    rb.SetVelocity({-4, 0, 0});  // and back through it
    Run(1.5f);

    // One entry and one exit for each crossing, so two of each after the way there and back.
    EXPECT_EQ(log.Count("TriggerEnter"), 2);
    EXPECT_EQ(log.Count("TriggerExit"), 2);
    EXPECT_GT(log.Count("TriggerStay"), 0);
    EXPECT_EQ(log.Count("CollisionEnter"), 0);
    EXPECT_EQ(volumeLog.Count("TriggerEnter"), 2);
    EXPECT_EQ(volumeLog.First("TriggerEnter")->other, "Ball");
    // A trigger does not push: the ball kept its speed.
    EXPECT_NEAR(rb.velocity().x, -4.0f, 1e-3f);
}

// The same pair of colliders goes from solid contact to trigger overlap. The solid contact has to
// be closed with an exit, and the overlap has to be opened as a new entry.
TEST_F(PhysicsWorldTest, SwitchingATriggerMidContactEndsTheSolidContact) {
    GameObject& ground = Ground();
    GameObject& box = Box("Part", {0, 0.5f, 0}, {1, 1, 1}, true);
    auto& log = box.AddComponent<Recorder>();
    Run(0.5f);
    ASSERT_EQ(log.Count("CollisionEnter"), 1);

    box.GetComponent<engine::BoxCollider>()->SetIsTrigger(true);  // a held part passes through
    Run(0.5f);

    EXPECT_EQ(log.Count("CollisionExit"), 1);
    EXPECT_EQ(log.Count("TriggerEnter"), 1);
    // In half a second the box falls roughly 1.2 m from y = 0.5. It ends below zero but still
    // overlaps the one metre thick ground, so no trigger exit matters here.
    EXPECT_LT(box.transform().position().y, 0.0f);
    (void)ground;
}

TEST_F(PhysicsWorldTest, ObjectSwitchedOffInACallbackGetsNoFurtherCallbacks) {
    // Two overlapping volumes are entered in the same step.
    for (const char* name : {"A", "B"}) {
        // Both volumes reach up to y = 1, so the ball, coming from above, meets them at the same
        // height and two entries are due together.
        GameObject& v = Box(name, {0, 0, 0}, {2, 2, 2}, false);
        v.GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
    }
    GameObject& ball = Ball("Ball", {0, 3, 0}, 0.2f, true);
    auto& log = ball.AddComponent<Recorder>();
    log.switchOffOnEnter = true;

    Run(1.5f);

    EXPECT_EQ(log.Count("TriggerEnter"), 1);
    // The total matters as well as the count of entries: after the first entry there may be no
    // second one, no stay and no exit.
    EXPECT_EQ(log.events.size(), 1u);
    EXPECT_FALSE(ball.activeSelf());
}

TEST_F(PhysicsWorldTest, DisablingAColliderEndsItsContacts) {
    GameObject& ground = Ground();
    // The ball starts exactly touching the ground, with its centre one radius up, so contact
    // begins without a fall.
    auto& log = Ball("Ball", {0, 0.5f, 0}, 0.5f, true).AddComponent<Recorder>();
    Run(0.5f);
    ASSERT_EQ(log.Count("CollisionEnter"), 1);

    ground.GetComponent<engine::BoxCollider>()->SetEnabled(false);
    Run(0.1f);

    EXPECT_EQ(log.Count("CollisionExit"), 1);
    // The exit must be the last event; a stay after it would mean that the contact outlived its
    // collider.
    EXPECT_EQ(log.events.back().kind, "CollisionExit");
}

TEST_F(PhysicsWorldTest, DestroyedBodyLeavesTheWorldSafely) {
    Ground();
    GameObject& a = Box("A", {0, 0.5f, 0}, {1, 1, 1}, true);
    // B stands on A, so it is in contact with the body that is about to be destroyed. It has to
    // drop one metre, from 1.5 to 0.5, once A is gone.
    Box("B", {0, 1.5f, 0}, {1, 1, 1}, true).AddComponent<Recorder>();
    Run(0.5f);
    scene().Destroy(a);
    Run(1.0f);
    // Only B counts as a body: the ground has a collider but no Rigidbody.
    EXPECT_EQ(world().bodyCount(), 1u);
    EXPECT_NEAR(scene().Find("B")->transform().position().y, 0.5f, 0.05f);  // fell onto the ground
}

TEST_F(PhysicsWorldTest, RemovingBodyAndColliderComponentsAtRunTime) {
    auto& groundLog = Ground().AddComponent<Recorder>();
    GameObject& crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, true);
    Run(0.5f);
    ASSERT_EQ(groundLog.Count("CollisionEnter"), 1);

    // Without its body the crate's collider stays where it is, as a static shape.
    scene().Destroy(*crate.GetComponent<engine::Rigidbody>());
    Run(0.5f);
    EXPECT_EQ(groundLog.Count("CollisionExit"), 1);
    RaycastHit hit;
    ASSERT_TRUE(world().Raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Crate");
    // The crate's collider is still hit, but it has no body to report any more.
    EXPECT_EQ(hit.rigidbody.get(), nullptr);

    scene().Destroy(*crate.GetComponent<engine::BoxCollider>());
    // The removal takes effect while frames run, so the ray is cast again only after that.
    Run(0.1f);
    ASSERT_TRUE(world().Raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Ground");
}

TEST_F(PhysicsWorldTest, IgnoredLayerPairsDoNotCollide) {
    struct Case {
        bool ignore;
        bool landsOnGround;
    };
    for (Case c : {Case{false, true}, Case{true, false}}) {
        engine::Runtime rt;
        auto& w = rt.system<PhysicsWorld>();
        // The rule is set before any object exists, so it holds from the first step.
        w.IgnoreLayerCollision(8, 9, c.ignore);
        auto& s = rt.activeScene();
        GameObject& ground = s.CreateGameObject("Ground");
        ground.SetLayer(9);
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<engine::BoxCollider>().SetSize({10, 1, 10});
        GameObject& box = s.CreateGameObject("Box");
        box.SetLayer(8);
        box.transform().SetPosition({0, 1, 0});
        box.AddComponent<engine::BoxCollider>();
        box.AddComponent<engine::Rigidbody>();
        auto& log = box.AddComponent<Recorder>();
        for (int i = 0; i < 120; ++i) rt.Tick();
        EXPECT_EQ(log.Count("CollisionEnter") == 1, c.landsOnGround) << "ignore " << c.ignore;
        // A box at rest keeps its centre above 0.4, while one that passes through the ground is
        // far below that after 120 frames.
        EXPECT_EQ(box.transform().position().y > 0.4f, c.landsOnGround) << "ignore " << c.ignore;
        // Asked with the layers swapped compared with the call that set the rule: the pair has no
        // order.
        EXPECT_EQ(w.GetIgnoreLayerCollision(9, 8), c.ignore);
    }
}

// Two balls made overlapping, without gravity: colliding, they are pushed apart.
TEST_F(PhysicsWorldTest, BodiesOfAGroupWithItsCollisionsOffPassThroughEachOther) {
    struct Case {
        const char* name;
        bool bothInGroup;
        bool collides;
        // Letting a contact form first checks that switching the group off also ends a contact
        // that already exists, not just new ones.
        int stepsBeforeOff;  // collisions on for this many steps first, then as given
        bool pushedApart;
    };
    for (Case c : {Case{"group colliding", true, true, 0, true}, Case{"group not colliding", true, false, 0, false},
                   Case{"one outside the group", false, false, 0, true},
                   Case{"switched off after touching", true, false, 1, false}}) {
        SCOPED_TRACE(::testing::Message() << c.name);
        engine::Runtime rt;
        auto& w = rt.system<PhysicsWorld>();
        auto& s = rt.activeScene();
        auto ball = [&](float x) -> engine::Rigidbody& {
            GameObject& go = s.CreateGameObject("Ball");
            go.transform().SetPosition({x, 0, 0});
            go.AddComponent<engine::SphereCollider>().SetRadius(0.5f);
            auto& rb = go.AddComponent<engine::Rigidbody>();
            rb.SetUseGravity(false);
            return rb;
        };
        engine::Rigidbody& a = ball(0);
        // With radii of 0.5 and centres 0.6 apart the balls overlap by 0.4, so a solver that
        // handles the pair has to separate them.
        engine::Rigidbody& b = ball(0.6f);
        const int group = w.NewBodyGroup();
        a.SetBodyGroup(group);
        // The group setting concerns pairs within one group. A ball left outside still collides
        // with a member, even when the group's own collisions are off.
        if (c.bothInGroup) b.SetBodyGroup(group);
        // Steps the world directly instead of ticking the runtime, so the number of steps is
        // exact.
        for (int i = 0; i < c.stepsBeforeOff; ++i) w.FixedStep(0.02f);
        w.SetGroupCollision(group, c.collides);
        EXPECT_EQ(w.groupCollides(group), c.collides);
        // Measured after the first steps, so that a push they gave does not count as separation.
        const float start = b.position().x - a.position().x;
        for (int i = 0; i < 30; ++i) w.FixedStep(0.02f);
        // The margin of 0.05 keeps tiny drift from counting as a push.
        EXPECT_EQ(b.position().x - a.position().x > start + 0.05f, c.pushedApart);
    }
}

// Provides a row of boxes along +z for queries from the origin. The solid ones show their near
// faces at z = 1.5, 3.5 and 5.5, on layers 0, 8 and 9; a trigger in front of them has its face at
// 0.75.
class QueryTest : public PhysicsTest {
protected:
    void SetUp() override {
        // Made far to near, so the nearest is not simply the first made.
        Box("Far", {0, 0, 6}, {1, 1, 1}, false, 9);
        // Kinematic, so it has a body for hits to report but does not fall out of the row.
        Box("Middle", {0, 0, 4}, {1, 1, 1}, true, 8).GetComponent<engine::Rigidbody>()->SetIsKinematic(true);
        Box("Near", {0, 0, 2}, {1, 1, 1}, false, 0);
        Box("Sensor", {0, 0, 1}, {0.5f, 0.5f, 0.5f}, false, 0).GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
    }
};

TEST_F(QueryTest, NearestHitOnTheMaskedLayersWins) {
    struct Case {
        uint32_t mask;
        const char* expected;  // nullptr: no hit
        float distance;
    };
    // The distance is the box centre minus half its size: 2 - 0.5 = 1.5 for the nearest. Masks
    // have one bit per layer, so the second row skips layer 0 and the last names a layer that
    // holds nothing.
    const Case cases[] = {
        {PhysicsWorld::kAllLayers, "Near", 1.5f},
        {(1u << 8) | (1u << 9), "Middle", 3.5f},
        {1u << 9, "Far", 5.5f},
        {1u << 5, nullptr, 0},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool got = world().Raycast({0, 0, 0}, {0, 0, 1}, 100, c.mask, hit, QueryTriggerInteraction::Ignore);
        // An assertion rather than an expectation, because the checks below read the hit and make
        // sense only if hit and miss came out as planned.
        ASSERT_EQ(got, c.expected != nullptr) << c.mask;
        if (!got) continue;
        EXPECT_EQ(hit.transform->gameObject().name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
        EXPECT_EQ(hit.rigidbody.get() != nullptr, std::string(c.expected) == "Middle");
    }
    RaycastHit hit;
    // A ray of 1.2 m reaches the trigger at 0.75, which is ignored here, but ends before the first
    // solid face at 1.5.
    EXPECT_FALSE(world().Raycast({0, 0, 0}, {0, 0, 1}, 1.2f, PhysicsWorld::kAllLayers, hit, QueryTriggerInteraction::Ignore));
}

TEST_F(QueryTest, TriggersAreHitOnlyWhenAskedFor) {
    RaycastHit hit;
    // The explicit argument asks for triggers whatever the world's setting is.
    ASSERT_TRUE(world().Raycast({0, 0, 0}, {0, 0, 1}, 100, PhysicsWorld::kAllLayers, hit, QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider->gameObject().name(), "Sensor");
    world().SetQueriesHitTriggers(false);
    // With the argument left out, the world's own setting decides, and it has just been switched
    // off. The same ray now passes the trigger.
    ASSERT_TRUE(world().Raycast({0, 0, 0}, {0, 0, 1}, 100, PhysicsWorld::kAllLayers, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Near");
}

TEST_F(QueryTest, RaycastAllListsEveryHitNearestFirst) {
    auto hits = world().RaycastAll({0, 0, 0}, {0, 0, 1}, 100, PhysicsWorld::kAllLayers, QueryTriggerInteraction::Ignore);
    std::vector<std::string> names;
    for (auto& h : hits) names.push_back(h.transform->gameObject().name());
    // The boxes were made in the opposite order, so a list in order of creation would fail here.
    EXPECT_EQ(names, (std::vector<std::string>{"Near", "Middle", "Far"}));
}

TEST_F(QueryTest, OverlapSphereFiltersByLayer) {
    auto names = [&](uint32_t mask) {
        std::vector<std::string> out;
        // The sphere spans z = 1.8 to 6.2 on the axis. It reaches into the near box, which ends at
        // 2.5, and into the far one, which starts at 5.5, without holding either completely.
        for (auto* c : world().OverlapSphere({0, 0, 4}, 2.2f, mask, QueryTriggerInteraction::Ignore))
            out.push_back(c->gameObject().name());
        // Sorted so that the test does not depend on the order in which overlaps are returned.
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(names(PhysicsWorld::kAllLayers), (std::vector<std::string>{"Far", "Middle", "Near"}));
    EXPECT_EQ(names(1u << 8), (std::vector<std::string>{"Middle"}));
    EXPECT_EQ(names(~(1u << 8)), (std::vector<std::string>{"Far", "Near"}));
    EXPECT_TRUE(world().OverlapSphere({0, 5, 0}, 1.0f).empty());
}

// Listeners that come and go mid-contact, on the collider's object and on its body's object:
// each hears the steps while it is there and none after, also when one leaves and another
// comes in the same frame (the object keeps its number of components).
TEST_F(PhysicsWorldTest, ListenersAddedOrRemovedMidContactHearExactlyTheirSteps) {
    Ground();
    GameObject& ball = Ball("Ball", {0, 0.5f, 0}, 0.5f, true);
    GameObject& body = Box("Body", {3, 0.6f, 0}, {1, 0.2f, 1}, true);
    // The foot's centre is at 0.6 - 0.5 = 0.1 and its half height is 0.1, so it just touches the
    // ground. The body's own box ends at 0.5 and touches nothing.
    GameObject& foot = scene().CreateGameObject("Foot", &body.transform());
    foot.transform().SetLocalPosition({0, -0.5f, 0});
    foot.AddComponent<engine::BoxCollider>().SetSize({2, 0.2f, 2});
    Run(0.2f);  // both resting: a contact every step from here on

    // These join when the contacts are already running, so they are expected to hear stay events
    // from the next step on.
    auto& first = ball.AddComponent<Recorder>();
    auto& onBody = body.AddComponent<Recorder>();
    Step();
    EXPECT_EQ(first.Count("CollisionStay"), 1);
    EXPECT_EQ(onBody.Count("CollisionStay"), 1) << "a body's object hears its child colliders";

    auto& second = ball.AddComponent<Recorder>();
    Step();
    EXPECT_EQ(first.Count("CollisionStay"), 2);
    EXPECT_EQ(second.Count("CollisionStay"), 1);

    scene().Destroy(first);
    scene().Destroy(onBody);
    // Destruction is carried out at the end of the frame, so the references to the two destroyed
    // recorders must not be used after this call.
    runtime.Tick();  // gone at the end of this frame
    auto& third = ball.AddComponent<Recorder>();
    auto& onBodyAgain = body.AddComponent<Recorder>();
    // Read after the tick, because that frame may or may not have contained a step. The two steps
    // below are then counted from a known value.
    const int secondHeard = second.Count("CollisionStay");
    Step();
    Step();
    EXPECT_EQ(second.Count("CollisionStay"), secondHeard + 2);
    EXPECT_EQ(third.Count("CollisionStay"), 2);
    EXPECT_EQ(onBodyAgain.Count("CollisionStay"), 2);
}

// A component that listens to nothing.
class Plain : public engine::Component {
    COMPONENT(Plain)
};

// A listener that comes in the frame after another component left keeps the object's component
// count as it was when it had no listener: it must still hear the contacts.
TEST_F(PhysicsWorldTest, AListenerThatReplacesAnotherComponentHearsItsContacts) {
    // With the fixed step as long as a frame, ticks and steps match, and the test can place the
    // new listener in one particular step.
    runtime.time().SetFixedDeltaTime(engine::Runtime::kHeadlessFrameTime);  // one step every frame
    Ground();
    GameObject& ball = Ball("Ball", {0, 0.5f, 0}, 0.5f, true);
    auto& plain = ball.AddComponent<Plain>();
    Run(0.2f);  // resting: a contact every step, nobody listening

    scene().Destroy(plain);
    runtime.Tick();  // a step with it still there; it is gone at the end of the frame
    // The object has as many components again as it had with the plain one. Noticing new listeners
    // by that number alone would miss this one.
    auto& late = ball.AddComponent<Recorder>();
    runtime.Tick();
    runtime.Tick();
    // One stay for each of the two ticks since it was added, and nothing from the steps before.
    EXPECT_EQ(late.Count("CollisionStay"), 2);
}

TEST_F(PhysicsWorldTest, ChildCollidersMakeOneBodyWithTheParent) {
    Ground();
    GameObject& body = Box("Body", {0, 3, 0}, {1, 0.2f, 1}, true);
    GameObject& foot = scene().CreateGameObject("Foot", &body.transform());
    foot.transform().SetLocalPosition({0, -0.5f, 0});
    foot.AddComponent<engine::BoxCollider>().SetSize({2, 0.2f, 2});
    auto& bodyLog = body.AddComponent<Recorder>();
    auto& footLog = foot.AddComponent<Recorder>();

    RaycastHit hit;
    // Cast upwards from below before any frame has run, so queries must already know the new
    // objects. The foot's underside, at 3 - 0.5 - 0.1 = 2.4, is the first thing in the way.
    ASSERT_TRUE(world().Raycast({0, 1.5f, 0}, {0, 1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Foot");
    // The foot has no Rigidbody of its own, so a hit on it reports the parent's.
    EXPECT_EQ(hit.rigidbody.get(), body.GetComponent<engine::Rigidbody>());
    EXPECT_EQ(body.GetComponent<engine::Rigidbody>()->attachedColliders().size(), 2u);

    // Only the foot touches the ground; the body's object hears of it as well.
    Run(2.0f);
    EXPECT_EQ(footLog.Count("CollisionEnter"), 1);
    EXPECT_EQ(bodyLog.Count("CollisionEnter"), 1);
    // At rest the foot's centre is half its height above the ground, and the body stays 0.5 above
    // the foot, as the local offset demands.
    EXPECT_NEAR(foot.transform().position().y, 0.1f, 0.02f);
    EXPECT_NEAR(body.transform().position().y, 0.6f, 0.02f);
}

TEST_F(PhysicsWorldTest, SceneFilesConfigureBodiesAndColliders) {
    // Has to come before the load, so that the component type names in the file can be resolved.
    engine::RegisterPhysicsTypes(runtime.types());
    // The crate lists its Rigidbody before its collider, the reverse of what the scene helpers do,
    // so both orders of adding them are covered.
    auto file = nlohmann::json::parse(R"({"name": "Drop", "objects": [
        {"name": "Ground", "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
        {"name": "Crate", "position": [0, 2, 0], "layer": 8,
         "components": [{"type": "Rigidbody", "mass": 3, "drag": 0.5},
                        {"type": "BoxCollider", "size": [0.5, 0.5, 0.5], "center": [0, 0.25, 0]}]},
        {"name": "Zone", "position": [5, 0, 0],
         "components": [{"type": "SphereCollider", "radius": 2, "isTrigger": true}]},
        {"name": "Post", "position": [-5, 1, 0],
         "components": [{"type": "Rigidbody", "isKinematic": true},
                        {"type": "CapsuleCollider", "radius": 0.25, "height": 2, "direction": 1}]}
    ]})");
    engine::SceneFile::Load(scene(), file);
    auto& crate = *scene().Find("Crate")->GetComponent<engine::Rigidbody>();
    EXPECT_FLOAT_EQ(crate.mass(), 3);
    EXPECT_FLOAT_EQ(crate.drag(), 0.5f);
    EXPECT_TRUE(scene().Find("Post")->GetComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_TRUE(scene().Find("Zone")->GetComponent<engine::SphereCollider>()->isTrigger());

    Run(2.0f);
    // The box sits 0.25 above its origin, so the origin comes to rest on the ground.
    EXPECT_NEAR(scene().Find("Crate")->transform().position().y, 0.0f, 0.03f);
    // The post has nothing under it at that height and keeps its place only because it is
    // kinematic.
    EXPECT_NEAR(scene().Find("Post")->transform().position().y, 1.0f, 1e-5f);
    RaycastHit hit;
    ASSERT_TRUE(world().Raycast({-5, 5, 0}, {0, -1, 0}, hit));
    // The height of a capsule includes its round ends: centre 1 plus half of 2 gives 2, with no
    // radius added.
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);  // the capsule's top
}

}  // namespace
}  // namespace physics_test
