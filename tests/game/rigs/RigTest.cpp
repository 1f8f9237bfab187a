// The generated rigs carry what the game relies on: per-body-part lists, attachment bones in
// bone order with their props in child order, the same bone order in every cut body, the names,
// tags and layers the game looks up; and the enemy ragdoll stands and goes limp.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "RigFixture.h"
#include "engine/anim/Animator.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/RagdollController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Image.h"
#include "game/enemies/CutEnemyBodyBonesRef.h"
#include "game/enemies/CutEnemyHandler.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemyFaceManager.h"
#include "game/enemies/EnemyRealBoneRefs.h"
#include "game/enemies/EnemySound.h"
#include "game/enemies/HealthBarHandler.h"
#include "game/enemies/RandomEmoji.h"
#include "game/player/PinRefs.h"
#include "game/player/PropActivator.h"
#include "game/rigs/ContentMaterials.h"
#include "game/rigs/DollPrefab.h"
#include "game/rigs/RigDescription.h"
#include "game/rigs/RigLayers.h"

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

namespace {

class RigTest : public rigtest::RigFixture {
protected:
    static std::vector<std::string> Names(const std::vector<engine::Ref<Transform>>& list) {
        std::vector<std::string> out;
        // An unset entry becomes a placeholder instead of being dropped, so later names keep their
        // index and a mismatch shows at the right place.
        for (auto& t : list) out.push_back(t ? t->gameObject().name() : "<null>");
        return out;
    }
    // Accepts a game object or a component and compares by transform. A null pointer fails both
    // casts, so it gives false, as does any other kind of object.
    static bool Under(const engine::Object* o, GameObject& root) {
        const Transform* t = nullptr;
        if (auto* go = dynamic_cast<const GameObject*>(o)) t = &go->transform();
        if (auto* c = dynamic_cast<const engine::Component*>(o)) t = &c->transform();
        return t && t->IsChildOf(root.transform());
    }
};

TEST_F(RigTest, EnemyHasOneEntryPerBodyPartInEveryListAndItsReferencesPointIntoTheCopy) {
    GameObject& enemy = Spawn("Enemy");
    auto* c = enemy.GetComponent<EnemyController>();
    ASSERT_NE(c, nullptr);

    // Generic, because the lists hold references of different types. The ASSERT leaves just this
    // lambda, so one list of the wrong length does not stop the checks of the next. The six
    // indices are the body parts: 0 head, 1 torso, 2 and 3 the left and right arm, 4 and 5 the
    // left and right leg.
    auto check = [&](const char* what, const auto& list) {
        ASSERT_EQ(list.size(), 6u) << what;
        for (auto& r : list) EXPECT_TRUE(r && Under(r.get(), enemy)) << what;
    };
    check("pinRefs", c->pinRefs);
    check("puppetBones", c->puppetBones);
    check("boneCutBloodParticles", c->boneCutBloodParticles);
    check("holdPoints", c->holdPoints);
    check("ragollBodyPartForHold", c->ragollBodyPartForHold);
    check("tapHitMarkForArmourEnemy", c->tapHitMarkForArmourEnemy);
    ASSERT_EQ(c->partCollidersForHoldControl.size(), 6u);
    for (auto& part : c->partCollidersForHoldControl) {
        EXPECT_FALSE(part.colliderRefs.empty());
        for (auto& col : part.colliderRefs) EXPECT_TRUE(col && Under(col.get(), enemy));
    }
    // Grab handles start off and hold their body part's bone by a joint.
    for (int p = 0; p < 6; ++p) {
        EXPECT_FALSE(c->holdPoints[p]->gameObject().activeSelf());
        auto* joint = c->holdPoints[p]->gameObject().GetComponent<engine::Joint>();
        ASSERT_NE(joint, nullptr);
        // Handle p must be tied to the bone of the same index; a shifted list would make a grab on
        // one limb pull another.
        EXPECT_EQ(joint->connectedBody.get(), c->ragollBodyPartForHold[p]->gameObject().GetComponent<engine::Rigidbody>());
    }
    ASSERT_EQ(c->spineRbsForKnucklesAttack.size(), 2u);

    // The single references.
    for (const engine::Object* o :
         std::initializer_list<const engine::Object*>{c->ragdollController.get(), c->enemyAnimator.get(),
                                                      c->healthHandler.get(), c->skinMeshRenderer.get(),
                                                      c->lookAtTrans.get(), c->enemyCutHandler.get(),
                                                      c->enemyRbTrans.get(), c->propActivator.get(),
                                                      c->chestTrans.get(), c->chestHoldPoint.get(),
                                                      c->armourCanvas.get(), c->randomEmoji.get(),
                                                      c->enemySound.get(), c->enemyFaceManager.get(),
                                                      c->enemyRealBoneRefs.get(), c->shootTimerCanvasObj.get(),
                                                      c->shootTimerSlider.get(), c->gunShootMuzzleParticle.get(),
                                                      c->HoldHeadParticle.get(), c->chokeRedEffect.get(),
                                                      c->KnuckleParticle.get(), c->knifeAttackParticle.get(),
                                                      c->hammerParticleEffect.get(), c->SoulParticle.get()})
        EXPECT_TRUE(o && Under(o, enemy));
    EXPECT_EQ(c->enemyAnimator->controller, "EnemyHumanoid");
    // Knuckle hits are copied under the template's parent, which must be on for them to show.
    EXPECT_FALSE(c->KnuckleParticle->activeSelf());
    EXPECT_TRUE(c->KnuckleParticle->transform().parent()->gameObject().activeInHierarchy());
    EXPECT_EQ(c->enemyRbTrans->gameObject().GetComponent<engine::Rigidbody>()->isKinematic(), true);
    // Set-up looks these up itself: they must sit where it looks.
    EXPECT_EQ(enemy.GetComponentInChildren<EnemyFaceManager>(true), c->enemyFaceManager.get());
    EXPECT_EQ(c->ragdollController->gameObject().GetComponent<EnemyRealBoneRefs>(), c->enemyRealBoneRefs.get());
    EXPECT_EQ(enemy.GetComponent<PropActivator>(), c->propActivator.get());
    ASSERT_EQ(c->shooterWeaponVariables.size(), 1u);
    EXPECT_TRUE(c->shooterWeaponVariables[0].weponObj);
    EXPECT_FALSE(c->shooterWeaponVariables[0].weponObj->activeSelf());

    // Faces 0-6, the resting face showing.
    auto& faces = c->enemyFaceManager->Faces;
    ASSERT_EQ(faces.size(), 7u);
    for (size_t f = 0; f < faces.size(); ++f) EXPECT_EQ(faces[f]->activeSelf(), f == 0) << f;

    // 13 dead looks (13 living ones in the library), all with the outline properties.
    auto& library = runtime.system<engine::MaterialLibrary>();
    ASSERT_EQ(c->propActivator->enemySkinDeadMaterials.size(), 13u);
    for (auto& m : c->propActivator->enemySkinDeadMaterials) {
        // Materials are held by name and looked up in the library, so a misspelt name shows up
        // here as an empty result.
        auto mat = m.Resolve(library);
        ASSERT_TRUE(mat) << m.name();
        EXPECT_TRUE(mat->HasProperty("_OutlineColor") && mat->HasProperty("_OutlineWidth")) << m.name();
    }
    auto body = c->skinMeshRenderer->sharedMaterial();
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->HasProperty("_OutlineColor") && body->HasProperty("_OutlineWidth"));
    EXPECT_EQ(c->skinMeshRenderer->boneShapes.size(), c->enemyRealBoneRefs->realBodyPuppetChildTrans.size());
}

