/*
 * Checks how forces, transform moves and kinematic switches become motion, by comparing speeds and
 * poses with hand-worked numbers. Most tests share the fixture's scene, place objects in it and
 * advance it with Step or Run. The two table-driven tests build a new Runtime for each case, so no
 * velocity or time carries over from one row to the next. The explosion tests read the velocity
 * straight after the push, without a step, so no simulation time enters their numbers.
 */
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsTestScene.h"

namespace physics_test {
namespace {

using engine::ForceMode;
using engine::Rigidbody;

class RigidbodyTest : public PhysicsTest {
protected:
    // With gravity off and a known mass, the velocity holds only what the test pushed in. At the
    // default 2 kg an impulse of 10 gives a speed of 5.
    Rigidbody& FloatingBody(const Vector3& at, float mass = 2) {
        auto& rb = *Ball("Body", at, 0.1f, true).GetComponent<Rigidbody>();
        rb.SetUseGravity(false);
        rb.SetMass(mass);
        return rb;
    }
};

TEST_F(RigidbodyTest, ExplosionFallsOffLinearlyToNothingAtTheRadius) {
    struct Case {
        float distance;
        float expectedSpeed;  // force 10, radius 4, impulse on a 2 kg body
    };
    // Expected speed is 10 * (1 - distance / 4) / 2, so distance 1 gives 10 * 0.75 / 2 = 3.75.
    // Distance counts to the body's centre: measured to the surface of the 0.1 sphere it would be
    // 0.9 and the speed 3.875, far outside the tolerance.
    for (Case c : {Case{0.0f, 5.0f}, Case{1.0f, 3.75f}, Case{2.0f, 2.5f}, Case{3.0f, 1.25f}, Case{4.5f, 0.0f}}) {
        engine::Runtime rt;
        auto& go = rt.activeScene().CreateGameObject("Body");
        go.transform().SetPosition({c.distance, 0, 0});
        go.AddComponent<engine::SphereCollider>().SetRadius(0.1f);
        auto& rb = go.AddComponent<Rigidbody>();
        rb.SetMass(2);
        // The body was enabled this frame: the push must still reach it.
        rb.AddExplosionForce(10, {0, 0, 0}, 4, 0, ForceMode::Impulse);
        EXPECT_NEAR(glm::length(rb.velocity()), c.expectedSpeed, 1e-4f) << c.distance;
        // At the centre there is no direction to derive and beyond the radius there is no push, so
        // the sign of x is only checked in between.
        if (c.distance > 0 && c.expectedSpeed > 0) {
            EXPECT_GT(rb.velocity().x, 0) << "pushed away from the centre";
        }
    }
}

TEST_F(RigidbodyTest, UpwardsModifierLiftsBodiesBesideTheBlast) {
    auto& flat = FloatingBody({2, 0, 0});
    flat.AddExplosionForce(10, {0, 0, 0}, 10, 0, ForceMode::Impulse);
    EXPECT_NEAR(flat.velocity().y, 0.0f, 1e-5f);

    // This body shares its place with the first one; no step runs in this test, so the two never
    // get to push each other apart.
    auto& lifted = FloatingBody({2, 0, 0});
    lifted.AddExplosionForce(10, {0, 0, 0}, 10, 2, ForceMode::Impulse);
    Vector3 v = lifted.velocity();
    // Direction from the centre lowered by 2 units: 45 degrees up; strength by the true distance.
    EXPECT_NEAR(v.x, v.y, 1e-4f);
    // The true distance 2 of radius 10 leaves 0.8 of the force, a speed of 4. Measured from the
    // lowered centre the distance would be about 2.83 and the speed about 3.59.
    EXPECT_NEAR(glm::length(v), 10 * 0.8f / 2, 1e-4f);
}

TEST_F(RigidbodyTest, ForceModesScaleByMassAndTimeAsNamed) {
    struct Case {
        ForceMode mode;
        float expectedSpeedAfterOneStep;  // 4 units on a 2 kg body, 0.02 s step
    };
    // Force divides by mass and multiplies by the step (0.04), Acceleration ignores mass (0.08),
    // Impulse ignores time (2) and VelocityChange ignores both (4).
    for (Case c : {Case{ForceMode::Force, 4 / 2.0f * 0.02f}, Case{ForceMode::Acceleration, 4 * 0.02f},
                   Case{ForceMode::Impulse, 4 / 2.0f}, Case{ForceMode::VelocityChange, 4}}) {
        engine::Runtime rt;
        auto& go = rt.activeScene().CreateGameObject("Body");
        go.AddComponent<engine::SphereCollider>();
        auto& rb = go.AddComponent<Rigidbody>();
        rb.SetMass(2);
        rb.SetUseGravity(false);
        rt.Tick();
        rb.AddForce({4, 0, 0}, c.mode);
        // A frame need not contain a fixed step, so the test ticks until the counter moves before
        // it reads the speed.
        uint64_t n = rt.time().fixedStepCount();
        while (rt.time().fixedStepCount() == n) rt.Tick();
        EXPECT_NEAR(rb.velocity().x, c.expectedSpeedAfterOneStep, 1e-4f) << static_cast<int>(c.mode);
    }
}

TEST_F(RigidbodyTest, KinematicSwitchKeepsTheWorldPose) {
    Ground();
    GameObject& parent = scene().CreateGameObject("Holder");
    parent.transform().SetPosition({1, 2, 3});
    // The quarter turn puts the box's local x offset along world z, so mixing up local and world
    // poses would show as a jump.
    parent.transform().SetRotation(engine::Quat::Euler(0, 90, 0));
    GameObject& box = Box("Box", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, true);
    box.transform().SetParent(&parent.transform(), false);
    box.transform().SetLocalPosition({0.5f, 0, 0});
    auto& rb = *box.GetComponent<Rigidbody>();
    rb.SetIsKinematic(true);
    Run(0.5f);
    // A kinematic body follows its transform.
    parent.transform().SetPosition({1, 3, 3});
    Step();
    // Only the parent moved and the box's local pose is unchanged, so y = 3 shows that the body
    // takes its pose through the hierarchy.
    EXPECT_NEAR(rb.position().y, 3.0f, 1e-4f);

    // Taken while still kinematic, so a jump caused by the switch itself would show in the
    // comparison below.
    Vector3 before = box.transform().position();
    Quaternion turn = box.transform().rotation();
    rb.SetIsKinematic(false);
    Step();
    // One step of free fall: about 4 mm down, nothing sideways, no spin.
    Vector3 after = box.transform().position();
    EXPECT_NEAR(after.x, before.x, 1e-4f);
    EXPECT_NEAR(after.z, before.z, 1e-4f);
    EXPECT_NEAR(after.y, before.y, 0.01f);
    EXPECT_LT(engine::Quat::Angle(box.transform().rotation(), turn), 0.1f);

    // Back to kinematic in mid-fall: it stops where it is.
    Run(0.3f);
    Vector3 falling = box.transform().position();
    rb.SetIsKinematic(true);
    Run(0.5f);
    EXPECT_NEAR(box.transform().position().y, falling.y, 1e-4f);
    // The fall had built up about 3 units per second; the switch must drop it, not just hide it
    // while the position stands still.
    EXPECT_EQ(rb.velocity(), Vector3(0.0f));
}

TEST_F(RigidbodyTest, HeldWeaponFollowsItsHolderAndFallsFreeWhenReleased) {
    Ground();
    GameObject& hand = scene().CreateGameObject("Hand");
    hand.transform().SetPosition({0, 2, 0});
    GameObject& weapon = Box("Weapon", {0, 0, 0}, {0.2f, 0.2f, 0.6f}, true);
    weapon.transform().SetParent(&hand.transform(), false);
    weapon.transform().SetLocalPosition({0.3f, 0, 0});
    auto& rb = *weapon.GetComponent<Rigidbody>();
    rb.SetIsKinematic(true);
    auto& collider = *weapon.GetComponent<engine::BoxCollider>();
    // While held, the weapon must not collide; its body still has to follow the hand with the
    // collider off.
    collider.SetEnabled(false);
    Run(0.2f);
    hand.transform().SetPosition({1, 3, 0});
    Step();
    // Hand at x 1 plus the local offset 0.3.
    EXPECT_NEAR(rb.position().x, 1.3f, 1e-4f);
    EXPECT_NEAR(rb.position().y, 3.0f, 1e-4f);

    // Released: dynamic, solid and detached where it is.
    rb.SetIsKinematic(false);
    collider.SetEnabled(true);
    weapon.transform().SetParent(nullptr, true);
    // The drop from 3 to the resting height 0.1, half the weapon's thickness, takes under 0.8 s,
    // which leaves time to settle.
    Run(2.0f);
    EXPECT_NEAR(weapon.transform().position().x, 1.3f, 0.05f);
    EXPECT_NEAR(weapon.transform().position().y, 0.1f, 0.02f);
    // Moving the former holder shows that nothing still ties the weapon to it.
    hand.transform().SetPosition({5, 3, 0});
    Run(0.2f);
    EXPECT_NEAR(weapon.transform().position().x, 1.3f, 0.05f);
}

TEST_F(RigidbodyTest, MovingTheTransformTeleportsADynamicBody) {
    Ground();
    GameObject& box = Box("Box", {0, 0.5f, 0}, {1, 1, 1}, true);
    Run(0.5f);
    box.transform().SetPosition({5, 3, 0});
    Step();
    EXPECT_NEAR(box.transform().position().x, 5.0f, 1e-4f);
    // One step of fall costs only about 4 mm. If the body's old pose won over the moved transform,
    // y would be back near 0.5.
    EXPECT_GT(box.transform().position().y, 2.9f);
    Run(1.5f);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);  // and falls from there
}

TEST_F(RigidbodyTest, KinematicMovePositionPushesDynamicBodies) {
    Ground();
    GameObject& pusher = Box("Pusher", {-2, 0.5f, 0}, {1, 1, 1}, true);
    auto& prb = *pusher.GetComponent<Rigidbody>();
    prb.SetIsKinematic(true);
    GameObject& crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, true);
    Run(0.2f);
    // 120 moves of 0.02 add up to 2.4, which takes the pusher from -2 to 0.4. Its front face then
    // stands at 0.9, so a crate of half width 0.5 belongs near 1.4; the bound of 1.3 allows for
    // some overlap.
    for (int i = 0; i < 120; ++i) {
        prb.MovePosition(prb.position() + Vector3(0.02f, 0, 0));
        Step();
    }
    EXPECT_NEAR(pusher.transform().position().x, 0.4f, 1e-3f);
    EXPECT_GT(crate.transform().position().x, 1.3f);
}

