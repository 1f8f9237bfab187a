#pragma once
// The hold hand rig: for a body-part or neck hold the matching hand flies to its target on the
// doll and plays its arrival clip; for fire the fire hand follows the finger over the fire
// surface. On release the hand vanishes at once and eases back to rest hidden; only then is the
// rig free again.
//
// Hand numbers: 0-5 the doll's body parts, 6 the neck hand, 7 the fire hand.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/MathTypes.h"
#include "game/player/SwipeHandMovement.h"

class HoldHandMovement : public engine::Component {
    COMPONENT(HoldHandMovement)
public:
    static constexpr int kNeckHand = 6;
    static constexpr int kFireHand = 7;
    static constexpr float kEase = 0.1f;
    static constexpr float kArriveDistance = 0.1f;

    SwipeHandMovement::MovingStat movingStat = SwipeHandMovement::MovingStat::Idle;
    std::vector<engine::Ref<engine::Transform>> holdBoneControlHands;  // hands 0-7
    std::vector<engine::Ref<engine::Transform>> handTargetPoint;       // targets 0-6
    std::vector<engine::Vector3> holdBoneControlHandsLocalPos;         // rest positions, first frame
    std::vector<std::string> holdAnimNames;                            // arrival clips 0-6
    int handNumber = 0;  // the hand sent out last
    engine::Vector3 fireHandPosition{0.0f};

    void MoveHoldBodyPartHand(int boneNumber);
    void StartToMoveFireHand();
    // Puts the last hand back, whatever the argument says.
    void MoveHandToStartPos(int boneNumber = kFireHand);

    void Start() override;
    // Switched off, the routines stop: every hand goes back to rest, hidden, and the rig is free.
    void OnDisable() override;
    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;

private:
    engine::Routine Outgoing(int n);
    engine::Routine FireHand();
    engine::Routine ReturnHand(int n);
    engine::Transform* Hand(int n) const;

    engine::RoutineId running_;
};
