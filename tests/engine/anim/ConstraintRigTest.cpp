#include "engine/anim/ConstraintRig.h"

#include <gtest/gtest.h>

#include "AnimTestScene.h"
#include "engine/anim/Animator.h"
#include "engine/math/Mathf.h"

using namespace engine;
using animtest::AnimScene;

namespace {

// A plant whose head looks along +Z; the target sits off to the right (+X).
struct Plant : AnimScene {
    GameObject& body = Make("Plant");
    GameObject& head = Make("head", &body);
    GameObject& target = Make("Target");
    ConstraintRig& rig = body.AddComponent<ConstraintRig>();

    Plant() {
        body.transform().SetPosition({0, 0, 0});
        body.transform().SetRotation(Quat::Euler(0, 30, 0));  // the aim works in world space
        head.transform().SetLocalPosition({0, 2, 0});
        target.transform().SetPosition({5, 2, 0});
        rig.AddAim(head.transform(), target.transform(), {0, 0, 1});
    }
    float AngleToTarget() const {
        Vector3 toTarget = target.transform().position() - head.transform().position();
        return Vec::Angle(head.transform().forward(), toTarget);
    }
};

}  // namespace

TEST(ConstraintRig, WeightBlendsFromThePoseToAnAimAtTheTarget) {
    Plant p;
    struct Case {
        float weight;
        float headTurn;  // degrees off the pose
    };
    // From the pose the target lies 60 degrees off; half weight turns halfway. Repeating frames
    // must not build the aim up.
    for (Case c : {Case{1, 60}, Case{0.5f, 30}, Case{0, 0}, Case{2, 60}, Case{0.5f, 30}}) {
        p.rig.weight = c.weight;
        p.Frames(5);
        EXPECT_NEAR(Quat::Angle(p.head.transform().localRotation(), Quat::identity), c.headTurn, 0.05)
            << "weight " << c.weight;
    }
    p.rig.weight = 1;
    p.Frames(1);
    EXPECT_NEAR(p.AngleToTarget(), 0, 0.05);
}

TEST(ConstraintRig, AimsOverTheAnimatedPoseAndLetsGoAtWeightZero) {
    Plant p;
    p.Clip({{"name", "Nod"}, {"loop", true}, {"transforms", {{"head", {{"rotation", {{0, 20, 0, 0}, {1, 20, 0, 0}}}}}}}});
    p.Controller({{"name", "PlantHead"}, {"states", {{{"name", "Nod"}, {"clip", "Nod"}}}}});
    p.body.AddComponent<Animator>().controller = "PlantHead";

    p.rig.weight = 1;
    p.Frames(3);
    EXPECT_NEAR(p.AngleToTarget(), 0, 0.05);

    p.rig.weight = 0;
    p.Frames(2);
    EXPECT_NEAR(Quat::Angle(p.head.transform().localRotation(), Quat::Euler(20, 0, 0)), 0, 0.05);
}