TEST_F(RigTest, AttachmentBonesSitOnTheirBonesWithPropsInTheGameChildOrder) {
    GameObject& enemy = Spawn("Enemy");
    auto& bones = enemy.GetComponentInChildren<EnemyRealBoneRefs>(true)->realBodyPuppetChildTrans;
    auto& props = enemy.GetComponent<PropActivator>()->propRefs;
    // propRefs runs parallel to the start of the bone list: entry i hangs on bone i, and trailing
    // bones may have no entry. The two bounds keep the indexing below in range, as the tables go
    // up to entry 13, which needs 14 entries.
    ASSERT_LE(props.size(), bones.size());
    ASSERT_GE(props.size(), 14u);
    for (size_t i = 0; i < props.size(); ++i) EXPECT_EQ(props[i]->parent(), bones[i].get()) << i;
    EXPECT_EQ(props[0]->parent()->gameObject().name(), "pelvis");

    struct Entry {
        int entry;
        std::vector<std::string> children;
    };
    // Props are picked by child number, so the order is part of the contract: child 3 of entry 7
    // is Knife1, and a prop inserted before it would make that number show another. Entry 8 is the
    // head, 7 the right hand, 1 the chest.
    const Entry table[] = {
        {8, {"ThiefCap", "CoolHair", "ConeHair", "SpikeHair", "BoxerHelmet", "ThiefMask", "SkullBandana",
             "GoldHelmet", "RedHelmet", "BoxerBlackHelmet"}},
        {4, {"BoxingGlove", "BoxingGloveBlack"}},
        {7, {"BoxingGlove", "BaseBallBat", "Hammer", "Knife1", "Knife2", "Sword", "BoxingGloveBlack"}},
        {1, {"GoldChestArmour", "RedChestArmour", "ShooterVest"}},
    };
    for (const auto& e : table) {
        Transform& holder = *props[e.entry];
        ASSERT_EQ(holder.childCount(), static_cast<int>(e.children.size())) << e.entry;
        for (size_t k = 0; k < e.children.size(); ++k)
            EXPECT_EQ(holder.GetChild(static_cast<int>(k))->gameObject().name(), e.children[k]) << e.entry << "/" << k;
    }
    // Both armour looks on every armour entry: child 0 gold, child 1 red.
    for (int entry : {1, 3, 6, 9, 10, 12, 13}) {
        ASSERT_GE(props[entry]->childCount(), 2) << entry;
        EXPECT_NE(props[entry]->GetChild(0)->gameObject().name().find("Gold"), std::string::npos) << entry;
        EXPECT_NE(props[entry]->GetChild(1)->gameObject().name().find("Red"), std::string::npos) << entry;
    }
    EXPECT_EQ(props[7]->gameObject().tag(), "RightHand");
    // Every prop starts hidden; held weapons are kinematic bodies that can drop.
    for (auto& holder : props)
        for (Transform* p : holder->children()) EXPECT_FALSE(p->gameObject().activeSelf()) << p->gameObject().name();
    // Children 1 to 5 are the bat, the hammer, two knives and the sword. The gloves at 0 and 6 are
    // left out, as they are worn and not held.
    for (int k = 1; k <= 5; ++k) {
        auto* rb = props[7]->GetChild(k)->gameObject().GetComponent<engine::Rigidbody>();
        ASSERT_NE(rb, nullptr) << k;
        EXPECT_TRUE(rb->isKinematic());
    }
}

