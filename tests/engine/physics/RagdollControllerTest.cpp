/*
 * Checks how the ragdoll controller holds a body to a pose and lets it go, and when a limp body
 * sleeps and wakes. Each test builds the seven-bone figure, sets the controller's state or weight,
 * runs frames and compares the bones with the pose they should or should not keep. Bones are
 * picked by index, so the tests rely on the builder's order. Sleep tests first let the limp body
 * settle, because what they check starts from a body at rest. Thresholds lie between the outcomes
 * to be told apart and leave room for solver noise.
 */
#include "engine/physics/RagdollController.h"

#include <gtest/gtest.h>

#include "engine/physics/FixedJoint.h"
#include "tests/engine/physics/PhysicsTestScene.h"

namespace physics_test {
namespace {

using engine::RagdollController;

class RagdollControllerTest : public PhysicsTest {
protected:
    // Largest distance of a bone from where the controller drives it.
    static float PoseError(const Ragdoll& r) {
        float worst = 0;
        for (size_t i = 0; i < r.bones.size(); ++i) {
            Vector3 p;
            Quaternion q;
            EXPECT_TRUE(r.controller->TargetPose(i, p, q));
            worst = std::max(worst, engine::Vec::Distance(r.bones[i]->position(), p));
        }
        return worst;
    }
};

TEST_F(RagdollControllerTest, GoesLimpWhenDeadAndReturnsToItsPoseWhenAlive) {
    Ground();
    Ragdoll r = Ragdoll::Build(scene(), {0, 0, 0});
    // The local offsets of pelvis, spine and head add up to the height of the head: 1.55.
    const float standingHead = 0.9f + 0.3f + 0.35f;
    Run(1.0f);
    EXPECT_EQ(r.controller->state(), RagdollController::State::Alive);
    EXPECT_NEAR(r.head().position().y, standingHead, 0.02f) << "alive at full pin weight it stands";
    EXPECT_LT(PoseError(r), 0.02f);

    r.controller->SetDead();
    Run(2.0f);
    EXPECT_EQ(r.controller->state(), RagdollController::State::Dead);
    // Well under half of the standing height, so a body that merely sags does not pass as
    // collapsed.
    EXPECT_LT(r.head().position().y, 0.6f) << "dead, it collapses";

    r.controller->SetAlive();
    Run(1.5f);
    // Looser than the 0.02 used before the fall, as the bones have had to travel back from the
    // ground.
    EXPECT_NEAR(r.head().position().y, standingHead, 0.05f);
    EXPECT_LT(PoseError(r), 0.05f);
}

TEST_F(RagdollControllerTest, PinWeightSetsHowFirmlyThePoseHolds) {
    struct Case {
        float pinWeight;
        bool stands;
    };
    // The half weight shows that the pose already holds below full strength; only zero lets the
    // body fall.
    for (Case c : {Case{1.0f, true}, Case{0.5f, true}, Case{0.0f, false}}) {
        engine::Runtime rt;
        auto& s = rt.activeScene();
        auto& ground = s.CreateGameObject("Ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<engine::BoxCollider>().SetSize({10, 1, 10});
        Ragdoll r = Ragdoll::Build(s, {0, 0, 0});
        r.controller->SetPinWeight(c.pinWeight);
        for (int i = 0; i < 240; ++i) rt.Tick();
        // The limit of 1.4 lies a little below the standing head at 1.55, so some sag is allowed
        // but a fall is not.
        EXPECT_EQ(r.head().position().y > 1.4f, c.stands) << "pin weight " << c.pinWeight;
    }
}

TEST_F(RagdollControllerTest, FollowsAnimatedTargets) {
    Ground();
    Ragdoll r = Ragdoll::Build(scene(), {0, 0, 0});
    // An "animated" copy: one target per bone, placed where the bones are, then moved.
    GameObject& rig = scene().CreateGameObject("AnimatedRig");
    for (auto* bone : r.bones) {
        GameObject& t = scene().CreateGameObject(bone->gameObject().name() + "Target", &rig.transform());
        // The targets start exactly on the bones, so handing them over causes no jump. They are
        // children of the rig, so moving the rig later moves them together.
        t.transform().SetPositionAndRotation(bone->transform().position(), bone->transform().rotation());
        // Added in bone order, because target and bone are matched by index.
        r.controller->targets.emplace_back(&t.transform());
    }
    Run(0.5f);
    rig.transform().SetPosition({2, 0, 0});  // the animation walks two metres
    Run(1.0f);
    EXPECT_NEAR(r.bones[0]->position().x, 2.0f, 0.02f);
    EXPECT_NEAR(r.head().position().x, 2.0f, 0.02f);
}

TEST_F(RagdollControllerTest, RestPoseMovesWithTheRig) {
    Ground();
    Ragdoll r = Ragdoll::Build(scene(), {0, 0, 0});
    Run(0.5f);
    // No targets are set here, so the pose comes from the rest pose under the root. Moving the
    // root must carry it along and keep the pelvis at its height of 0.9.
    r.root->transform().SetPosition({0, 0, 3});
    Run(1.0f);
    EXPECT_NEAR(r.bones[0]->position().z, 3.0f, 0.02f);
    EXPECT_NEAR(r.bones[0]->position().y, 0.9f, 0.02f);
}

// Stops at the first bone that is awake; a single one is enough to make the answer false.
bool AllAsleep(const Ragdoll& r) {
    for (auto* b : r.bones)
        if (!b->IsSleeping()) return false;
    return true;
}

TEST_F(RagdollControllerTest, LimpBodySleepsOnceSettledWhereItLiesAndAliveItStandsAgain) {
    Ground();
    Ragdoll r = Ragdoll::Build(scene(), {0, 0, 0});
    Run(0.5f);
    EXPECT_FALSE(AllAsleep(r)) << "driven bones never sleep";
    r.controller->SetDead();
    // Gives the body time to collapse and settle, and after that to stay slow long enough to fall
    // asleep.
    Run(6.0f);
    ASSERT_TRUE(AllAsleep(r)) << "settled limp bones fall asleep";
    for (auto* b : r.bones) {
        // Where the transform says is where the body lies: on the ground, not in it.
        EXPECT_LT(engine::Vec::Distance(b->transform().position(), b->position()), 1e-4f) << b->gameObject().name();
        // The thinnest bones, the arms, are 0.1 thick, so one lying flat has its centre at 0.05.
        // The limit of 0.03 allows slight sinking but not a bone stuck in the ground.
        EXPECT_GT(b->position().y, 0.03f) << b->gameObject().name();
    }
    const Vector3 head = r.head().transform().position();
    Run(1.0f);
    // Compared exactly, with no tolerance: a sleeping body is not simulated, so even a tiny drift
    // would be wrong.
    EXPECT_EQ(r.head().transform().position(), head) << "asleep it does not move";

    r.controller->SetAlive();
    for (auto* b : r.bones) {
        // Checked before any frame has run, so the switch back to alive itself must restore the
        // sleep settings that the limp state uses differently.
        EXPECT_EQ(b->sleepThreshold(), 0.1f) << "alive, each bone has its own threshold back";
        EXPECT_FALSE(b->sleepBySurfaceSpeed());
    }
    Run(1.5f);
    EXPECT_NEAR(r.head().position().y, 0.9f + 0.3f + 0.35f, 0.05f) << "it stands up from sleep";
}

// A body that follows its pose keeps its own bones apart; limp, free or switched off, its bones
// collide with each other again.
TEST_F(RagdollControllerTest, OwnBonesCollideOnlyWhenNotFollowingThePose) {
    Ragdoll r = Ragdoll::Build(scene(), {0, 0, 0});
    Run(0.1f);
    // One group shared by the bones lets the world switch their collisions with each other through
    // a single setting, while contacts with other objects stay as they are.
    const int group = r.bones[0]->bodyGroup();
    ASSERT_GT(group, 0);
    for (auto* b : r.bones) EXPECT_EQ(b->bodyGroup(), group);
    EXPECT_FALSE(world().groupCollides(group)) << "alive";
    r.controller->SetDead();
    // No frame runs between these calls and checks: each change of state, weight or enabling has
    // to reach the world at once.
    EXPECT_TRUE(world().groupCollides(group)) << "dead";
    r.controller->SetAlive();
    r.controller->SetPinWeight(0);
    EXPECT_TRUE(world().groupCollides(group)) << "pin weight 0";
    // Restores the weight first, so that the next check depends on the controller being off and
    // not on a weight of zero.
    r.controller->SetPinWeight(1);
    r.controller->SetEnabled(false);
    EXPECT_TRUE(world().groupCollides(group)) << "controller off";
    r.controller->SetEnabled(true);
    EXPECT_FALSE(world().groupCollides(group)) << "alive again";
}

// Bullet sleeps a bone only once it has stayed slow for two seconds, which a limp body whose
// hand keeps trembling never does. Kept in place, the body is put to sleep as a whole; moving,
// it stays awake.
TEST_F(RagdollControllerTest, LimpBodyThatStaysInPlaceSleepsAsAWhole) {
    enum class Poke { Tremble, Slide };
    struct Case {
        const char* name;
        Poke poke;
        // Taken from a default controller for the normal cases, so the test follows a changed
        // default. Zero turns off putting the body to sleep as a whole.
        float restTime;
        bool sleeps;
    };
    for (Case c : {Case{"trembling in place", Poke::Tremble, RagdollController{}.restTime, true},
                   Case{"trembling, left to Bullet", Poke::Tremble, 0.0f, false},
                   Case{"sliding along the ground", Poke::Slide, RagdollController{}.restTime, false}}) {
        SCOPED_TRACE(::testing::Message() << c.name);
        engine::Runtime rt;
        auto& s = rt.activeScene();
        auto& ground = s.CreateGameObject("Ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<engine::BoxCollider>().SetSize({40, 1, 40});
        Ragdoll r = Ragdoll::Build(s, {0, 0, 0});
        r.controller->restTime = c.restTime;
        r.controller->SetDead();
        for (int i = 0; i < 240; ++i) rt.Tick();  // it collapses
        // Taken after the collapse, so the distance below measures the slide and not the fall.
        const Vector3 start = r.bones[0]->position();
        bool slept = false;
        // Ends at the first frame in which the whole body sleeps. Poking on would set velocities
        // on sleeping bones and might wake them.
        for (int i = 0; i < 360 && !slept; ++i) {
            // The left arm spins one way and then the other on alternate frames, so it is never
            // slow but goes nowhere. The slide instead pushes the pelvis steadily along x and
            // keeps its vertical speed, so that gravity still acts.
            if (c.poke == Poke::Tremble) r.bones[3]->SetAngularVelocity({0, 0, i % 2 ? 8.0f : -8.0f});
            else r.bones[0]->SetVelocity({0.5f, r.bones[0]->velocity().y, 0});
            rt.Tick();
            slept = AllAsleep(r);
        }
        EXPECT_EQ(slept, c.sleeps);
        if (c.poke == Poke::Slide) {
            // Guards the case itself: if friction had held the body in place, staying awake would
            // prove nothing about sliding.
            EXPECT_GT(r.bones[0]->position().x - start.x, 0.5f) << "it really slid";
        }
    }
}

// Whatever acts on a sleeping dead body wakes it: a blow, a kinematic machine moving into it,
// code moving it, and a hand that holds it by a joint and drags it.
TEST_F(RagdollControllerTest, SleepingLimpBodyWakesForWhatActsOnIt) {
    enum class Act { Impulse, KinematicPush, MovedByCode, HeldAndDragged };
    for (Act act : {Act::Impulse, Act::KinematicPush, Act::MovedByCode, Act::HeldAndDragged}) {
        // The trace shows the position in the enum, so 0 is the impulse and 3 the dragged body.
        SCOPED_TRACE(static_cast<int>(act));
        engine::Runtime rt;
        auto& s = rt.activeScene();
        auto& ground = s.CreateGameObject("Ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<engine::BoxCollider>().SetSize({20, 1, 20});
        Ragdoll r = Ragdoll::Build(s, {0, 0, 0});
        r.controller->SetDead();
        engine::Rigidbody& spine = *r.bones[1];
        engine::Transform* handle = nullptr;
        if (act == Act::HeldAndDragged) {
            // Grabbed first: it hangs from the hand until it is still enough to sleep there.
            GameObject& h = s.CreateGameObject("Handle");
            h.transform().SetPosition(spine.position() + Vector3(0, 0.5f, 0));
            h.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
            // The handle is kinematic, so the joint pulls the spine towards the handle and not the
            // other way round.
            h.AddComponent<engine::FixedJoint>().connectedBody = &spine;
            handle = &h.transform();
        }
        for (int i = 0; i < 120 * 8; ++i) rt.Tick();
        // Asserted, because a body that was still awake would make the rest of the case
        // meaningless.
        ASSERT_TRUE(AllAsleep(r));
        const Vector3 before = spine.position();
        switch (act) {
            // As a velocity change the force ignores mass: the spine gains 3 m/s along z.
            case Act::Impulse: spine.AddForce({0, 0, 3}, engine::ForceMode::VelocityChange); break;
            case Act::KinematicPush: {
                GameObject& press = s.CreateGameObject("Press");
                press.transform().SetPosition(before + Vector3(-2, 0, 0));
                press.AddComponent<engine::BoxCollider>().SetSize({0.5f, 2, 2});
                auto& body = press.AddComponent<engine::Rigidbody>();
                body.SetIsKinematic(true);
                for (int i = 1; i <= 60; ++i) {
                    // Moves 0.05 a frame, from 2 m on one side of the spine to 1 m past it after
                    // 60 frames. Going through the body, not the transform, makes it a kinematic
                    // move with a speed, which can push what it meets.
                    body.MovePosition(before + Vector3(-2 + 0.05f * static_cast<float>(i), 0, 0));
                    rt.Tick();
                }
                break;
            }
            // Only the root's transform changes; the bones below it are raised by 0.5 along with
            // it, and that change must reach their sleeping bodies.
            case Act::MovedByCode: r.root->transform().SetPosition({0, 0.5f, 0}); break;
            case Act::HeldAndDragged:
                for (int i = 0; i < 60; ++i) {
                    // Sixty frames of 0.02 drag the handle 1.2 m, far more than the 0.1 needed to
                    // show that the body has woken.
                    handle->SetPosition(handle->position() + Vector3(0.02f, 0, 0));
                    rt.Tick();
                }
                break;
        }
        for (int i = 0; i < 12; ++i) rt.Tick();
        EXPECT_GT(engine::Vec::Distance(spine.position(), before), 0.1f);
        if (act == Act::HeldAndDragged) {
            // The spine started 0.5 below the handle, and the fixed joint should keep that offset.
            // Being close to that point shows that the body was carried along, not just nudged
            // awake.
            EXPECT_LT(engine::Vec::Distance(spine.position(), handle->position() - Vector3(0, 0.5f, 0)), 0.1f)
                << "the held body follows the hand";
        }
    }
}

}  // namespace
}  // namespace physics_test
