// Bone pairs kept apart by joint limits, and bodies that ignore each other in the world.

#include <random>

#include "engine/physics/JointLimitPairs.h"
#include "tests/engine/physics/PhysicsTestScene.h"

namespace physics_test {
namespace {

using engine::JointLimitPairs;

TEST(JointLimitPairsTest, SweptSphereDistances) {
    struct Case {
        Vector3 a0, a1;
        float ra;
        Vector3 b0, b1;
        float rb;
        float expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 1, 0}, 0.1f, {1, 0, 0}, {1, 1, 0}, 0.1f, 0.8f},           // parallel side by side
        {{-1, 0, 0}, {1, 0, 0}, 0, {0, -1, 0.5f}, {0, 1, 0.5f}, 0, 0.5f},         // crossing above each other
        {{0, 0, 0}, {0, 0, 0}, 0.2f, {0, 2, 0}, {0, 3, 0}, 0.3f, 1.5f},           // a sphere off a segment's end
        {{0, 0, 0}, {1, 0, 0}, 0.1f, {2, 1, 0}, {3, 1, 0}, 0, std::sqrt(2.0f) - 0.1f},  // end to end
        {{0, 0, 0}, {1, 0, 0}, 0.2f, {0.5f, 0.1f, 0}, {0.5f, 2, 0}, 0.2f, -0.3f},  // overlapping
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(JointLimitPairs::Distance(c.a0, c.a1, c.ra, c.b0, c.b1, c.rb), c.expected, 1e-5f);
        EXPECT_NEAR(JointLimitPairs::Distance(c.b1, c.b0, c.rb, c.a0, c.a1, c.ra), c.expected, 1e-5f);
    }
}

// An upright post with a two-bone arm hanging from its foot: the forearm folds up towards the
// post as far as its joint allows. Folded all the way (180 degrees) its tip meets the post.
std::vector<JointLimitPairs::Bone> FoldingArm(float foldLimit) {
    std::vector<JointLimitPairs::Bone> bones(3);
    bones[0].a = {0, 0.1f, 0};
    bones[0].b = {0, 1, 0};
    bones[0].radius = 0.05f;
    bones[1].parent = 0;
    bones[1].b = {0, -0.5f, 0};
    bones[1].radius = 0.05f;
    bones[2].parent = 1;
    bones[2].offset = {0, -0.5f, 0};
    bones[2].b = {0, -0.5f, 0};
    bones[2].radius = 0.05f;
    bones[2].high = foldLimit;
    return bones;
}

TEST(JointLimitPairsTest, PairIsApartOnlyWhereNoPoseWithinTheLimitsComesClose) {
    struct Case {
        float fold, slack;
        bool apart;
    };
    // Folded by t the tip is sqrt((0.1 + (1 + cos t) / 2)^2 + (sin t / 2)^2) from the post's foot:
    // 0.20 m clear of it at 150 degrees, 0.05 m at 168, 0.01 m at 175 (within the margin).
    const Case cases[] = {{90, 0, true}, {150, 0, true}, {168, 0, true}, {175, 0, false}, {150, 35, false}};
    for (const auto& c : cases) {
        JointLimitPairs::Settings settings;
        settings.slackDegrees = c.slack;
        auto apart = JointLimitPairs::Apart(FoldingArm(c.fold), settings);
        ASSERT_LE(apart.size(), 1u);
        EXPECT_EQ(!apart.empty(), c.apart) << "fold " << c.fold << " slack " << c.slack;
        if (!apart.empty()) {
            EXPECT_EQ(apart[0].a, 0);
            EXPECT_EQ(apart[0].b, 2);
            EXPECT_EQ(apart[0].joints, (std::vector<int>{1, 2}));
        }
    }
}