TEST_F(RigTest, EveryCutBodyListsTheBonesInTheLiveOrderAndSplitsThemIntoTwoHalves) {
    GameObject& enemy = Spawn("Enemy");
    auto live = Names(enemy.GetComponentInChildren<EnemyRealBoneRefs>(true)->realBodyPuppetChildTrans);
    Transform& cuts = enemy.GetComponent<EnemyController>()->enemyCutHandler->transform();
    // Seven bodies: child 0 is the head cut, 1 the spine, 2 to 5 the limbs and 6 the head burst.
    ASSERT_EQ(cuts.childCount(), 7);
    const int head = 8;
    for (int n = 0; n < 7; ++n) {
        GameObject& cut = cuts.GetChild(n)->gameObject();
        EXPECT_FALSE(cut.activeSelf()) << n;
        // One bit mask for each bone: 1 for the first half, 2 for the second. A bone switched on
        // in both ends as 3 and one in neither as 0, and outside the head burst both fail the
        // check below.
        std::vector<int> owner(live.size(), 0);
        for (int half = 0; half < 2; ++half) {
            Transform& part = *cut.transform().GetChild(half);
            // More children than bones are allowed, but the bones have to come first, so that a
            // live bone's index finds its counterpart here.
            ASSERT_GE(part.childCount(), static_cast<int>(live.size()));
            for (size_t i = 0; i < live.size(); ++i) {
                GameObject& node = part.GetChild(static_cast<int>(i))->gameObject();
                EXPECT_EQ(node.name(), live[i]) << "cut " << n << " half " << half;
                // A half holds a node for every bone and switches off those that went with the
                // other half, which keeps the indices equal.
                if (node.activeSelf()) {
                    EXPECT_NE(node.GetComponent<engine::Rigidbody>(), nullptr);
                    owner[i] |= 1 << half;
                }
            }
        }
        // Each bone in exactly one half; the head burst has no head at all.
        for (size_t i = 0; i < live.size(); ++i) {
            // 0 stands for a bone that must be absent, -1 for one that must be in either half. The
            // head, index 8, in the head burst is the single case of the first.
            int expected = (n == 6 && static_cast<int>(i) == head) ? 0 : -1;
            if (expected == 0)
                EXPECT_EQ(owner[i], 0) << "cut " << n << " " << live[i];
            else
                EXPECT_TRUE(owner[i] == 1 || owner[i] == 2) << "cut " << n << " " << live[i];
        }
    }
    // The severed piece: the head for the head cut, the limb for limb cuts.
    auto inHalf = [&](int n, int half, const char* bone) {
        Transform& part = *cuts.GetChild(n)->GetChild(half);
        for (Transform* t : part.children())
            if (t->gameObject().name() == bone) return t->gameObject().activeSelf();
        return false;
    };
    // The halves are not symmetric: a head or spine cut puts the upper piece in half 0, while a
    // limb cut puts the limb in half 1. ASeveredPartFliesFreeOfTheBody relies on the same split.
    EXPECT_TRUE(inHalf(0, 0, "head"));
    EXPECT_TRUE(inHalf(2, 1, "hand_l"));
    EXPECT_TRUE(inHalf(5, 1, "foot_r"));
    EXPECT_TRUE(inHalf(1, 1, "pelvis") && inHalf(1, 0, "head"));
    // Head-cut props are re-seated on the first child of every half-one bone.
    for (Transform* node : cuts.GetChild(0)->GetChild(0)->children()) EXPECT_GE(node->childCount(), 1);
}

