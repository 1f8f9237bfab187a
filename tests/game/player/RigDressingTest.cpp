/*
 * Checks the components that dress and pose humanoid rigs by building a small scene in code,
 * starting it and reading back what became visible, worn or physical. The prop tests share
 * DressedRig, whose active props are read as (entry, child) pairs, so a whole outfit can be
 * compared as one set. Component lists and choices are filled in before level.Begin(), because the
 * start-up work reads them. Later calls change skin, pose or weapon, and the checks cover the
 * change and, where there is one, the way back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "PlayerTestRig.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/player/DollPropActivator.h"
#include "game/player/DollRagdollActivator.h"
#include "game/player/PropActivator.h"
#include "game/player/PuppetHandler.h"
#include "game/player/RightHandWeaponActivator.h"
#include "game/player/SkinActivator.h"

using namespace playertest;
using engine::MaterialPtr;
using Type = PropActivator::EnemyType;
using Hair = PropActivator::EnemyHairType;
using Left = PropActivator::LeftHandProp;
using Right = PropActivator::RightHandProp;
using Shown = std::set<std::pair<int, int>>;  // (entry of propRefs, child index)

namespace {

MaterialPtr NewMaterial(const std::string& name) { return std::make_shared<engine::Material>(name); }

// A humanoid with 14 attachment bones of 10 hidden props each, a body mesh wearing its scene
// material, and 13 living and 13 dead materials.
struct DressedRig {
    explicit DressedRig(engine::Scene& scene) {
        GameObject& root = scene.CreateGameObject("Humanoid");
        mesh = &root.AddComponent<engine::SkinnedMeshRenderer>();
        sceneMaterial = NewMaterial("Scene");
        mesh->SetSharedMaterial(sceneMaterial);
        for (int e = 0; e < 14; ++e) {
            GameObject& bone = scene.CreateGameObject("Bone" + std::to_string(e), &root.transform());
            // Props must start hidden: shown() reports whatever is active, so a prop left on here
            // would look like one the component had put on.
            for (int c = 0; c < 10; ++c)
                scene.CreateGameObject("Prop" + std::to_string(c), &bone.transform()).SetActive(false);
            // The position in this list is the entry number in Shown, because the tests pass the
            // same list as propRefs.
            bones.emplace_back(&bone.transform());
        }
        for (int m = 0; m < 13; ++m) {
            living.push_back(NewMaterial("Live" + std::to_string(m)));
            dead.push_back(NewMaterial("Dead" + std::to_string(m)));
        }
        this->root = &root;
    }

    // The pair {8, 0} means the first child of bones[8] is active; a set ignores the order in
    // which props were switched on.
    Shown shown() const {
        Shown s;
        for (int e = 0; e < 14; ++e)
            for (int c = 0; c < 10; ++c)
                if (bones[e]->GetChild(c)->gameObject().activeSelf()) s.insert({e, c});
        return s;
    }

    // Hands over the first count materials, so a test can give fewer than the rig owns; count must
    // not exceed list.size().
    std::vector<engine::MaterialRef> Refs(const std::vector<MaterialPtr>& list, size_t count) const {
        std::vector<engine::MaterialRef> refs;
        for (size_t i = 0; i < count; ++i) refs.emplace_back(list[i]);
        return refs;
    }

    GameObject* root = nullptr;
    engine::SkinnedMeshRenderer* mesh = nullptr;
    MaterialPtr sceneMaterial;
    std::vector<engine::Ref<Transform>> bones;
    std::vector<MaterialPtr> living, dead;
};

// Armour uses the same child on seven bones: Armour(0) gives {1, 0}, {3, 0} and so on up to {13,
// 0}. Entry 8 is not among them, so the tests add that piece themselves.
Shown Armour(int child) {
    Shown s;
    for (int e : {1, 3, 6, 9, 10, 12, 13}) s.insert({e, child});
    return s;
}

Shown With(Shown a, const Shown& b) {
    a.insert(b.begin(), b.end());
    return a;
}

}  // namespace

TEST(PropActivator, DressesAnEnemyByTheTable) {
    struct Case {
        const char* name;
        // Kept as an int and cast later, so that a row can carry 42, a value outside the listed
        // skins.
        int skin;
        Hair hair;
        Left left;
        Right right;
        Shown shown;
        int material;  // -1: the scene material stays
        int deadMaterial;
    };
    // Hair appears under entry 8, the left hand under 4 and the right hand under 7. A bandana with
    // hair shows two children of entry 8: 6 for the bandana, then 1 or 3 for the hair. Armour
    // skins add their own pieces as well, so the black-gold row expects 7 armour props, {8, 7} and
    // two hand props, 10 in all.
    const Case cases[] = {
        {"plain thief in a cap", 0, Hair::ThiefCap, Left::None, Right::None, {{8, 0}}, 0, 0},
        {"bandana and cool hair", 3, Hair::SkullBandanaCoolHair, Left::None, Right::None, {{8, 6}, {8, 1}}, 3, 3},
        {"bandana and spikes", 4, Hair::SkullBandanaSpikeHair, Left::None, Right::None, {{8, 6}, {8, 3}}, 4, 4},
        {"black boxer helmet", 9, Hair::BoxerBlackHelmet, Left::BoxingGloveBlack, Right::BoxingGloveBlack,
         {{8, 9}, {4, 1}, {7, 6}}, 9, 9},
        {"shooter", 10, Hair::None, Left::None, Right::None, {{1, 2}}, 10, 10},
        {"black-gold armour", 7, Hair::None, Left::BoxingGlove, Right::BaseBallBat,
         With(Armour(0), {{8, 7}, {4, 0}, {7, 1}}), 7, 7},
        {"red-gold armour", 8, Hair::None, Left::None, Right::Knife1, With(Armour(1), {{8, 8}, {7, 3}}), 8, 8},
        {"gem enemy with a sword", 12, Hair::ConeHair, Left::None, Right::Sword, {{8, 2}, {7, 5}}, 12, 12},
        {"unlisted skin value", 42, Hair::SpikeHair, Left::None, Right::None, {{8, 3}}, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerLevel level;
        DressedRig rig(level.scene);
        auto& props = rig.root->AddComponent<PropActivator>();
        props.propRefs = rig.bones;
        props.enemySkinnedMeshRenderer = rig.mesh;
        props.enemySkinMaterials = rig.Refs(rig.living, 13);
        props.enemySkinDeadMaterials = rig.Refs(rig.dead, 13);
        props.enemySkinType = static_cast<Type>(c.skin);
        props.enemyHair = c.hair;
        props.leftHandProp = c.left;
        props.rightHandProp = c.right;
        level.Begin();

        EXPECT_EQ(rig.shown(), c.shown);
        // An unlisted skin is not an error: 42 keeps the scene material and still gets its hair,
        // while the dead material falls back to index 0.
        EXPECT_EQ(rig.mesh->sharedMaterial(), c.material < 0 ? rig.sceneMaterial : rig.living[c.material]);
        EXPECT_EQ(props.deadMaterialIndex, c.deadMaterial);
        EXPECT_EQ(props.GetEnemyDeadMaterial().resolved(), rig.dead[c.deadMaterial]);
    }
}

// With isDoll set, Begin dresses nothing and outfits come from SetDollProps. Begin has to record
// the scene material before the first request replaces it, or DisableDollProps would have nothing
// to go back to.
TEST(PropActivator, DollActivatorStripsAndRedressesByRequest) {
    PlayerLevel level;
    DressedRig rig(level.scene);
    auto& props = rig.root->AddComponent<PropActivator>();
    props.isDoll = true;
    props.propRefs = rig.bones;
    props.enemySkinnedMeshRenderer = rig.mesh;
    props.enemySkinMaterials = rig.Refs(rig.living, 13);
    // On an enemy these two choices would show {1, 2} and {8, 0}, as in the table above, so an
    // empty rig after Begin proves they were passed over.
    props.enemySkinType = Type::ShooterTerrorist;
    props.enemyHair = Hair::ThiefCap;
    level.Begin();
    // The first frame only remembers the doll's own look.
    EXPECT_TRUE(rig.shown().empty());
    EXPECT_EQ(props.enemySkinType, Type::GangBoxerBlack);
    EXPECT_EQ(rig.mesh->sharedMaterial(), rig.sceneMaterial);

    props.SetDollProps(Type::Amoured1BlackGold, Hair::CoolHair);
    EXPECT_EQ(rig.shown(), With(Armour(0), {{8, 7}, {8, 1}}));
    EXPECT_EQ(rig.mesh->sharedMaterial(), rig.living[7]);

    // A request replaces the outfit rather than adding to it: the nine props of the previous one
    // must all be gone, though nothing new is shown.
    props.SetDollProps(Type::GangRedVest, Hair::None);
    EXPECT_TRUE(rig.shown().empty());
    EXPECT_EQ(rig.mesh->sharedMaterial(), rig.living[4]);

    props.DisableDollProps();
    EXPECT_EQ(rig.mesh->sharedMaterial(), rig.sceneMaterial);
    EXPECT_EQ(props.enemySkinType, Type::GangBoxerBlack);
}

// Only the skin type picks props and material here. The doll is given ten materials, indices 0 to
// 9, so type 10 has no row: nothing is shown, the scene material stays and the dead material falls
// back to index 0.
TEST(DollPropActivator, DressesTheDollBySkinRowOnly) {
    struct Case {
        int type;
        Shown shown;
        int material;
    };
    for (const Case& c : {Case{2, {}, 2}, Case{7, With(Armour(0), {{8, 7}}), 7}, Case{8, With(Armour(1), {{8, 8}}), 8},
                          Case{10, {}, -1}}) {
        SCOPED_TRACE(c.type);
        PlayerLevel level;
        DressedRig rig(level.scene);
        auto& doll = rig.root->AddComponent<DollPropActivator>();
        doll.propRefs = rig.bones;
        doll.dollSkinnedMeshRenderer = rig.mesh;
        doll.dollSkinMaterials = rig.Refs(rig.living, 10);
        doll.dollSkinDeadMaterials = rig.Refs(rig.dead, 10);
        doll.dollSkinType = static_cast<DollPropActivator::DollType>(c.type);
        doll.dollHair = Hair::ThiefCap;                 // the doll's hair is not dressed here
        doll.rightHandProp = Right::Hammer;
        level.Begin();

        EXPECT_EQ(rig.shown(), c.shown);
        EXPECT_EQ(rig.mesh->sharedMaterial(), c.material < 0 ? rig.sceneMaterial : rig.living[c.material]);
        EXPECT_EQ(doll.GetDollDeadMaterial().resolved(), rig.dead[c.material < 0 ? 0 : c.material]);
    }
}

TEST(SkinActivator, ExactlyOneSkinsPropsAreVisibleAndItsMaterialsAreWorn) {
    PlayerLevel level;
    // Must be stored before Begin, which puts on the stored skin. With 1 rather than 0, a fallback
    // to the first skin would fail the test.
    level.runtime.system<engine::PlayerPrefs>().SetInt("SelectedSkin", 1);
    GameObject& doll = level.scene.CreateGameObject("SkinnedDoll");
    auto& mesh = doll.AddComponent<engine::SkinnedMeshRenderer>();
    MaterialPtr eyes = NewMaterial("Eyes");
    // Slot 0 is the body and slot 1 the head; the eyes in slot 2 belong to no skin and must
    // survive the changes.
    mesh.SetSharedMaterials(std::vector<MaterialPtr>{NewMaterial("Body"), NewMaterial("Head"), eyes});
    auto& skins = doll.AddComponent<SkinActivator>();
    skins.dollMesh = &mesh;
    std::vector<std::vector<GameObject*>> props(3);
    std::vector<std::pair<MaterialPtr, MaterialPtr>> materials;
    for (int s = 0; s < 3; ++s) {
        SkinActivator::SkinReferences skin;
        skin.name = "Skin" + std::to_string(s);
        materials.emplace_back(NewMaterial("Body" + std::to_string(s)), NewMaterial("Head" + std::to_string(s)));
        skin.dollBodyMaterial = materials.back().first;
        skin.dollHeadMaterial = materials.back().second;
        for (int p = 0; p < 2; ++p) {
            props[s].push_back(&level.scene.CreateGameObject(skin.name + "Prop" + std::to_string(p), &doll.transform()));
            skin.props.emplace_back(props[s].back());
        }
        skins.skins.push_back(skin);
    }
    // A prop must be on exactly when its skin is the one asked about. Passing -1 matches no skin
    // and so demands that all six props are hidden.
    auto visible = [&](int skin) {
        for (int s = 0; s < 3; ++s)
            for (GameObject* p : props[s])
                if (p->activeSelf() != (s == skin)) return false;
        return true;
    };
    auto wearing = [&](int skin) {
        auto slots = mesh.sharedMaterials();
        return slots.size() == 3 && slots[0] == materials[skin].first && slots[1] == materials[skin].second &&
               slots[2] == eyes;
    };

    level.Begin();  // the stored skin is put on at the start
    EXPECT_TRUE(visible(1));
    EXPECT_TRUE(wearing(1));

    skins.ActiveSkin(2);
    EXPECT_TRUE(visible(2));
    EXPECT_TRUE(wearing(2));
    skins.ActiveSkin(0);
    EXPECT_TRUE(visible(0));
    EXPECT_TRUE(wearing(0));

    skins.ActiveSkin(7);  // a skin this doll does not have: no props at all, materials kept
    EXPECT_TRUE(visible(-1));
    EXPECT_TRUE(wearing(0));
}

TEST(RightHandWeaponActivator, WeaponsHangHiddenUntilReleasedThenFallFreeWhereTheyAre) {
    PlayerLevel level;
    GameObject& hand = level.scene.CreateGameObject("RightHand");
    hand.transform().SetPosition({1, 2, 3});
    GameObject& bat = level.scene.CreateGameObject("Bat", &hand.transform());
    bat.transform().SetLocalPosition({0, 0.5f, 0});
    auto& body = bat.AddComponent<engine::Rigidbody>();
    body.SetIsKinematic(true);
    auto& collider = bat.AddComponent<engine::MeshCollider>();
    collider.SetEnabled(false);
    // The bat, with its body and collider, must already hang under the hand: adding the component
    // hides it and fills both lists, as the checks before Begin show.
    auto& weapons = hand.AddComponent<RightHandWeaponActivator>();
    EXPECT_FALSE(bat.activeSelf());
    ASSERT_EQ(weapons.wpRigidbodies.size(), 1u);
    ASSERT_EQ(weapons.wpMeshColliders.size(), 1u);

    bat.SetActive(true);  // the dressing shows the one it wants
    level.Begin();
    weapons.ReleaseWeapon();
    EXPECT_FALSE(body.isKinematic());
    EXPECT_TRUE(collider.enabled());
    EXPECT_EQ(bat.transform().parent(), nullptr);
    // The hand stands at y 2 and the bat 0.5 above it, giving 2.5 in world space. Dropping the
    // parent without converting the position would leave 0.5.
    EXPECT_NEAR(bat.transform().position().y, 2.5f, 1e-4f);
}

TEST(DollRagdollActivator, PinsOneBoneAndGoesLimpThenReturnsToItsStartingPose) {
    PlayerLevel level;
    GameObject& doll = level.scene.CreateGameObject("RagdollDoll");
    auto& pose = doll.AddComponent<DollRagdollActivator>();
    std::vector<engine::Rigidbody*> bones;
    // Bones stand at local heights 0, 0.5 and 1.0, so y tells them apart. boneRbs and fixedPoints
    // run in parallel: index 1 names both a bone and its pin.
    for (int b = 0; b < 3; ++b) {
        GameObject& bone = level.scene.CreateGameObject("Bone" + std::to_string(b), &doll.transform());
        bone.transform().SetLocalPosition({0, 0.5f * b, 0});
        bones.push_back(&bone.AddComponent<engine::Rigidbody>());
        pose.boneRbs.emplace_back(bones.back());
        pose.fixedPoints.emplace_back(&level.scene.CreateGameObject("Fixed" + std::to_string(b)));
    }
    GameObject& heldThing = level.scene.CreateGameObject("HeldThing", &doll.transform());
    pose.rightHandObj.emplace_back(&heldThing);
    level.Begin();
    for (auto* b : bones) EXPECT_TRUE(b->isKinematic());

    Transform* point = pose.ActiveFixedPoint(1);
    ASSERT_NE(point, nullptr);
    EXPECT_TRUE(point->gameObject().activeSelf());
    EXPECT_FALSE(pose.fixedPoints[0]->activeSelf());
    // The pin was created without a position, so 0.5 shows that it was moved to bone 1 (0.5 * 1).
    EXPECT_NEAR(point->position().y, 0.5f, 1e-4f);
    for (auto* b : bones) EXPECT_FALSE(b->isKinematic());
    EXPECT_FALSE(heldThing.activeSelf());

    // Displaces a bone by hand in place of a physics fall. DeactiveRagdoll must bring it back to x
    // 0 and y 0.5 * 2 = 1.0, and make the bones kinematic again.
    bones[2]->transform().SetLocalPosition({3, -1, 0});
    pose.DeactiveRagdoll();
    EXPECT_NEAR(bones[2]->transform().localPosition().y, 1.0f, 1e-4f);
    EXPECT_NEAR(bones[2]->transform().localPosition().x, 0, 1e-4f);
    for (auto* b : bones) EXPECT_TRUE(b->isKinematic());
    EXPECT_TRUE(heldThing.activeSelf());
    EXPECT_EQ(pose.ActiveFixedPoint(9), nullptr);  // no such point: nothing pinned
}

TEST(PuppetHandler, RestoresThePoseAndShowsOneFixedPoint) {
    PlayerLevel level;
    GameObject& puppet = level.scene.CreateGameObject("Puppet");
    auto& handler = puppet.AddComponent<PuppetHandler>();
    GameObject& arm = level.scene.CreateGameObject("Arm", &puppet.transform());
    arm.transform().SetLocalPosition({0.4f, 1, 0});
    arm.transform().SetLocalEulerAngles({0, 0, 30});
    handler.bodyPartTrans.emplace_back(&arm.transform());
    for (int p = 0; p < 3; ++p) handler.puppetFixedPoints.emplace_back(&level.scene.CreateGameObject("Point"));
    level.Begin();

    handler.ActiveFixedPoint(2);
    for (int p = 0; p < 3; ++p) EXPECT_EQ(handler.puppetFixedPoints[p]->activeSelf(), p == 2);

    arm.transform().SetLocalPosition({2, 2, 2});
    // Two angles are disturbed: x has to go from 10 back to 0 and z from 0 back to 30, so
    // restoring the position alone would fail.
    arm.transform().SetLocalEulerAngles({10, 0, 0});
    handler.ResetFixedPoints();
    EXPECT_NEAR(arm.transform().localPosition().x, 0.4f, 1e-4f);
    EXPECT_NEAR(arm.transform().localEulerAngles().z, 30, 1e-3f);
    EXPECT_NEAR(arm.transform().localEulerAngles().x, 0, 1e-3f);
    for (auto& p : handler.puppetFixedPoints) EXPECT_TRUE(p->activeSelf());
}
