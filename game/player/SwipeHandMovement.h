#pragma once
// The swipe hand rig: one stroke of the knife or hammer across the doll. The hand starts at the
// first swipe point and runs 1.5 units along the swipe direction (in the parent's x-y plane)
// while the weapon's trigger records the doll parts it crosses; the first one crossed is struck
// on the enemies. The hand, the two markers and the effects share one parent.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/MathTypes.h"
#include "game/player/PlayerControls.h"

class SwipeCollision;

class SwipeHandMovement : public engine::Component {
    COMPONENT(SwipeHandMovement)
public:
    // Shared by the three hand rigs.
    enum class MovingStat { Idle = 0, Moving = 1 };
    friend constexpr engine::EnumRange EnumRangeOf(MovingStat) { return {MovingStat::Idle, MovingStat::Moving}; }

    static constexpr float kStrokeLength = 1.5f;
    static constexpr float kStartSpeed = 8;
    static constexpr float kDeceleration = 20;
    static constexpr float kMinimumSpeed = 3;

    engine::Ref<engine::Transform> hand;
    engine::Ref<engine::Transform> startPoint;
    engine::Ref<engine::Transform> endPoint;
    engine::Ref<engine::Transform> hammerTrail;
    engine::Ref<engine::Transform> knifeParticle;
    engine::Vector3 startHandLocalPosition{0.0f};
    MovingStat movingStat = MovingStat::Idle;
    engine::Ref<SwipeCollision> swipeCollision;
    std::vector<engine::Ref<engine::GameObject>> swipeWeaponList;  // by SwipeControlType - 1

    // World points of the swipe panel. Ignored while a stroke runs or without a Swipe power.
    void MoveHand(engine::Vector3 startPoint, engine::Vector3 endPoint,
                  PlayerControls::SwipeControlType swipeControlType = PlayerControls::SwipeControlType::Knife);

    void Start() override;
    // Switched off mid-stroke the routines stop: the rig goes back to rest so it is not stuck.
    void OnDisable() override;
    void Fields(engine::FieldVisitor& v) override;

private:
    engine::Routine Stroke(engine::Vector3 start, engine::Vector3 end, PlayerControls::SwipeControlType type);
    engine::Routine ResetHand();
    void EndStroke(PlayerControls::SwipeControlType type, const engine::Vector3& direction, int part);
    void Rest();
};