// Every visible object of that name in the scene, with its world position.
std::vector<Vector3> Visible(engine::Scene& scene, const std::string& name) {
    std::vector<Vector3> out;
    std::function<void(GameObject&)> walk = [&](GameObject& go) {
        // Returning here drops the whole subtree, so an object counts as visible when it and its
        // ancestors up to the root are on.
        if (!go.activeSelf()) return;
        if (go.name() == name) out.push_back(go.transform().position());
        for (Transform* c : go.transform().children()) walk(c->gameObject());
    };
    for (GameObject* root : scene.roots()) walk(*root);
    return out;
}

TEST_F(RigTest, EveryCutShowsEachWornPropOnceWhereItWasAndDropsTheWeapon) {
    // An armoured enemy with a glove and a knife, standing in the rest pose; each cut type in
    // turn on a fresh one. The cut body takes the live pose, so every prop stays put.
    const int cutTypes[] = {0, 1, 2, 3, 4, 5, 7};
    for (int cut : cutTypes) {
        GameObject& enemy = Spawn("Enemy");
        enemy.transform().SetPosition({3.0f * cut, 0, 0});
        auto* props = enemy.GetComponent<PropActivator>();
        props->enemySkinType = PropActivator::EnemyType::Amoured1BlackGold;
        props->leftHandProp = PropActivator::LeftHandProp::BoxingGlove;
        props->rightHandProp = PropActivator::RightHandProp::Knife1;
        Run(0.05f);
        // Positions are gathered by name before the cut. Left and right pieces that share a name
        // land in one entry, so its list can hold two positions.
        std::map<std::string, std::vector<Vector3>> worn;
        for (auto& holder : props->propRefs)
            for (Transform* p : holder->children())
                if (p->gameObject().activeSelf()) worn[p->gameObject().name()] = Visible(scene(), p->gameObject().name());
        // Helmet, chest, bracers, glove, knife, thigh guards and greaves.
        ASSERT_EQ(worn.size(), 7u);

        auto* controller = enemy.GetComponent<EnemyController>();
        Transform& cuts = controller->enemyCutHandler->transform();
        // No frame runs between the cut and the comparison, so nothing has yet fallen and a prop
        // that moved was misplaced by the cut itself.
        controller->ActiveEnemyRagdoll(cut);
        // Type 7, the head burst, uses cut body 6; types 0 to 5 use the body of their own number.
        const int body = cut == 7 ? 6 : cut;
        EXPECT_TRUE(cuts.GetChild(body)->gameObject().activeInHierarchy()) << cut;
        EXPECT_EQ(cuts.parent(), nullptr) << "the cut bodies stay behind in the world";
        for (auto& [name, before] : worn) {
            std::vector<Vector3> after = Visible(scene(), name);
            // The head burst loses what the head wore.
            size_t expected = (cut == 7 && name == "GoldHelmet") ? 0 : before.size();
            ASSERT_EQ(after.size(), expected) << "cut " << cut << ": " << name;
            // Props that come in pairs are compared by number alone, since the two positions could
            // come back in another order.
            if (expected == 1) {
                EXPECT_LT(engine::Vec::Distance(after[0], before[0]), 0.02f) << "cut " << cut << ": " << name;
            }
        }
        // The knife drops free on its own.
        GameObject* knife = nullptr;
        // A dropped weapon becomes a scene root. A Knife1 still hanging on a hand is not a root
        // and is passed over.
        for (GameObject* root : scene().roots())
            if (root->name() == "Knife1" && root->activeSelf()) knife = root;
        ASSERT_NE(knife, nullptr) << cut;
        EXPECT_FALSE(knife->GetComponent<engine::Rigidbody>()->isKinematic());
        float y = knife->transform().position().y;
        Run(0.3f);
        // Free fall at 9.81 covers about 0.44 in 0.3 s, so a drop of 0.1 is asked for with room to
        // spare.
        EXPECT_LT(knife->transform().position().y, y - 0.1f) << cut;
        // The knife and the cut bodies are scene roots by now and would outlive the enemy. Left in
        // place, they would be found by name in the next round and spoil the counts.
        scene().Destroy(*knife);
        scene().Destroy(cuts.gameObject());
        scene().Destroy(enemy);
        Run(0.02f);
    }
}