TEST(JointLimitPairsTest, NoSampledPoseOfAnApartPairComesWithinTheMargin) {
    // A branching body with wide joints: every pair reported apart must stay apart in random
    // poses within the limits (the search must not skip a close pose between its samples).
    std::vector<JointLimitPairs::Bone> bones(6);
    auto limb = [&](int i, int parent, Vector3 offset, float length, float low, float high, float swing) {
        auto& b = bones[i];
        b.parent = parent;
        b.offset = offset;
        b.a = {0, -0.05f, 0};
        b.b = {0, -length, 0};
        b.radius = 0.05f;
        b.low = low;
        b.high = high;
        b.swing1 = b.swing2 = swing;
    };
    bones[0].a = {0, -0.1f, 0};
    bones[0].b = {0, 0.3f, 0};
    bones[0].radius = 0.12f;
    limb(1, 0, {-0.45f, 0.3f, 0}, 0.3f, -100, 40, 60);
    limb(2, 1, {0, -0.32f, 0}, 0.28f, -120, 0, 10);
    limb(3, 0, {0.45f, 0.3f, 0}, 0.3f, -100, 40, 60);
    limb(4, 3, {0, -0.32f, 0}, 0.28f, -120, 0, 10);
    limb(5, 0, {0, 0.35f, 0}, 0.2f, -30, 30, 30);
    JointLimitPairs::Settings settings;
    settings.slackDegrees = 0;
    auto apart = JointLimitPairs::Apart(bones, settings);
    ASSERT_FALSE(apart.empty());

    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0, 1);
    for (int n = 0; n < 4000; ++n) {
        std::vector<Vector3> p(bones.size()), a(bones.size()), b(bones.size());
        std::vector<Quaternion> q(bones.size());
        for (size_t i = 0; i < bones.size(); ++i) {
            const auto& bone = bones[i];
            p[i] = Vector3(0.0f);
            q[i] = Quaternion(1, 0, 0, 0);
            if (bone.parent >= 0) {
                float d2r = engine::Mathf::Deg2Rad;
                float twist = (bone.low + (bone.high - bone.low) * unit(random)) * d2r;
                Vector3 swing((0.0f), (unit(random) * 2 - 1) * bone.swing1 * d2r, (unit(random) * 2 - 1) * bone.swing2 * d2r);
                Quaternion turn = glm::angleAxis(twist, Vector3(1, 0, 0));
                if (glm::length(swing) > 0) turn = glm::angleAxis(glm::length(swing), glm::normalize(swing)) * turn;
                p[i] = p[bone.parent] + q[bone.parent] * bone.offset;
                q[i] = q[bone.parent] * turn;
            }
            a[i] = p[i] + q[i] * bone.a;
            b[i] = p[i] + q[i] * bone.b;
        }
        for (const auto& pair : apart)
            ASSERT_GE(JointLimitPairs::Distance(a[pair.a], b[pair.a], bones[pair.a].radius, a[pair.b], b[pair.b],
                                                bones[pair.b].radius),
                      settings.margin)
                << pair.a << "-" << pair.b;
    }
}

class IgnoreCollisionTest : public PhysicsTest {};

TEST_F(IgnoreCollisionTest, IgnoringBodiesFallThroughEachOtherAndCollideAgainWhenAllowed) {
    Ground();
    GameObject& low = Box("Low", {0, 0.25f, 0}, {1, 0.5f, 1}, true);
    GameObject& high = Box("High", {0, 1.0f, 0}, {0.5f, 0.5f, 0.5f}, true);
    auto& lowBody = *low.GetComponent<engine::Rigidbody>();
    auto& highBody = *high.GetComponent<engine::Rigidbody>();
    high.AddComponent<Recorder>();
    highBody.IgnoreCollision(lowBody);
    EXPECT_TRUE(lowBody.IgnoresCollision(highBody));
    Run(1.0f);
    // It passed through the box below and lies on the ground inside it.
    EXPECT_NEAR(high.transform().position().y, 0.25f, 0.03f);
    for (const auto& e : high.GetComponent<Recorder>()->events) EXPECT_NE(e.other, "Low");

    // Allowed again, the two push apart.
    lowBody.IgnoreCollision(highBody, false);
    EXPECT_FALSE(highBody.IgnoresCollision(lowBody));
    Run(1.0f);
    EXPECT_GT(high.GetComponent<Recorder>()->Count("CollisionEnter"), 0);
    EXPECT_NE(high.GetComponent<Recorder>()->First("CollisionEnter"), nullptr);
    bool metLow = false;
    for (const auto& e : high.GetComponent<Recorder>()->events) metLow = metLow || e.other == "Low";
    EXPECT_TRUE(metLow);
}

TEST_F(IgnoreCollisionTest, ClonedBodiesIgnoreTheirOwnCopies) {
    GameObject& root = scene().CreateGameObject("Pair");
    GameObject& a = Box("A", {0, 1, 0}, {0.2f, 0.2f, 0.2f}, true);
    GameObject& b = Box("B", {0, 2, 0}, {0.2f, 0.2f, 0.2f}, true);
    a.transform().SetParent(&root.transform(), true);
    b.transform().SetParent(&root.transform(), true);
    a.GetComponent<engine::Rigidbody>()->IgnoreCollision(*b.GetComponent<engine::Rigidbody>());
    GameObject& copy = scene().Instantiate(root);
    auto* ca = copy.transform().Find("A")->gameObject().GetComponent<engine::Rigidbody>();
    auto* cb = copy.transform().Find("B")->gameObject().GetComponent<engine::Rigidbody>();
    EXPECT_TRUE(ca->IgnoresCollision(*cb));
    EXPECT_FALSE(ca->IgnoresCollision(*b.GetComponent<engine::Rigidbody>()));
    EXPECT_FALSE(a.GetComponent<engine::Rigidbody>()->IgnoresCollision(*cb));
}

}  // namespace
}  // namespace physics_test