TEST_F(RigidbodyTest, FrozenRotationKeepsABodyUpright) {
    Ground();
    GameObject& box = Box("Box", {0, 1, 0}, {0.4f, 2, 0.4f}, true);
    auto& rb = *box.GetComponent<Rigidbody>();
    rb.SetConstraints(engine::FreezeRotation);
    // The push acts one unit above the centre of a tall, narrow box, which would tip it over if
    // rotation were free.
    rb.AddForceAtPosition({0, 0, 50}, {0, 2, 0}, ForceMode::Impulse);
    Run(1.0f);
    EXPECT_LT(engine::Quat::Angle(box.transform().rotation(), Quaternion(1, 0, 0, 0)), 0.01f);
}

TEST_F(RigidbodyTest, RestingBodyFallsAsleepAndWakesWhenPushed) {
    Ground();
    auto& rb = *Box("Box", {0, 0.5f, 0}, {1, 1, 1}, true).GetComponent<Rigidbody>();
    auto& log = rb.gameObject().AddComponent<Recorder>();
    // Long enough for the box to settle and then stay still until it is put to sleep.
    Run(4.0f);
    EXPECT_TRUE(rb.IsSleeping());
    // Asleep on the ground: still touching (no exit) but no more stay callbacks.
    size_t stays = log.Count("CollisionStay");
    Run(0.5f);
    EXPECT_EQ(log.Count("CollisionStay"), stays);
    EXPECT_EQ(log.Count("CollisionExit"), 0);
    rb.AddForce({0, 5, 0}, ForceMode::VelocityChange);
    Step();
    EXPECT_FALSE(rb.IsSleeping());
    // One 0.02 s step at 5 units per second lifts the box by nearly 0.1, to about 0.6, so the push
    // took effect in the same step that woke it.
    EXPECT_GT(rb.transform().position().y, 0.55f);
}

}  // namespace
}  // namespace physics_test
