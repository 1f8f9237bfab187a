/*
 * Assembles the player's rig as a tree of child objects under root and hands PlayerControls the
 * few it needs. HumanoidBuilder makes the children and primitive shapes, and two local helpers
 * make hands and trigger surfaces. The camera, doll, hands and effects hang under one pivot, so
 * they move together when the pivot's clip plays. Order matters where a later step reads an
 * earlier one: the look pointer comes before the camera's aim, the doll before its hold targets,
 * the smoke puffs before the link to the first of them.
 */
#include "content/PlayerRigPrefab.h"

#include <string>
#include <vector>

#include "content/DollPrefab.h"
#include "content/HumanoidBuilder.h"
#include "content/LateComponents.h"
#include "content/RigDescription.h"
#include "content/RigEffects.h"
#include "content/RigLayers.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/SplineFollower.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/player/PlayerControls.h"

using engine::GameObject;
using engine::Object;
using engine::Transform;
using engine::Vector3;

namespace {

// A cartoon hand: a palm, four fingers and a thumb, pointing along +Z.
GameObject& Hand(HumanoidBuilder& b, const std::string& name, Transform& parent, const Vector3& at,
                 const std::string& color = "Pink") {
    std::vector<RigDescription::Shape> shapes = {
        {{engine::PrimitiveType::Box, {0.09f, 0.03f, 0.1f}, {0, 0, 0}, {0, 0, 0}, 0}, color},
        {{engine::PrimitiveType::Capsule, {0.022f, 0.07f, 0.022f}, {-0.06f, 0, 0.02f}, {90, -40, 0}, 0}, color},
    };
    // Finger x starts at -0.033 and grows by 0.022, giving -0.033, -0.011, 0.011 and 0.033, so the
    // four sit evenly about the palm's centre. The 90 degree turn about X lays each capsule along
    // Z.
    for (int f = 0; f < 4; ++f)
        shapes.push_back({{engine::PrimitiveType::Capsule, {0.02f, 0.08f, 0.02f},
                           {-0.033f + f * 0.022f, 0, 0.085f}, {90, 0, 0}, 0}, color});
    GameObject& hand = b.Shapes(name, parent, shapes);
    // The hand is moved as a whole once built, so the palm, thumb and finger offsets stay relative
    // to it.
    hand.transform().SetLocalPosition(at);
    return hand;
}

GameObject& Plane(HumanoidBuilder& b, const std::string& name, Transform& parent, const Vector3& at,
                  const Vector3& size, int layer) {
    GameObject& go = b.Child(name, parent, at);
    go.SetLayer(layer);
    auto& box = go.AddComponent<engine::BoxCollider>();
    box.SetSize(size);
    // As a trigger the surface does not push bodies that touch it.
    box.SetIsTrigger(true);
    return go;
}

}  // namespace

