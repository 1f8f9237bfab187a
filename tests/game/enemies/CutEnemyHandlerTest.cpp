// A severed or head-burst enemy is swapped for its pre-built cut body: posed like the live
// ragdoll, wearing its props, thrown apart, and gone 15 s later.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/math/Mathf.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/enemies/CutEnemyBodyBonesRef.h"
#include "game/enemies/CutEnemyHandler.h"
#include "game/enemies/SetCharMiddleCutPart.h"
#include "tests/support/ContactLevel.h"

using namespace contacttest;
using engine::GameObject;
using engine::Transform;
using engine::Vector3;

namespace {

// One bone's placement, held by value so that it outlasts whatever the cut does to the bone.
struct Pose {
    Vector3 position;
    engine::Quaternion rotation;
};

// Must run before the damage. The entries follow the order of bones(), which ExpectPosed then
// pairs index by index with a cut body's node list.
std::vector<Pose> PoseOf(const Enemy& e) {
    std::vector<Pose> out;
    for (auto& b : e.bones()) out.push_back({b->position(), b->rotation()});
    return out;
}

// A failed size check returns from this helper only, so the calling test goes on. It also keeps
// the loop from indexing past the end of pose.
void ExpectPosed(const std::vector<engine::Ref<Transform>>& nodes, const std::vector<Pose>& pose) {
    ASSERT_EQ(nodes.size(), pose.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE(i);
        Vector3 d = nodes[i]->position() - pose[i].position;
        EXPECT_LT(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 1e-4f);
        EXPECT_LT(engine::Quat::Angle(nodes[i]->rotation(), pose[i].rotation), 0.05f);
    }
}

// The attachment-bone holders named like the live ones (originals and copies), anywhere.
int CountHolders(ContactLevel& level, const std::string& name) {
    // The walk ignores active flags, so hidden holders count too. A result of 1 means that the
    // holder exists once and was not copied.
    int n = 0;
    std::function<void(GameObject&)> walk = [&](GameObject& go) {
        if (go.name() == name || go.name() == name + "(Clone)") ++n;
        for (Transform* c : go.transform().children()) walk(c->gameObject());
    };
    for (GameObject* root : level.scene.roots()) walk(*root);
    return n;
}

// Spawns an enemy with a bat, starts the level, then records holders, their active flags and the
// pose while the enemy is still whole. The tests compare against these records after the cut has
// moved and switched things. In the holder list, index 1 is the spine and index 8 the hair.
class CutEnemy : public ::testing::Test {
protected:
    ContactLevel level;
    Enemy enemy;
    CutEnemyHandler* handler = nullptr;
    std::vector<engine::Ref<Transform>> holders;  // the attachment bones, in list order
    std::vector<bool> shown;                      // which holders were active before the cut
    std::vector<Pose> pose;

    void SetUp() override {
        enemy = level.Spawn({0, 0, 0}, PropActivator::RightHandProp::BaseBallBat);
        level.Begin();
        handler = enemy.controller->enemyCutHandler.get();
        holders = enemy.props->propRefs;
        for (auto& h : holders) shown.push_back(h->gameObject().activeSelf());
        pose = PoseOf(enemy);
    }
    // The index is not always the cut number passed to DamageEnemy: cuts 0 and 2 use bodies 0 and
    // 2, but cut 7 uses body 6.
    CutEnemyBodyBonesRef& Body(int n) { return *handler->cutEnemyBodyBonesRefs[n]; }
    // The copy of holder i made for half two, if any.
    GameObject* CopyOn(Transform& node, size_t i) {
        // Looks at direct children only, so a copy seated deeper under the node would not be
        // found.
        for (Transform* c : node.children())
            if (c->gameObject().name() == holders[i]->gameObject().name() + "(Clone)") return &c->gameObject();
        return nullptr;
    }
};

}  // namespace

