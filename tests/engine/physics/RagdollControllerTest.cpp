#include "engine/physics/RagdollController.h"

#include <gtest/gtest.h>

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
    const float standingHead = 0.9f + 0.3f + 0.35f;
    Run(1.0f);
    EXPECT_EQ(r.controller->state(), RagdollController::State::Alive);
    EXPECT_NEAR(r.head().position().y, standingHead, 0.02f) << "alive at full pin weight it stands";
    EXPECT_LT(PoseError(r), 0.02f);

    r.controller->SetDead();
    Run(2.0f);
    EXPECT_EQ(r.controller->state(), RagdollController::State::Dead);
    EXPECT_LT(r.head().position().y, 0.6f) << "dead, it collapses";

    r.controller->SetAlive();
    Run(1.5f);
    EXPECT_NEAR(r.head().position().y, standingHead, 0.05f);
    EXPECT_LT(PoseError(r), 0.05f);
}

TEST_F(RagdollControllerTest, PinWeightSetsHowFirmlyThePoseHolds) {
    struct Case {
        float pinWeight;
        bool stands;
    };
    for (Case c : {Case{1.0f, true}, Case{0.5f, true}, Case{0.0f, false}}) {
        engine::Runtime rt;
        auto& s = rt.activeScene();
        auto& ground = s.CreateGameObject("Ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<engine::BoxCollider>().SetSize({10, 1, 10});
        Ragdoll r = Ragdoll::Build(s, {0, 0, 0});
        r.controller->SetPinWeight(c.pinWeight);
        for (int i = 0; i < 240; ++i) rt.Tick();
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
        t.transform().SetPositionAndRotation(bone->transform().position(), bone->transform().rotation());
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
    r.root->transform().SetPosition({0, 0, 3});
    Run(1.0f);
    EXPECT_NEAR(r.bones[0]->position().z, 3.0f, 0.02f);
    EXPECT_NEAR(r.bones[0]->position().y, 0.9f, 0.02f);
}

}  // namespace
}  // namespace physics_test
