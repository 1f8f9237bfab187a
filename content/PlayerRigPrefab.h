#pragma once
// The "PlayerRig" prefab: the travelling viewpoint. The camera (tag "MainCamera") on a pivot the
// shake clip moves, the look pointer, the two route followers, the doll in front of the camera,
// the hand pivot (Animator "PlayerHands") over the tap, hold and swipe hand placeholders, the
// swipe panel and the fire surface on their own layers, one smoke effect per power and the
// confetti.
//
//   PlayerRig             PlayerControls
//     PlayerSplineFollower / LookSplineFollower / LookPointer
//     CameraPivot         Animation (CameraShakeAndFallDown, PlayerIdlePose)
//       Main Camera
//       Doll              the "Doll" rig, scaled down in front of the camera
//       HandPivot         Animator "PlayerHands"; TapHands, HoldHands, SwipeHand
//       SwipePanel, FireSurface, Smoke, Confetti

#include "engine/core/GameObject.h"

class RigDescription;

class PlayerRigPrefab {
public:
    static void Build(engine::GameObject& root, const RigDescription& rig);

    static constexpr float kDollScale = 0.3f;
};