TEST_F(RigTest, NamesTagsAndLayersTheGameLooksUp) {
    GameObject& enemy = Spawn("Enemy");
    EXPECT_EQ(enemy.tag(), "Enemy");
    std::set<std::string> boneNames;
    for (auto* col : enemy.GetComponentsInChildren<engine::Collider>()) {
        if (col->transform().IsChildOf(enemy.GetComponent<EnemyController>()->enemyCutHandler->transform())) continue;
        if (col->gameObject().GetComponent<engine::Rigidbody>() == nullptr) continue;
        EXPECT_EQ(col->gameObject().layer(), RigLayers::kEnemy) << col->gameObject().name();
        boneNames.insert(col->gameObject().name());
    }
    for (const char* name : {"pelvis", "spine_02", "head", "calf_r", "calf_l"}) EXPECT_TRUE(boneNames.count(name)) << name;

    GameObject& doll = Spawn("Doll");
    auto colliders = doll.GetComponentsInChildren<engine::Collider>();
    ASSERT_EQ(colliders.size(), 15u);
    for (auto* col : colliders) {
        EXPECT_EQ(col->gameObject().tag(), "VDDoll");
        EXPECT_EQ(col->gameObject().layer(), RigLayers::kDoll);
        // No collider of the doll may belong to a body that physics moves, so blows and contacts
        // cannot push it about.
        EXPECT_TRUE(col->attachedRigidbody() == nullptr || col->attachedRigidbody()->isKinematic());
    }

    GameObject& rig = Spawn("PlayerRig");
    Run(0.05f);
    auto* camera = engine::Camera::main(runtime);
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->transform().IsChildOf(rig.transform()));
    // A set drops duplicates, so a size of 4 proves four different layers. If the swipe panel
    // shared the enemy layer, the size would be 3.
    std::set<int> layers;
    for (const char* name : {"SwipePanel", "FireSurface"}) {
        GameObject* surface = FindUnder(rig, name);
        ASSERT_NE(surface, nullptr) << name;
        layers.insert(surface->layer());
    }
    layers.insert(RigLayers::kDoll);
    layers.insert(RigLayers::kEnemy);
    EXPECT_EQ(layers.size(), 4u) << "the doll, swipe panel, fire surface and enemies share a layer";
    EXPECT_NE(FindUnder(rig, "PlayerSplineFollower"), nullptr);
    EXPECT_NE(FindUnder(rig, "LookSplineFollower"), nullptr);
}

