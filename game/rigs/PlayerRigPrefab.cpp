#include "game/rigs/PlayerRigPrefab.h"

#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/SplineFollower.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/player/DollPropActivator.h"
#include "game/player/HammerCollision.h"
#include "game/enemies/DeadBodyFader.h"
#include "game/player/HoldHandMovement.h"
#include "game/presentation/CameraShake.h"
#include "game/player/PlayerControls.h"
#include "game/player/PropActivator.h"
#include "game/player/SkinActivator.h"
#include "game/player/SwipeCollision.h"
#include "game/player/SwipeHandMovement.h"
#include "game/player/TapHandMovement.h"
#include "game/rigs/ContentMaterials.h"
#include "game/rigs/DollPrefab.h"
#include "game/rigs/HumanoidBuilder.h"
#include "game/rigs/RigDescription.h"
#include "game/rigs/RigEffects.h"
#include "game/rigs/RigLayers.h"

using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using Shapes = std::vector<RigDescription::Shape>;

namespace {

// Where the doll's body sits in front of the camera (camera pivot space).
// Low in the view, so the enemies walking up stay visible above it.
const Vector3 kDollAt{0, 0.8f, 1.1f};
const Vector3 kDollCentre = kDollAt + Vector3(0, 0.3f, 0);

Shapes HandShapes(const std::string& color, bool fist) {
    // A rounded palm on a sleeved wrist, a thumb turned in and four jointed fingers of
    // different lengths (or curled knuckles for a fist).
    Shapes shapes = {
        {{engine::PrimitiveType::Sphere, {0.105f, 0.05f, 0.115f}, {0, 0, 0}, {0, 0, 0}, 0}, color},
        {{engine::PrimitiveType::Capsule, {0.06f, 0.07f, 0.06f}, {0, 0, -0.075f}, {90, 0, 0}, 0}, color},
        {{engine::PrimitiveType::Cylinder, {0.085f, 0.09f, 0.085f}, {0, 0, -0.15f}, {90, 0, 0}, 0}, "Sleeve"},
        {{engine::PrimitiveType::Capsule, {0.03f, 0.075f, 0.03f}, {-0.06f, 0.005f, 0.03f}, {90, -45, 0}, 0}, color},
    };
    static constexpr float kLength[4] = {0.075f, 0.085f, 0.08f, 0.065f};
    for (int f = 0; f < 4; ++f) {
        const float x = -0.036f + f * 0.024f;
        if (fist) {
            shapes.push_back({{engine::PrimitiveType::Sphere, {0.03f, 0.034f, 0.034f}, {x, 0.012f, 0.058f}, {0, 0, 0}, 0},
                              color});
        } else {
            const float len = kLength[f];
            shapes.push_back({{engine::PrimitiveType::Capsule, {0.026f, len, 0.026f}, {x, 0, 0.05f + len / 2}, {90, 0, 0}, 0},
                              color});
        }
    }
    return shapes;
}

// A cartoon hand pointing along +Z: a palm, four fingers (or knuckles) and a thumb.
GameObject& Hand(HumanoidBuilder& b, const std::string& name, Transform& parent, const Vector3& at,
                 bool fist = false) {
    GameObject& hand = b.Shapes(name, parent, HandShapes("HandSkin", fist));
    hand.transform().SetLocalPosition(at);
    return hand;
}

engine::Animation& Clips(GameObject& go, const std::string& defaultClip, std::vector<std::string> clips) {
    auto& anim = go.AddComponent<engine::Animation>();
    anim.clip = defaultClip;
    anim.clips = std::move(clips);
    anim.playAutomatically = false;
    return anim;
}

GameObject& Plane(HumanoidBuilder& b, const std::string& name, Transform& parent, const Vector3& at,
                  const Vector3& size, int layer) {
    GameObject& go = b.Child(name, parent, at);
    go.SetLayer(layer);
    auto& box = go.AddComponent<engine::BoxCollider>();
    box.SetSize(size);
    box.SetIsTrigger(true);
    return go;
}

// A weapon of the swipe hand: its shapes and the trigger that records the doll parts it
// crosses. The trigger runs through the doll's whole depth, so a stroke at any depth counts.
GameObject& SwipeWeapon(HumanoidBuilder& b, const std::string& name, Transform& hand, const Shapes& shapes,
                        const Vector3& trigger) {
    GameObject& weapon = b.Shapes(name, hand, shapes);
    auto& box = weapon.AddComponent<engine::BoxCollider>();
    box.SetSize(trigger);
    box.SetIsTrigger(true);
    return weapon;
}

void BuildTapHands(HumanoidBuilder& b, TapHandMovement& tap) {
    Transform& frame = tap.transform();
    frame.SetLocalPosition(kDollCentre);
    frame.SetLocalEulerAngles({0, 180, 0});  // local +z points back at the camera
    frame.SetLocalScale(Vector3(PlayerRigPrefab::kTapFrameScale));
    const Vector3 handScale(1.0f / PlayerRigPrefab::kTapFrameScale);
    const Vector3 rest(0, 0, 3);

    // The hands point back along the frame's -z, at the doll.
    auto hand = [&](const char* name, bool fist) -> GameObject& {
        GameObject& h = Hand(b, name, frame, rest, fist);
        h.transform().SetLocalScale(handScale);
        h.transform().SetLocalEulerAngles({0, 180, 0});
        return h;
    };
    GameObject& pinHand = hand("PinHand", false);
    static const Shapes pinShapes = {
        {{engine::PrimitiveType::Cylinder, {0.012f, 0.16f, 0.012f}, {0, 0, 0.1f}, {90, 0, 0}, 0}, "Steel"},
        {{engine::PrimitiveType::Sphere, {0.035f, 0.035f, 0.035f}, {0, 0, 0.02f}, {0, 0, 0}, 0}, "Red"}};
    GameObject& pin = b.Shapes("HeldPin", pinHand.transform(), pinShapes);
    pin.transform().SetLocalPosition({0, 0, 0.08f});
    Clips(pin, "PinInJelly", {"PinInJelly", "PinScaleOut"});
    GameObject& knuckle = hand("KnuckleHand", true);
    GameObject& scissor = hand("ScissorHand", false);
    static const Shapes blades = {
        {{engine::PrimitiveType::Box, {0.012f, 0.01f, 0.16f}, {-0.012f, 0.02f, 0.14f}, {0, 8, 0}, 0}, "Steel"},
        {{engine::PrimitiveType::Box, {0.012f, 0.01f, 0.16f}, {0.012f, 0.02f, 0.14f}, {0, -8, 0}, 0}, "Steel"},
        {{engine::PrimitiveType::Cylinder, {0.05f, 0.01f, 0.05f}, {0, 0.02f, 0.05f}, {0, 0, 0}, 0}, "Red"}};
    GameObject& scissors = b.Shapes("Scissors", scissor.transform(), blades);
    Clips(scissors, "ScissorSnip", {"ScissorSnip"});

    tap.tapControlHands = {&pinHand.transform(), &knuckle.transform(), &scissor.transform()};
    tap.tapPosTransform = &b.Child("TargetMarker", frame).transform();
    tap.pinObject = &pin;
}

void BuildHoldHands(HumanoidBuilder& b, const RigDescription& rig, HoldHandMovement& hold,
                    const std::vector<engine::Ref<Transform>>& dollProps) {
    // Hands 0-5 grab the doll's body parts, 6 takes the neck, 7 is the fire hand. At rest they
    // wait below the view, hidden.
    for (int h = 0; h < 8; ++h) {
        float side = (h % 2 == 0) ? -1.0f : 1.0f;
        GameObject& hand = Hand(b, "HoldHand" + std::to_string(h), hold.transform(), {side * 0.3f, 0.6f, 0.6f},
                                h == HoldHandMovement::kNeckHand);
        if (h == HoldHandMovement::kFireHand) {
            GameObject& flame = b.Child("Flame", hand.transform(), {0, 0.03f, 0.08f});
            RigEffects::AddLoop(flame, engine::Color(1, 0.5f, 0.1f, 1), 50, 0.8f, 0.06f, 0.4f, -0.5f, 40);
            Clips(hand, "Idle", {"Idle"});
        } else {
            const char* arrival = h == HoldHandMovement::kNeckHand ? PlayerRigPrefab::kChokeClip
                                                                    : PlayerRigPrefab::kGrabClip;
            Clips(hand, "Idle", {arrival, "Idle"});
            hold.holdAnimNames.push_back(arrival);
        }
        hold.holdBoneControlHands.emplace_back(&hand.transform());
    }
    // Targets on the doll's bones, in front of them: they follow the doll when it moves.
    auto bone = [&](const char* name) -> Transform& { return *dollProps[rig.RagdollIndex(name)]->parent(); };
    auto target = [&](Transform& on, const Vector3& at, int n) {
        GameObject& t = b.Child("HoldTarget" + std::to_string(n), on, at);
        hold.handTargetPoint.emplace_back(&t.transform());
    };
    for (int p = 0; p < 6; ++p) {
        int main = rig.Part(p).hold;
        const auto& c = rig.ragdoll[main].collider;
        target(*dollProps[main]->parent(), c.center + Vector3(0, 0, 0.3f), p);
    }
    target(bone("head"), {0, -0.02f, 0.3f}, HoldHandMovement::kNeckHand);
}

void BuildSwipeHand(HumanoidBuilder& b, SwipeHandMovement& swipe) {
    // The stroke runs in this frame's x-y plane at z = 0: the doll's plane, facing the camera.
    // The frame has the doll's scale, so the 1.5-unit stroke is 1.5 doll units long and slow
    // enough per physics step that the weapon cannot pass a thin limb unseen.
    Transform& frame = swipe.transform();
    frame.SetLocalPosition(kDollCentre);
    frame.SetLocalScale(Vector3(PlayerRigPrefab::kDollScale));

    GameObject& hand = Hand(b, "Hand", frame, {1.5f, -1.2f, 0});
    hand.transform().SetLocalScale(Vector3(1.0f / PlayerRigPrefab::kDollScale));
    auto& body = hand.AddComponent<engine::Rigidbody>();
    body.SetIsKinematic(true);
    body.SetUseGravity(false);
    auto& recorder = hand.AddComponent<SwipeCollision>();
    static const Shapes knife = {
        {{engine::PrimitiveType::Box, {0.03f, 0.03f, 0.09f}, {0, 0, -0.02f}, {0, 0, 0}, 0}, "Black"},
        {{engine::PrimitiveType::Box, {0.012f, 0.05f, 0.22f}, {0, 0, 0.13f}, {0, 0, 0}, 0}, "Steel"}};
    static const Shapes hammer = {
        {{engine::PrimitiveType::Cylinder, {0.03f, 0.3f, 0.03f}, {0, 0, 0.05f}, {90, 0, 0}, 0}, "Wood"},
        {{engine::PrimitiveType::Box, {0.16f, 0.08f, 0.08f}, {0, 0, 0.2f}, {0, 0, 0}, 0}, "DarkSteel"}};
    GameObject& knifeWeapon = SwipeWeapon(b, "Knife", hand.transform(), knife, {0.03f, 0.05f, 0.5f});
    GameObject& hammerWeapon = SwipeWeapon(b, "Hammer", hand.transform(), hammer, {0.08f, 0.08f, 0.5f});
    hammerWeapon.AddComponent<HammerCollision>();
    hammerWeapon.SetActive(false);

    GameObject& start = b.Child("StartPoint", frame);
    GameObject& end = b.Child("EndPoint", frame);
    start.SetActive(false);
    end.SetActive(false);
    GameObject& trail = b.Child("HammerTrail", frame);
    RigEffects::AddLoop(trail, engine::Color(1, 1, 1, 0.8f), 60, 0.1f, 0.04f, 0.25f, 0, 40);
    trail.SetActive(false);
    GameObject& sparks = b.Child("KnifeParticle", frame);
    RigEffects::AddLoop(sparks, engine::Color(0.85f, 0.9f, 1, 1), 40, 0.6f, 0.03f, 0.2f, 0.5f, 30);
    sparks.SetActive(false);

    swipe.hand = &hand.transform();
    swipe.startPoint = &start.transform();
    swipe.endPoint = &end.transform();
    swipe.hammerTrail = &trail.transform();
    swipe.knifeParticle = &sparks.transform();
    swipe.swipeCollision = &recorder;
    swipe.swipeWeaponList = {&knifeWeapon, &hammerWeapon};
}

// One hint per grouped power number (Tap 0-2, Hold 3-5, Swipe 6-7): a pointing hand where the
// gesture starts on the doll.
void BuildTutorials(HumanoidBuilder& b, Transform& pivot, PlayerControls& controls) {
    GameObject& hints = b.Child("Tutorials", pivot);
    static const Vector3 at[8] = {{0, 0.2f, -0.2f},      {0.1f, 0.05f, -0.2f}, {-0.1f, 0.05f, -0.2f},
                                  {-0.12f, 0, -0.2f},     {0, 0.15f, -0.2f},    {0.05f, -0.1f, -0.2f},
                                  {0.3f, 0.05f, -0.2f},   {0.3f, -0.1f, -0.2f}};
    for (int t = 0; t < 8; ++t) {
        GameObject& hint = Hand(b, "TutorialHint" + std::to_string(t), hints.transform(), kDollCentre + at[t]);
        hint.transform().SetLocalEulerAngles({-30, 0, 0});
        hint.SetActive(false);
        controls.tutorialList.emplace_back(&hint);
    }
    // Rings on the doll's body parts: "touch here".
    static const Shapes rings = {
        {{engine::PrimitiveType::Cylinder, {0.12f, 0.004f, 0.12f}, {0, 0.2f, 0}, {90, 0, 0}, 0}, "Yellow"},
        {{engine::PrimitiveType::Cylinder, {0.08f, 0.004f, 0.08f}, {0, 0.05f, 0}, {90, 0, 0}, 0}, "Yellow"},
        {{engine::PrimitiveType::Cylinder, {0.08f, 0.004f, 0.08f}, {-0.1f, -0.15f, 0}, {90, 0, 0}, 0}, "Yellow"},
        {{engine::PrimitiveType::Cylinder, {0.08f, 0.004f, 0.08f}, {0.1f, -0.15f, 0}, {90, 0, 0}, 0}, "Yellow"}};
    GameObject& circles = b.Shapes("ControlIndicationCircles", pivot, rings);
    circles.transform().SetLocalPosition(kDollCentre + Vector3(0, 0, -0.1f));
    circles.SetActive(false);
    controls.ControlIndicationCircles = &circles;
}

}  // namespace

