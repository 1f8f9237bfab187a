#pragma once
// The "PlayerRig" prefab: the travelling viewpoint. The camera (tag "MainCamera") on a pivot the
// shake clip moves, the look pointer, the two route followers, the doll in front of the camera,
// the three hand rigs, the swipe panel and the fire surface on their own layers, the tutorial
// hints, one smoke effect per power and the confetti.
//
//   PlayerRig             PlayerControls, PropActivator (dresses the doll)
//     PlayerSplineFollower / LookSplineFollower / LookPointer
//     CameraPivot         Animation (CameraShakeAndFallDown, PlayerIdlePose)
//       Main Camera, CameraPointer (turned to the look target; the camera eases to it)
//       Doll              the "Doll" rig, scaled down in front of the camera
//       SwipePanel, FireSurface
//       ShopHands         Animation (ShopHandIn, ShopHandOut)
//         HandPivot       Animator "PlayerHands" ("Anim")
//           TapHands      TapHandMovement: pin, knuckle and scissor hands, target marker
//           HoldHands     HoldHandMovement: hands 0-7 (targets 0-6 sit on the doll's bones)
//           SwipeFrame    SwipeHandMovement: hand with knife and hammer, markers, effects
//       Tutorials, ControlIndicationCircles, Smoke, SmokeBlast, Confetti

#include "engine/core/GameObject.h"

class RigDescription;

class PlayerRigPrefab {
public:
    static void Build(engine::GameObject& root, const RigDescription& rig);

    static constexpr float kDollScale = 0.3f;
    // The tap hands' frame: its local z = 3 (where a strike starts) lies just in front of the
    // camera, so the frame is scaled down and its hands scaled back up.
    static constexpr float kTapFrameScale = 0.25f;
    // The arrival clip of hold hands 0-5 and of the neck hand 6.
    static constexpr const char* kGrabClip = "HoldGrab";
    static constexpr const char* kChokeClip = "HoldChoke";
};