TEST_F(CutEnemy, LeftArmCutShowsItsCutBodyPosedLikeTheLiveOneWithPropsOnBothHalves) {
    enemy.controller->DamageEnemy(200, 2);
    CutEnemyBodyBonesRef& body = Body(2);

    EXPECT_FALSE(enemy.root().activeSelf());
    EXPECT_TRUE(body.gameObject().activeInHierarchy());  // stays in the world, apart from the enemy
    // With the enemy's root inactive, a handler still parented under it would keep the cut body
    // from being active in the hierarchy.
    EXPECT_EQ(handler->transform().parent(), nullptr);
    for (int n = 0; n < 7; ++n) EXPECT_EQ(Body(n).gameObject().activeSelf(), n == 2) << n;
    ExpectPosed(body.partOneChildTrans, pose);
    ExpectPosed(body.partTwoChildTrans, pose);

    for (size_t i = 0; i < holders.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(holders[i]->parent(), body.partOneChildTrans[i].get());
        GameObject* copy = CopyOn(*body.partTwoChildTrans[i], i);
        ASSERT_NE(copy, nullptr);
        // The original stays on half one and keeps its earlier state, so the spine prop shows
        // once, on that half.
        EXPECT_EQ(copy->activeSelf(), i == 1 ? false : bool(shown[i]));  // the spine's copy is hidden
        EXPECT_EQ(holders[i]->gameObject().activeSelf(), bool(shown[i]));
        // Both halves take the same pose, so original and copy must coincide. A squared distance
        // of 1e-8 allows 1e-4 units.
        Vector3 d = holders[i]->position() - copy->transform().position();
        EXPECT_LT(d.x * d.x + d.y * d.y + d.z * d.z, 1e-8f);
    }
    std::string dead = enemy.props->GetEnemyDeadMaterial().name();
    // Without this check an empty renderer list would let the material loop pass without testing
    // anything.
    ASSERT_FALSE(body.skinnedMeshRenderer.empty());
    for (auto& r : body.skinnedMeshRenderer) EXPECT_EQ(r->sharedMaterial()->name(), dead);

    // Thrown apart on its first frame: the severed arm flies up, and 15 s later it is gone.
    level.RunFor(0.05);
    for (auto& rb : body.partTwoRbs) EXPECT_GT(rb->velocity().y, 0.5f);
    // The clock stands at 14.85 s after this run and at 15.15 s after the next, one on each side
    // of the 15 s removal.
    level.RunFor(14.8);
    EXPECT_TRUE(body.gameObject().activeSelf());
    level.RunFor(0.3);
    EXPECT_FALSE(body.gameObject().activeSelf());
}

// Differs from the arm cut in two ways: holders go to the first child of each half one bone rather
// than to the bone itself, and the hidden spine prop is the original, while its copy keeps the
// earlier state.
TEST_F(CutEnemy, HeadCutSeatsEveryPropOnItsHalfOneBoneAndHidesTheSpineProp) {
    enemy.controller->DamageEnemy(200, 0);
    CutEnemyBodyBonesRef& body = Body(0);
    ASSERT_TRUE(body.gameObject().activeInHierarchy());
    for (size_t i = 0; i < holders.size(); ++i) {
        SCOPED_TRACE(i);
        Transform& seat = *body.partOneChildTrans[i]->GetChild(0);
        EXPECT_EQ(holders[i]->parent(), &seat);
        Vector3 local = holders[i]->localPosition();
        // A zero local offset means the holder sits exactly on its seat instead of keeping its old
        // world position.
        EXPECT_FLOAT_EQ(local.x * local.x + local.y * local.y + local.z * local.z, 0.0f);
        EXPECT_EQ(holders[i]->gameObject().activeSelf(), i == 1 ? false : bool(shown[i]));
        GameObject* copy = CopyOn(*body.partTwoChildTrans[i], i);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->activeSelf(), bool(shown[i]));
    }
}

TEST_F(CutEnemy, HeadBurstMovesThePropsOntoHalfTwoWithoutCopiesAndHidesTheHair) {
    ASSERT_GT(holders.size(), 8u);
    // Switched on first so that the inactive check at the end shows that the burst hid it.
    holders[8]->gameObject().SetActive(true);
    enemy.controller->DamageEnemy(200, 7);
    CutEnemyBodyBonesRef& body = Body(6);

    EXPECT_FALSE(enemy.root().activeSelf());
    EXPECT_TRUE(body.gameObject().activeInHierarchy());
    ExpectPosed(body.partTwoChildTrans, pose);
    for (size_t i = 0; i < holders.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(holders[i]->parent(), body.partTwoChildTrans[i].get());
        // The whole scene is searched, so a clone left anywhere would raise the count to 2.
        EXPECT_EQ(CountHolders(level, holders[i]->gameObject().name()), 1);
    }
    EXPECT_FALSE(holders[8]->gameObject().activeSelf());
    std::string dead = enemy.props->GetEnemyDeadMaterial().name();
    for (auto& r : body.skinnedMeshRenderer) EXPECT_EQ(r->sharedMaterial()->name(), dead);
}

