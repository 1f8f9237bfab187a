#pragma once
// The tap hand rig: the hand of the selected Tap power flies to the touched point on the doll,
// strikes and flies back. A pin strike leaves a pin in the doll part; those pins shrink away
// when the focus moves on. The damage is already done when the hand starts.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/MathTypes.h"
#include "game/player/PlayerControls.h"
#include "game/player/SwipeHandMovement.h"

class TapHandMovement : public engine::Component {
    COMPONENT(TapHandMovement)
public:
    static constexpr float kArriveDistance = 0.1f;
    static constexpr float kStartDepth = 3;  // local z the hand starts from

    SwipeHandMovement::MovingStat movingStat = SwipeHandMovement::MovingStat::Idle;
    std::vector<engine::Ref<engine::Transform>> tapControlHands;  // by TapControlType
    engine::Ref<engine::Transform> tapPosTransform;  // placed on the touched point
    engine::Ref<engine::GameObject> pinObject;       // the held pin, also the template of left pins
    std::vector<engine::Ref<engine::GameObject>> PinsOnDoll;

    // Ignored while a strike runs.
    void MoveTapHand(engine::Vector3 targetPos, engine::Transform* dollBoneTrans,
                     PlayerControls::TapControlType tapControlType);
    // The pins left in the doll play "PinScaleOut" and are forgotten (they stay in the scene).
    void RemovePinsOnDoll();

    void Start() override;
    // Switched off mid-strike the routine stops: the hand is put away so the rig is free again.
    void OnDisable() override;
    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;

private:
    engine::Routine Strike(engine::Ref<engine::Transform> dollBone, PlayerControls::TapControlType type);
};