TEST_F(RigTest, DollBonesReportTheBodyPartOfTheirLimb) {
    auto rig = RigDescription::LoadFile(RigDescription::DefaultPath(runtime.options().contentDirectory));
    // The number expected is that of the whole limb, wherever on it the bone sits: hand_l gives 2
    // for the left arm, calf_r gives 5 for the right leg.
    const std::pair<const char*, int> table[] = {{"head", 0}, {"pelvis", 1},  {"spine_02", 1}, {"hand_l", 2},
                                                 {"upperarm_r", 3}, {"foot_l", 4}, {"calf_r", 5}};
    for (auto [bone, part] : table) EXPECT_EQ(DollPrefab::BodyPartOf(rig, rig.RagdollIndex(bone)), part) << bone;
}

// A ground box and one enemy standing on it.
class RagdollRigTest : public RigTest {
protected:
    // Both pointers refer to objects the scene owns. A test that destroys the enemy must not use
    // them, or the helpers below, afterwards.
    GameObject* enemy = nullptr;
    EnemyController* controller = nullptr;

    void SetUp() override {
        GameObject& ground = scene().CreateGameObject("Ground");
        ground.SetTag("Ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<engine::BoxCollider>().SetSize({20, 1, 20});
        enemy = &Spawn("Enemy");
        controller = enemy->GetComponent<EnemyController>();
    }
    // The ragdoll bone of that name (the animated skeleton has the same names).
    GameObject& Bone(const char* name) { return *FindUnder(controller->ragdollController->gameObject(), name); }
    float Height(const char* bone) { return Bone(bone).transform().position().y; }
    // bones and targets are parallel lists. The largest gap is returned, not the mean, so one
    // stray limb cannot hide behind others that follow well.
    float WorstFollowError() {
        auto& rd = *controller->ragdollController;
        float worst = 0;
        for (size_t i = 0; i < rd.bones.size(); ++i)
            worst = std::max(worst, engine::Vec::Distance(rd.bones[i]->transform().position(), rd.targets[i]->position()));
        return worst;
    }
};

TEST_F(RagdollRigTest, AliveEnemyStandsOnTheAnimatedPoseAndGoesLimpWhenDead) {
    // Two seconds give the physics time to settle. The heights catch a sagging or fallen body, the
    // follow error a single bone off its pose.
    Run(2.0f);
    EXPECT_GT(Height("head"), 1.45f);
    EXPECT_NEAR(Height("pelvis"), 0.95f, 0.08f);
    EXPECT_LT(WorstFollowError(), 0.08f);

    controller->ragdollController->SetDead();
    Run(4.0f);  // a fall of this rig settles within three to four seconds
    EXPECT_LT(Height("head"), 0.6f) << "a dead ragdoll collapses";
    for (auto& b : controller->ragdollController->bones) {
        // The slack of 0.05 allows for contacts that sink in a little; a bone that slipped through
        // would fall far past it in four seconds.
        EXPECT_GT(b->transform().position().y, -0.05f) << b->gameObject().name() << " fell through the ground";
        EXPECT_LT(engine::Vec::Magnitude(b->velocity()), 1.5f) << b->gameObject().name() << " still flails";
    }
    // Knees only bend backwards: the shin hangs behind the thigh, never in front.
    for (auto [thigh, calf] : {std::pair{"thigh_l", "calf_l"}, std::pair{"thigh_r", "calf_r"}}) {
        Transform& t = Bone(thigh).transform();
        Transform& c = Bone(calf).transform();
        // The shin's down axis, seen from the thigh. A straight leg gives (0, -1, 0) and a bent
        // knee makes z negative; 0.2 allows about 11.5 degrees the other way.
        Vector3 shin = t.InverseTransformDirection(c.TransformDirection({0, -1, 0}));
        EXPECT_LT(shin.z, 0.2f) << calf;
    }

    // Alive again, it is driven back up onto the pose.
    controller->ragdollController->SetAlive();
    Run(2.0f);
    EXPECT_GT(Height("head"), 1.45f);
}

// A knife or scissor kill severs a part that visibly flies free: within half a second it is
// well away from where it was cut and from the rest of the body.
TEST_F(RagdollRigTest, ASeveredPartFliesFreeOfTheBody) {
    GameObject& cam = scene().CreateGameObject("Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<engine::Camera>();
    cam.transform().SetPosition({0, 1.7f, -6});
    // SetUp's enemy stands where the new ones are spawned, so it goes first. From here on enemy
    // and controller no longer point at a live object.
    scene().Destroy(*enemy);
    // The plain mean of the body positions, not weighted by mass. An empty list would divide by
    // zero, so the list must hold at least one body.
    auto centre = [](const std::vector<engine::Ref<engine::Rigidbody>>& bones) {
        Vector3 sum(0.0f);
        for (const auto& b : bones) sum += b->position();
        return sum / static_cast<float>(bones.size());
    };
    for (int cut : {0, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(cut);
        GameObject& one = Spawn("Enemy");
        one.transform().SetRotation(engine::Quat::Euler(0, 180, 0));  // facing the camera
        auto* c = one.GetComponent<EnemyController>();
        Run(0.5f);
        c->ActiveEnemyRagdoll(cut);
        auto* body = c->enemyCutHandler->cutEnemyBodyBonesRefs[cut].get();
        ASSERT_NE(body, nullptr);
        // A head or spine cut throws half one, a limb cut half two.
        const auto& piece = cut <= 1 ? body->partOneRbs : body->partTwoRbs;
        const auto& rest = cut <= 1 ? body->partTwoRbs : body->partOneRbs;
        ASSERT_FALSE(piece.empty());
        Run(0.02f);
        const Vector3 start = centre(piece);
        // The centres of the halves are some way apart from the start, so the growth of the
        // distance is what counts.
        const float startApart = engine::Vec::Distance(start, centre(rest));
        float farthest = 0, apart = 0;
        for (int i = 0; i < 25; ++i) {
            Run(0.02f);
            // The maximum is kept, since a piece may land, roll or bounce back before the last
            // step.
            farthest = std::max(farthest, engine::Vec::Distance(centre(piece), start));
            apart = std::max(apart, engine::Vec::Distance(centre(piece), centre(rest)) - startApart);
        }
        // The first limit shows that the piece moved, the second that it left the rest and was not
        // merely carried along with it.
        EXPECT_GT(farthest, 0.8f);
        EXPECT_GT(apart, 0.6f);
        scene().Destroy(body->gameObject());
        scene().Destroy(one);
        Run(0.02f);
    }
}

TEST_F(RagdollRigTest, KneesAndElbowsBendOneWayOnly) {
    // The upper limb is held still and the lower one (with the bone hanging from it) is spun each
    // way; its joint lets one way through.
    struct Case {
        const char* upper;
        const char* lower;
        const char* end;
        float allowed;  // sign of the bend about X the joint allows (+ backwards)
    };
    const Case cases[] = {{"thigh_l", "calf_l", "foot_l", 1},
                          {"thigh_r", "calf_r", "foot_r", 1},
                          {"upperarm_l", "lowerarm_l", "hand_l", -1},
                          {"upperarm_r", "lowerarm_r", "hand_r", -1}};
    auto& rd = *controller->ragdollController;
    // Dead, the ragdoll is no longer driven to its pose, so the joint alone decides how far the
    // limb bends.
    rd.SetDead();
    for (const auto& c : cases) {
        float reach[2];
        for (int way = 0; way < 2; ++way) {
            float sign = way == 0 ? 1.0f : -1.0f;
            // Every bone held in the rest pose, standing in the air.
            for (size_t i = 0; i < rd.bones.size(); ++i) {
                // The bones are frozen and put back before each direction, as the previous spin
                // left the limb bent. The lift of 1 keeps the feet off the ground, which would
                // stop the swing.
                rd.bones[i]->SetIsKinematic(true);
                Vector3 p;
                engine::Quaternion q;
                rd.TargetPose(i, p, q);
                rd.bones[i]->transform().SetPositionAndRotation(p + Vector3(0, 1, 0), q);
            }
            auto* lower = Bone(c.lower).GetComponent<engine::Rigidbody>();
            lower->SetIsKinematic(false);
            // The end bone must be free too: still kinematic, it would pin the lower limb through
            // their joint.
            Bone(c.end).GetComponent<engine::Rigidbody>()->SetIsKinematic(false);
            Run(0.05f);
            Transform& up = Bone(c.upper).transform();
            // 30 rad/s about the upper limb's own X axis, turned into world space. It is set once
            // before the ticks, so nothing keeps pushing the limb against its joint.
            lower->SetAngularVelocity(up.TransformDirection({1, 0, 0}) * (30.0f * sign));
            float most = 0;
            for (int f = 0; f < 40; ++f) {
                runtime.Tick();
                Vector3 down = up.InverseTransformDirection(lower->transform().TransformDirection({0, -1, 0}));
                // down is (0, -1, 0) for a straight limb, giving 0 degrees. Bent back by 90 it is
                // (0, 0, -1), so atan2(1, 0) gives 90. Multiplying by sign makes the way being
                // tried count as positive, and a limb that never goes that way stays at 0.
                most = std::max(most, std::atan2(-down.z, -down.y) * engine::Mathf::Rad2Deg * sign);
            }
            reach[way] = most;
        }
        // reach[0] is the backward bend and reach[1] the forward one. For a knee, allowed = 1
        // compares reach[0] with 40 and reach[1] with 12; for an elbow they swap.
        float with = c.allowed > 0 ? reach[0] : reach[1], against = c.allowed > 0 ? reach[1] : reach[0];
        EXPECT_GT(with, 40) << c.lower << " does not bend its own way";
        EXPECT_LT(against, 12) << c.lower << " bends the wrong way";
    }
}

TEST(RigDescriptionTest, BrokenDescriptionsAreRejectedWithTheProblemNamed) {
    auto good = nlohmann::json::parse(std::ifstream(RigDescription::DefaultPath(VOODORIA_CONTENT_DIR)));
    // The unchanged description must pass, or a rejection below would prove nothing about the
    // damage done.
    ASSERT_NO_THROW(RigDescription::Parse(good));
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> damage;
        const char* message;
    };
    const Case cases[] = {
        {"bones swapped", [](auto& d) { std::swap(d["ragdoll"][7], d["ragdoll"][8]); }, "ragdoll bone 7 must be 'hand_r'"},
        {"unknown joint parent", [](auto& d) { d["ragdoll"][3]["joint"]["parent"] = "elbow"; }, "joint parent 'elbow'"},
        {"too many attachment bones", [](auto& d) { for (int i = 0; i < 3; ++i) d["props"].push_back(nlohmann::json::array()); },
         "more attachment bones than ragdoll bones"},
        {"bone in both halves", [](auto& d) { d["cuts"][2]["partOne"] = {"hand_l"}; }, "in both halves"},
        {"missing look", [](auto& d) { d["skins"].erase(12); }, "13 enemy looks"},
        {"unknown colour", [](auto& d) { d["faces"][0]["shapes"][0]["color"] = "Mauve"; }, "colour 'Mauve'"},
        {"voice without clips", [](auto& d) { d["enemySounds"]["holdSounds"] = nlohmann::json::array(); },
         "\"holdSounds\" must be a list of clip names"},
        {"not an object", [](auto& d) { d = nlohmann::json::array(); }, "must be an object"},
    };
    for (const auto& c : cases) {
        // Each case damages a fresh copy, so no fault carries over into the next one.
        nlohmann::json d = good;
        c.damage(d);
        try {
            RigDescription::Parse(d);
            // Reached when Parse does not throw. ADD_FAILURE notes the case and lets the loop go
            // on to the others. An exception of another type is not caught here and fails the
            // test.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const RigDescriptionError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

}  // namespace