// Runs an arm cut, which copies the holders, and a head burst, which moves them without copies.
// Each gets a fresh level, since the first cut uses up its enemy.
TEST(CutEnemyWeapon, ACutEnemysWeaponFallsFreeOnItsOwn) {
    for (int cut : {2, 7}) {
        SCOPED_TRACE(cut);
        ContactLevel level;
        Enemy e = level.Spawn({0, 0, 0}, PropActivator::RightHandProp::BaseBallBat);
        level.Begin();
        GameObject* bat = nullptr;
        // Holder 7 carries the weapon. The bat's pointer and height are taken before the damage,
        // because afterwards it is no longer under the holder.
        for (Transform* c : e.props->propRefs[7]->children())
            if (c->gameObject().activeSelf()) bat = &c->gameObject();
        ASSERT_NE(bat, nullptr);
        float start = bat->transform().position().y;

        e.controller->DamageEnemy(200, cut);
        auto* rb = bat->GetComponent<engine::Rigidbody>();
        EXPECT_EQ(bat->transform().parent(), nullptr);
        // A kinematic body would not respond to gravity, and a disabled collider would let the bat
        // pass through the ground.
        EXPECT_FALSE(rb->isKinematic());
        EXPECT_TRUE(bat->GetComponent<engine::MeshCollider>()->enabled());
        level.RunFor(0.3);
        // Under ordinary gravity of 9.81 a free fall of 0.3 s covers about 0.44 units, so 0.2
        // leaves room for a slower start.
        EXPECT_LT(bat->transform().position().y, start - 0.2f);
    }
}

TEST(SetCharMiddleCutPart, TakesThePoseAndThrowsTheUpperHalfUpAndBack) {
    ContactLevel level;
    GameObject& cut = level.scene.CreateGameObject("MiddleCut");
    // Stays inactive until the pose has been handed over, so the throw starts from the posed
    // nodes.
    cut.SetActive(false);
    auto& part = cut.AddComponent<SetCharMiddleCutPart>();
    std::vector<engine::Ref<Transform>> source;
    for (int i = 0; i < 2; ++i) {
        GameObject& upper = level.scene.CreateGameObject("Upper", &cut.transform());
        auto& rb = upper.AddComponent<engine::Rigidbody>();
        // With gravity off, the velocities checked below come from the throw and not from falling.
        rb.SetUseGravity(false);
        part.PartOneTrans.emplace_back(&upper.transform());
        GameObject& from = level.scene.CreateGameObject("From");
        // The two sources stand at (1, 3, 2) and (2, 3, 2), turned 0 and 30 about Y, so nodes
        // matched in the wrong order would miss the position check.
        from.transform().SetPosition({1.0f + i, 3, 2});
        from.transform().SetEulerAngles({0, 30.0f * i, 0});
        source.emplace_back(&from.transform());
    }
    part.SetPartOneTrans(source);
    for (int i = 0; i < 2; ++i) {
        Vector3 d = part.PartOneTrans[i]->position() - source[i]->position();
        EXPECT_LT(d.x * d.x + d.y * d.y + d.z * d.z, 1e-8f);
    }
    cut.SetActive(true);
    level.RunFor(0.05);
    for (auto& node : part.PartOneTrans) {
        Vector3 v = node->gameObject().GetComponent<engine::Rigidbody>()->velocity();
        EXPECT_GT(v.y, 1.0f);
        EXPECT_LT(v.x, -1.0f);
        EXPECT_LT(v.z, 0.0f);  // back along its forward (+Z)
    }
    // The throw must also set the half tumbling. Only the first node's spin is checked.
    EXPECT_GT(engine::Vec::Magnitude(part.PartOneTrans[0]->gameObject().GetComponent<engine::Rigidbody>()->angularVelocity()),
              1.0f);
}
