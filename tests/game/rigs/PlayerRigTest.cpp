// The player rig's hands reach the doll: a pin strike leaves a pin in the touched part, every
// hold hand arrives on its target and plays its clip, a knife stroke records the doll part it
// crosses. And the doll wears exactly one skin at a time, the one asked for.

#include <gtest/gtest.h>

#include "RigFixture.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/player/BodyPartData.h"
#include "game/player/DollPropActivator.h"
#include "game/player/HoldHandMovement.h"
#include "game/player/PlayerControls.h"
#include "game/player/SkinActivator.h"
#include "game/player/SwipeCollision.h"
#include "game/player/SwipeHandMovement.h"
#include "game/player/TapHandMovement.h"
#include "game/rigs/RigLayers.h"

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

namespace {

using Moving = SwipeHandMovement::MovingStat;

class PlayerRigTest : public rigtest::RigFixture {
protected:
    GameObject* rig = nullptr;
    PlayerControls* controls = nullptr;

    void SetUp() override {
        rig = &Spawn("PlayerRig");
        controls = rig->GetComponent<PlayerControls>();
        ASSERT_NE(controls, nullptr);
        Run(0.05f);
    }
    GameObject& DollBone(const char* name) { return *FindUnder(*FindUnder(*rig, "Bones"), name); }
    // The world centre of a doll bone's collider.
    Vector3 DollPart(const char* name) {
        GameObject& bone = DollBone(name);
        auto* c = bone.GetComponent<engine::Collider>();
        return c ? bone.transform().TransformPoint(c->center()) : bone.transform().position();
    }
};

TEST_F(PlayerRigTest, ControlsReachEveryPartOfTheRig) {
    EXPECT_EQ(engine::Camera::main(runtime)->transform().gameObject().tag(), RigLayers::kMainCameraTag);
    EXPECT_EQ(controls->cameraTransform.get(), &engine::Camera::main(runtime)->transform());
    for (const engine::Object* o : std::initializer_list<const engine::Object*>{
             controls->playerSplineFolllower.get(), controls->secondarySplineFollower.get(),
             controls->dummyCameraTrans.get(), controls->tapHandMovement.get(), controls->holdHandMovement.get(),
             controls->swipeHandRef.get(), controls->skinActivator.get(), controls->dollPropActivator.get(),
             controls->handAnimator.get(), controls->dollSmokeParticle.get(), controls->shopHandAnimation.get(),
             controls->NoFinishVersionConfetti.get(), controls->ControlIndicationCircles.get()})
        EXPECT_NE(o, nullptr);
    EXPECT_EQ(controls->handAnimator->controller, "PlayerHands");
    EXPECT_EQ(controls->tutorialList.size(), 8u);
    EXPECT_EQ(controls->dollSmokeParticle->transform().childCount(), 8);
    EXPECT_EQ(controls->dollLayer, 1 << RigLayers::kDoll);
    EXPECT_EQ(controls->swipePanelLayer, 1 << RigLayers::kSwipePanel);
    EXPECT_EQ(controls->fireHoldControlLayer, 1 << RigLayers::kFireSurface);

    auto& tap = *controls->tapHandMovement;
    EXPECT_EQ(tap.tapControlHands.size(), 3u);
    auto& hold = *controls->holdHandMovement;
    ASSERT_EQ(hold.holdBoneControlHands.size(), 8u);
    ASSERT_EQ(hold.handTargetPoint.size(), 7u);
    ASSERT_EQ(hold.holdAnimNames.size(), 7u);
    auto& swipe = *controls->swipeHandRef;
    ASSERT_EQ(swipe.swipeWeaponList.size(), 2u);
    EXPECT_NE(swipe.swipeCollision.get(), nullptr);
    // Hands rest hidden.
    for (auto& h : tap.tapControlHands) EXPECT_FALSE(h->gameObject().activeSelf());
    for (auto& h : hold.holdBoneControlHands) EXPECT_FALSE(h->gameObject().activeSelf());
    EXPECT_FALSE(swipe.hand->gameObject().activeSelf());
}

TEST_F(PlayerRigTest, PinStrikeLeavesAPinInTheTouchedDollPart) {
    auto& tap = *controls->tapHandMovement;
    Transform& head = DollBone("head").transform();
    Vector3 point = DollPart("head");
    tap.MoveTapHand(point, &head, PlayerControls::TapControlType::Pin);
    EXPECT_EQ(tap.movingStat, Moving::Moving);
    Run(1.5f);
    EXPECT_EQ(tap.movingStat, Moving::Idle) << "the hand never came back";
    ASSERT_EQ(tap.PinsOnDoll.size(), 1u);
    GameObject& pin = *tap.PinsOnDoll[0];
    EXPECT_TRUE(pin.activeInHierarchy());
    EXPECT_EQ(pin.transform().parent(), &head);
    EXPECT_LT(engine::Vec::Distance(pin.transform().position(), point), 0.25f);
}

TEST_F(PlayerRigTest, EveryHoldHandArrivesOnItsTargetAndPlaysItsClip) {
    auto& hold = *controls->holdHandMovement;
    for (int n = 0; n < 7; ++n) {
        hold.MoveHoldBodyPartHand(n);
        Run(1.5f);
        Transform& hand = *hold.holdBoneControlHands[n];
        EXPECT_TRUE(hand.gameObject().activeSelf()) << n;
        EXPECT_LT(engine::Vec::Distance(hand.position(), hold.handTargetPoint[n]->position()), 0.01f) << n;
        // The target sits on the doll, in front of the part the hand holds.
        EXPECT_TRUE(hold.handTargetPoint[n]->IsChildOf(FindUnder(*rig, "Doll")->transform())) << n;
        auto* anim = hand.gameObject().GetComponentInChildren<engine::Animation>(true);
        ASSERT_NE(anim, nullptr) << n;
        EXPECT_EQ(anim->currentClip(), hold.holdAnimNames[n]) << n;
        hold.MoveHandToStartPos();
        Run(1.5f);
        EXPECT_EQ(hold.movingStat, Moving::Idle) << n;
        EXPECT_FALSE(hand.gameObject().activeSelf()) << n;
    }
}

TEST_F(PlayerRigTest, KnifeStrokeRecordsTheFirstDollPartItCrosses) {
    auto& swipe = *controls->swipeHandRef;
    // Strokes on the swipe panel aimed at one doll part, from either side or from above. The
    // doll faces the camera, so its right side is on the left of the screen.
    struct Case {
        const char* bone;
        Vector3 from;  // offset of the start from the part, in the rig's frame
        int part;      // the first part crossed
    };
    const Case cases[] = {{"head", {-0.3f, 0, 0}, 0},       {"head", {0.3f, 0, 0}, 0},
                          {"spine_02", {-0.3f, 0, 0}, 3},   {"spine_02", {0.3f, 0, 0}, 2},
                          {"lowerarm_l", {0, 0.12f, 0}, 2}, {"calf_r", {-0.3f, 0, 0}, 5},
                          {"calf_r", {0.3f, 0, 0}, 4}};
    for (const auto& c : cases) {
        Vector3 at = DollPart(c.bone);
        Vector3 start = at + rig->transform().TransformDirection(c.from);
        Vector3 end = at - rig->transform().TransformDirection(c.from) * 0.5f;
        swipe.MoveHand(start, end, PlayerControls::SwipeControlType::Knife);
        Run(1.0f);
        EXPECT_EQ(swipe.movingStat, Moving::Idle) << c.bone << ": the stroke never ended";
        EXPECT_EQ(swipe.swipeCollision->GetTriggeredBodyPartNumber(), c.part) << c.bone;
    }
}

TEST_F(PlayerRigTest, DollWearsExactlyTheAskedSkin) {
    auto& skins = *controls->skinActivator;
    ASSERT_GE(skins.skins.size(), 10u) << "6 legendary and at least 4 rare skins";
    auto* mesh = skins.dollMesh.get();
    ASSERT_NE(mesh, nullptr);
    // The doll's dressing ran before the skin: the worn skin's materials win.
    EXPECT_EQ(mesh->sharedMaterials()[0]->name(), skins.skins[0].dollBodyMaterial.name());
    for (size_t i = 0; i < skins.skins.size(); ++i) {
        skins.ActiveSkin(static_cast<int>(i));
        auto slots = mesh->sharedMaterials();
        ASSERT_GE(slots.size(), 2u);
        ASSERT_TRUE(slots[0] && slots[1]) << i;
        EXPECT_EQ(slots[0]->name(), skins.skins[i].dollBodyMaterial.name()) << i;
        EXPECT_EQ(slots[1]->name(), skins.skins[i].dollHeadMaterial.name()) << i;
        for (size_t k = 0; k < skins.skins.size(); ++k)
            for (auto& prop : skins.skins[k].props) EXPECT_EQ(prop->activeSelf(), k == i) << i << " " << prop->name();
    }
    // Every doll collider reports the body part of the bone it is on.
    auto* dressing = FindUnder(*rig, "Doll")->GetComponent<DollPropActivator>();
    ASSERT_NE(dressing, nullptr);
    EXPECT_EQ(dressing->propRefs.size(), controls->dollPropActivator->propRefs.size());
    EXPECT_EQ(DollBone("hand_r").GetComponent<BodyPartData>()->GetBodyPartNumber(), 3);
}

}  // namespace