void PlayerRigPrefab::Build(GameObject& root, const RigDescription& rig) {
    HumanoidBuilder b(rig, root.scene());
    auto& controls = root.AddComponent<PlayerControls>();
    controls.dollLayer = 1 << RigLayers::kDoll;
    controls.swipePanelLayer = 1 << RigLayers::kSwipePanel;
    controls.fireHoldControlLayer = 1 << RigLayers::kFireSurface;

    // The route followers: one carries the rig, the other sets its heading.
    GameObject& follower = b.Child("PlayerSplineFollower", root.transform());
    // Carries the rig along the route as soon as the route starts it; levels need not switch it on.
    follower.AddComponent<engine::SplineFollower>().follow = true;
    GameObject& lookFollower = b.Child("LookSplineFollower", root.transform(), {0, 0, 4});
    lookFollower.AddComponent<engine::SplineFollower>().follow = false;
    GameObject& lookPointer = b.Child("LookPointer", root.transform(), {0, 1.2f, 6});
    controls.playerSplineFolllower = &follower.transform();
    controls.secondarySplineFollower = &lookFollower.transform();

    // The pivot is what the shake clip moves; the controls find its Animation first.
    GameObject& pivot = b.Child("CameraPivot", root.transform());
    Clips(pivot, "PlayerIdlePose", {"CameraShakeAndFallDown", "PlayerIdlePose"});
    GameObject& camera = b.Child("Main Camera", pivot.transform(), {0, 1.6f, 0});
    camera.SetTag(RigLayers::kMainCameraTag);
    camera.AddComponent<engine::Camera>().fieldOfView = 60;
    camera.AddComponent<CameraShake>();
    camera.AddComponent<DeadBodyFader>();
    camera.transform().LookAt(lookPointer.transform().position());
    GameObject& pointer = b.Child("CameraPointer", pivot.transform(), {0, 1.6f, 0});
    pointer.transform().SetRotation(camera.transform().rotation());
    controls.cameraTransform = &camera.transform();
    controls.dummyCameraTrans = &pointer.transform();

    // The doll stands in front of the camera, facing it.
    GameObject& doll = b.Child("Doll", pivot.transform(), kDollAt);
    DollPrefab::Build(doll, rig);
    doll.transform().SetLocalScale(Vector3(kDollScale));
    doll.transform().SetLocalEulerAngles({0, 180, 0});
    auto* dollDressing = doll.GetComponent<DollPropActivator>();
    controls.skinActivator = doll.GetComponent<SkinActivator>();

    // Screen controls re-dress the doll through the rig's own prop activator.
    auto& dresser = root.AddComponent<PropActivator>();
    dresser.isDoll = true;
    dresser.propRefs = dollDressing->propRefs;
    dresser.enemySkinnedMeshRenderer = dollDressing->dollSkinnedMeshRenderer;
    for (const auto& look : rig.skins) {
        dresser.enemySkinMaterials.emplace_back(ContentMaterials::EnemyLook(look.name));
        dresser.enemySkinDeadMaterials.emplace_back(ContentMaterials::EnemyDeadLook(look.name));
    }

    // The surfaces the controls read swipes and fire slides on, each on its own layer: the
    // swipe panel just behind the doll, the fire surface just in front (the fire hand hovers
    // over the doll). Rays are masked by layer, so neither hides the doll from a touch.
    Plane(b, "SwipePanel", pivot.transform(), kDollCentre + Vector3(0, 0, 0.05f), {1.4f, 1.6f, 0.01f},
          RigLayers::kSwipePanel);
    Plane(b, "FireSurface", pivot.transform(), kDollCentre + Vector3(0, 0, -0.05f), {1.2f, 1.4f, 0.01f},
          RigLayers::kFireSurface);

    // The hands. The shop clips move them aside, the hand animator sways them.
    GameObject& shopHands = b.Child("ShopHands", pivot.transform());
    controls.shopHandAnimation = &Clips(shopHands, "ShopHandIn", {"ShopHandIn", "ShopHandOut"});
    GameObject& handPivot = b.Child("HandPivot", shopHands.transform());
    auto& hands = handPivot.AddComponent<engine::Animator>();
    hands.controller = "PlayerHands";
    controls.handAnimator = &hands;

    GameObject& tapObject = b.Child("TapHands", handPivot.transform());
    auto& tap = tapObject.AddComponent<TapHandMovement>();
    BuildTapHands(b, tap);
    controls.tapHandMovement = &tap;

    GameObject& holdObject = b.Child("HoldHands", handPivot.transform());
    auto& hold = holdObject.AddComponent<HoldHandMovement>();
    BuildHoldHands(b, rig, hold, dollDressing->propRefs);
    controls.holdHandMovement = &hold;

    GameObject& swipeObject = b.Child("SwipeFrame", handPivot.transform());
    auto& swipe = swipeObject.AddComponent<SwipeHandMovement>();
    BuildSwipeHand(b, swipe);
    controls.swipeHandRef = &swipe;

    BuildTutorials(b, pivot.transform(), controls);

    // One smoke puff per power, shown on the doll when the power is chosen; they switch
    // themselves off when played, so they can be shown again.
    GameObject& smoke = b.Child("Smoke", pivot.transform(), kDollCentre);
    static const engine::Color smokeColors[8] = {{0.75f, 0.85f, 1, 0.7f}, {0.7f, 0.5f, 1}, {0.6f, 0.9f, 1}, {1, 0.9f, 0.5f},
                                                 {1, 0.5f, 0.5f}, {0.6f, 0.6f, 0.6f}, {0.5f, 1, 0.6f}, {1, 0.6f, 0.2f}};
    for (int p = 0; p < 8; ++p) {
        GameObject& puff = b.Child("PowerSmoke" + std::to_string(p), smoke.transform());
        // Small grains, so the puff marks the power without hiding the doll.
        RigEffects::AddBurst(puff, {smokeColors[p], 24, 1.4f, 0.09f, 0.5f, -0.2f, 0.15f}).stopAction =
            engine::ParticleSystem::StopAction::Disable;
        puff.SetActive(false);
    }
    controls.dollSmokeParticle = &smoke;
    // The smoke blast template: copies play once and remove themselves.
    GameObject& blast = b.Child("SmokeBlast", pivot.transform(), kDollCentre);
    RigEffects::AddBurst(blast, {engine::Color(0.85f, 0.85f, 0.9f, 1), 50, 1.6f, 0.2f, 0.8f, -0.2f, 0.2f});
    blast.SetActive(false);
    controls.dollSmokeParticles = {&blast};

    GameObject& confetti = b.Child("Confetti", pivot.transform(), {0, 2.2f, 3});
    static const engine::Color confettiColors[4] = {{1, 0.2f, 0.3f}, {0.2f, 0.6f, 1}, {1, 0.85f, 0.1f}, {0.3f, 0.9f, 0.4f}};
    for (int c = 0; c < 4; ++c) {
        GameObject& burst = b.Child("Confetti" + std::to_string(c), confetti.transform(), {(c - 1.5f) * 0.6f, 0, 0});
        RigEffects::AddBurst(burst, {confettiColors[c], 40, 4, 0.06f, 1.6f, 0.6f, 0.1f});
    }
    confetti.SetActive(false);
    controls.NoFinishVersionConfetti = &confetti;
}