void PlayerRigPrefab::Build(GameObject& root, const RigDescription& rig) {
    engine::Scene& scene = root.scene();
    HumanoidBuilder b(rig, scene);
    auto& controls = root.AddComponent<PlayerControls>();

    // The route followers: one carries the rig, one the point the camera looks at.
    GameObject& follower = b.Child("PlayerSplineFollower", root.transform());
    // Both followers are built with follow off, so building the rig sets neither moving.
    follower.AddComponent<engine::SplineFollower>().follow = false;
    GameObject& lookFollower = b.Child("LookSplineFollower", root.transform(), {0, 0, 4});
    lookFollower.AddComponent<engine::SplineFollower>().follow = false;
    GameObject& lookPointer = b.Child("LookPointer", root.transform(), {0, 1.2f, 6});
    controls.playerSplineFolllower = &follower.transform();

    GameObject& pivot = b.Child("CameraPivot", root.transform(), {0, 0, 0});
    auto& shake = pivot.AddComponent<engine::Animation>();
    shake.clip = "PlayerIdlePose";
    shake.clips = {"CameraShakeAndFallDown", "PlayerIdlePose"};
    // With automatic play off the pivot's clips wait for a Play call; one without a name starts
    // the idle pose, the default clip.
    shake.playAutomatically = false;
    GameObject& camera = b.Child("Main Camera", pivot.transform(), {0, 1.6f, 0});
    camera.SetTag(RigLayers::kMainCameraTag);
    camera.AddComponent<engine::Camera>().fieldOfView = 60;
    // Uses the pointer's position, so pointer and camera must both be placed by now. Going from
    // height 1.6 to 1.2 over a distance of 6, the camera tilts down by about 4 degrees.
    camera.transform().LookAt(lookPointer.transform().position());

    // The doll stands in front of the camera, facing it.
    GameObject& doll = b.Child("Doll", pivot.transform(), {0, 1.0f, 1.1f});
    DollPrefab::Build(doll, rig);
    // Scaling the doll's root shrinks the finished doll as a whole: a part 1 unit above its origin
    // ends up 0.3 above it. The half turn then makes it face back along -Z.
    doll.transform().SetLocalScale(Vector3(kDollScale));
    doll.transform().SetLocalEulerAngles({0, 180, 0});

    // The surfaces the controls read swipes and fire slides on, each on its own layer.
    Plane(b, "SwipePanel", pivot.transform(), {0, 1.25f, 1.15f}, {1.4f, 1.6f, 0.01f}, RigLayers::kSwipePanel);
    Plane(b, "FireSurface", pivot.transform(), {0, 1.25f, 1.05f}, {1.2f, 1.4f, 0.01f}, RigLayers::kFireSurface);

    // The hands; the pivot is animated, the hand rigs below it move the hands themselves.
    GameObject& handPivot = b.Child("HandPivot", pivot.transform());
    auto& hands = handPivot.AddComponent<engine::Animator>();
    hands.controller = "PlayerHands";
    controls.handAnimator = &hands;
    GameObject& tap = b.Child("TapHands", handPivot.transform());
    GameObject& pinHand = Hand(b, "PinHand", tap.transform(), {0.3f, 1.0f, 0.7f});
    static const std::vector<RigDescription::Shape> pinShapes = {
        {{engine::PrimitiveType::Cylinder, {0.012f, 0.16f, 0.012f}, {0, 0, 0.14f}, {90, 0, 0}, 0}, "Steel"},
        {{engine::PrimitiveType::Sphere, {0.035f, 0.035f, 0.035f}, {0, 0, 0.06f}, {0, 0, 0}, 0}, "Red"}};
    b.Shapes("HeldPin", pinHand.transform(), pinShapes);
    // The three tap hands share one position and PinHand alone starts active, so changing hands
    // means turning one off and another on.
    Hand(b, "KnuckleHand", tap.transform(), {0.3f, 1.0f, 0.7f}).SetActive(false);
    Hand(b, "ScissorHand", tap.transform(), {0.3f, 1.0f, 0.7f}).SetActive(false);
    b.Child("TargetMarker", tap.transform(), {0, 1.0f, 1.1f});

    GameObject& hold = b.Child("HoldHands", handPivot.transform());
    for (int h = 0; h < 8; ++h) Hand(b, "HoldHand" + std::to_string(h), hold.transform(), {0, 1.0f, 0.7f}).SetActive(false);
    GameObject& targets = b.Child("HoldTargets", doll.transform());
    static const char* targetBones[] = {"head", "spine_02", "hand_l", "hand_r", "calf_l", "calf_r", "head"};
    for (int t = 0; t < 7; ++t) {
        // Each name must be a ragdoll bone of the rig, as the result is used directly as an index.
        // The head is listed twice, so targets 0 and 6 coincide.
        int bone = rig.RagdollIndex(targetBones[t]);
        // These positions are in the doll's own units, because HoldTargets is its child: the 0.2
        // offset comes out as 0.06 under the 0.3 scale, and the targets move with the doll.
        b.Child(std::string("HoldTarget") + std::to_string(t), targets.transform(),
                rig.ragdoll[bone].restPosition + rig.ragdoll[bone].collider.center + Vector3(0, 0, -0.2f));
    }

    GameObject& swipe = b.Child("SwipeHand", handPivot.transform());
    GameObject& swipeHand = Hand(b, "Hand", swipe.transform(), {-0.35f, 0.9f, 0.8f});
    static const std::vector<RigDescription::Shape> knife = {
        {{engine::PrimitiveType::Box, {0.03f, 0.03f, 0.09f}, {0, 0, 0.06f}, {0, 0, 0}, 0}, "Black"},
        {{engine::PrimitiveType::Box, {0.012f, 0.05f, 0.2f}, {0, 0, 0.2f}, {0, 0, 0}, 0}, "Steel"}};
    static const std::vector<RigDescription::Shape> hammer = {
        {{engine::PrimitiveType::Cylinder, {0.03f, 0.3f, 0.03f}, {0, 0, 0.15f}, {90, 0, 0}, 0}, "Wood"},
        {{engine::PrimitiveType::Box, {0.16f, 0.08f, 0.08f}, {0, 0, 0.3f}, {0, 0, 0}, 0}, "DarkSteel"}};
    GameObject& knifeWeapon = b.Shapes("Knife", swipeHand.transform(), knife);
    knifeWeapon.AddComponent<engine::BoxCollider>().SetIsTrigger(true);
    GameObject& hammerWeapon = b.Shapes("Hammer", swipeHand.transform(), hammer);
    hammerWeapon.AddComponent<engine::BoxCollider>().SetIsTrigger(true);
    // SwipeHand is switched off as a whole below. The hammer and trail are also off themselves, so
    // activating SwipeHand shows the hand with the knife, and the other two need their own
    // SetActive.
    hammerWeapon.SetActive(false);
    GameObject& trail = b.Child("Trail", swipeHand.transform(), {0, 0, 0.25f});
    RigEffects::AddLoop(trail, engine::Color(1, 1, 1, 0.8f), 60, 0.1f, 0.04f, 0.25f, 0, 40);
    trail.SetActive(false);
    swipe.SetActive(false);

    // One smoke puff per power, shown on the doll when the power is switched.
    GameObject& smoke = b.Child("Smoke", pivot.transform(), {0, 1.25f, 1.1f});
    static const engine::Color smokeColors[8] = {{0.9f, 0.9f, 0.9f}, {0.7f, 0.5f, 1}, {0.6f, 0.9f, 1}, {1, 0.9f, 0.5f},
                                                 {1, 0.5f, 0.5f}, {0.6f, 0.6f, 0.6f}, {0.5f, 1, 0.6f}, {1, 0.6f, 0.2f}};
    for (int p = 0; p < 8; ++p) {
        GameObject& puff = b.Child("PowerSmoke" + std::to_string(p), smoke.transform());
        RigEffects::AddBurst(puff, {smokeColors[p], 30, 1.2f, 0.18f, 0.7f, -0.2f, 0.15f});
        // Each puff is inactive itself while the Smoke parent stays active, so one can be shown
        // without the others.
        puff.SetActive(false);
    }
    // Must follow the loop, since child 0 is PowerSmoke0, the first puff made there.
    controls.dollSmokeParticle = &smoke.transform().GetChild(0)->gameObject();

    GameObject& confetti = b.Child("Confetti", pivot.transform(), {0, 2.2f, 3});
    static const engine::Color confettiColors[4] = {{1, 0.2f, 0.3f}, {0.2f, 0.6f, 1}, {1, 0.85f, 0.1f}, {0.3f, 0.9f, 0.4f}};
    for (int c = 0; c < 4; ++c) {
        // (c - 1.5) * 0.6 gives x of -0.9, -0.3, 0.3 and 0.9, a row centred on the parent.
        GameObject& burst = b.Child("Confetti" + std::to_string(c), confetti.transform(), {(c - 1.5f) * 0.6f, 0, 0});
        RigEffects::AddBurst(burst, {confettiColors[c], 40, 4, 0.06f, 1.6f, 0.6f, 0.1f});
    }
    // The bursts stay active under an inactive parent, so a single SetActive on it brings out all
    // four colours.
    confetti.SetActive(false);
    controls.NoFinishVersionConfetti = &confetti;
    (void)lookFollower;
}
