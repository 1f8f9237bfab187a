/*
 * Joins bodies with spring, character and fixed joints, runs the simulation for a set time and
 * compares where the bodies end up with bounds worked out from the setup. The spring tests move a
 * kinematic handle and expect the joined part to follow, since the handle itself feels no force
 * back. Order matters throughout: bodies are placed before the joint first takes effect, because
 * the pose at that moment becomes the one it holds.
 */
#include "engine/physics/Joint.h"

#include <gtest/gtest.h>

#include "engine/physics/FixedJoint.h"
#include "engine/physics/SpringJoint.h"
#include "tests/engine/physics/PhysicsTestScene.h"

namespace physics_test {
namespace {

using engine::Rigidbody;

class JointTest : public PhysicsTest {
protected:
    // A kinematic grab handle, switched off until a hold starts.
    GameObject& Handle(Rigidbody& part, float spring = 5000, float damper = 150) {
        GameObject& h = scene().CreateGameObject("Handle");
        // Switched off before the components go on, so the joint can be filled in and the handle
        // placed before SetActive(true) brings it to life.
        h.SetActive(false);
        h.AddComponent<Rigidbody>().SetIsKinematic(true);
        auto& j = h.AddComponent<engine::SpringJoint>();
        // The joint sits on the handle, so switching the handle on or off starts or ends the hold
        // without touching the part.
        j.connectedBody = &part;
        j.spring = spring;
        j.damper = damper;
        return h;
    }
};

TEST_F(JointTest, GrabHandleDragsALimpBodyPart) {
    Ground();
    Ragdoll doll = Ragdoll::Build(scene(), {0, 0, 0});
    doll.controller->SetDead();
    Run(2.0f);
    Rigidbody& head = doll.head();
    // The head must start low, or the height reached later would not show that the handle lifted
    // it.
    ASSERT_LT(head.position().y, 0.6f) << "the limp body lies on the ground";

    GameObject& handle = Handle(head);
    handle.transform().SetPosition(head.position());
    handle.SetActive(true);
    // Drag it up and sideways over a second, then hold it there.
    Vector3 start = head.position();
    Vector3 goal = start + Vector3(1.5f, 2.0f, 0);
    // The goal is 2.5 away, so each tick moves the handle about 0.02; a single jump would stretch
    // the spring to its full length at once.
    for (int i = 1; i <= 120; ++i) {
        handle.transform().SetPosition(engine::Vec::Lerp(start, goal, i / 120.0f));
        runtime.Tick();
    }
    Run(1.0f);
    // The spring sags under the hanging body, so the head stays a little off the goal: 0.25 at a
    // stiffness of 5000 allows a pull of 1250.
    EXPECT_LT(engine::Vec::Distance(head.position(), goal), 0.25f);
    EXPECT_GT(doll.bones[0]->position().y, 0.5f) << "the rest of the body hangs from the head";

    // Letting go drops it.
    handle.SetActive(false);
    Run(2.0f);
    EXPECT_LT(head.position().y, 0.6f);
}

TEST_F(JointTest, HandleMadeAfterTheBodyMovedTakesItFromWhereItIs) {
    Ground();
    GameObject& part = Box("Part", {3, 0.25f, 0}, {0.5f, 0.5f, 0.5f}, true);
    Rigidbody& rb = *part.GetComponent<Rigidbody>();
    Run(0.5f);
    GameObject& handle = Handle(rb);
    // The handle was created at the origin. A joint made from that pose would drag the part 3
    // units along x.
    handle.transform().SetPosition({3, 0.25f, 0});
    handle.SetActive(true);
    Run(1.0f);
    // Made on the spot, the spring holds the part where it was: no jump towards the origin.
    EXPECT_NEAR(rb.position().x, 3.0f, 0.05f);
    EXPECT_NEAR(rb.position().y, 0.25f, 0.05f);
}

TEST_F(JointTest, StiffHandleSpringStaysStableOnLightParts) {
    struct Case {
        float mass, spring;
    };
    // Stiffness over mass is 50000 and 40000 in the first two cases, where a spring is most likely
    // to blow up; the third, at 25, is soft and heavy.
    for (Case c : {Case{0.1f, 5000}, Case{0.5f, 20000}, Case{20, 500}}) {
        engine::Runtime rt;
        auto& part = rt.activeScene().CreateGameObject("Part");
        part.transform().SetPosition({0, 1, 0});
        part.AddComponent<engine::SphereCollider>().SetRadius(0.1f);
        auto& rb = part.AddComponent<Rigidbody>();
        rb.SetMass(c.mass);
        auto& handle = rt.activeScene().CreateGameObject("Handle");
        handle.transform().SetPosition({0, 1, 0});
        handle.AddComponent<Rigidbody>().SetIsKinematic(true);
        auto& j = handle.AddComponent<engine::SpringJoint>();
        j.connectedBody = &rb;
        j.spring = c.spring;
        j.damper = 2 * std::sqrt(c.spring * c.mass);  // critically damped
        for (int i = 0; i < 6; ++i) rt.Tick();          // joined where they stand
        for (int i = 0; i < 240; ++i) {
            // Starts at sin(0) = 0, where the part already is, and moves at most 0.05 a tick. It
            // stops near x = -0.58, and the next 240 ticks let the swing die out.
            handle.transform().SetPosition({std::sin(i * 0.05f), 1, 0});
            rt.Tick();
        }
        for (int i = 0; i < 240; ++i) rt.Tick();
        Vector3 h = handle.transform().position();
        // At rest the spring hangs lower by weight over stiffness: 9.81 * 20 / 500 is about 0.39
        // for the heavy part, and almost nothing for the light ones.
        EXPECT_LT(engine::Vec::Distance(rb.position(), h), 0.05f + 9.81f * c.mass / c.spring) << c.mass;
        EXPECT_LT(glm::length(rb.velocity()), 0.2f) << c.mass;
    }
}

TEST_F(JointTest, CharacterJointKeepsTheLimbAttachedWithinItsSwingLimit) {
    GameObject& anchor = scene().CreateGameObject("Anchor");
    anchor.transform().SetPosition({0, 3, 0});
    anchor.AddComponent<Rigidbody>().SetIsKinematic(true);
    GameObject& limb = Box("Limb", {0, 3, 0.5f}, {0.1f, 0.1f, 1}, true);  // sticks out sideways
    auto& j = limb.AddComponent<engine::CharacterJoint>();
    j.connectedBody = anchor.GetComponent<Rigidbody>();
    // The limb is 1 long and centred at z = 0.5, so this end of it lies exactly on the anchor body
    // at (0, 3, 0).
    j.anchor = {0, 0, -0.5f};
    // The twist axis runs along the limb, so drooping counts as swing and meets the two limits
    // below.
    j.axis = {0, 0, 1};
    j.swing1Limit = 30;
    j.swing2Limit = 30;
    Run(2.0f);
    // Gravity swings it down until the limit stops it: about 30 degrees below level.
    Vector3 dir = engine::Vec::Normalized(limb.transform().forward());
    // A unit vector 30 degrees below level has y = -0.5, and asin(0.5) gives the 30 back.
    float below = glm::degrees(std::asin(-dir.y));
    EXPECT_NEAR(below, 30.0f, 6.0f);
    EXPECT_LT(engine::Vec::Distance(limb.transform().TransformPoint({0, 0, -0.5f}), {0, 3, 0}), 0.02f);
}

TEST_F(JointTest, FixedJointCarriesTheBodyRigidly) {
    GameObject& carrier = Box("Carrier", {0, 2, 0}, {0.2f, 0.2f, 0.2f}, true);
    carrier.GetComponent<Rigidbody>()->SetIsKinematic(true);
    GameObject& load = Box("Load", {1, 2, 0}, {0.5f, 0.5f, 0.5f}, true);
    load.AddComponent<engine::FixedJoint>().connectedBody = carrier.GetComponent<Rigidbody>();
    Run(0.5f);
    // A jump of 2 straight up: the load has to rise by the same amount and keep its offset of 1
    // along x.
    carrier.transform().SetPosition({0, 4, 0});
    Run(1.0f);
    EXPECT_NEAR(load.transform().position().x, 1.0f, 0.02f);
    EXPECT_NEAR(load.transform().position().y, 4.0f, 0.02f);

    // Its carrier destroyed, the joint breaks and the load falls.
    scene().Destroy(carrier);
    // There is no ground here, and a second of free fall from y = 4 covers about 4.9, enough to
    // end below zero.
    Run(1.0f);
    EXPECT_LT(load.transform().position().y, 0.0f);
}

}  // namespace
}  // namespace physics_test
