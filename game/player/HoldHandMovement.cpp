/*
 * Sends one hand out at a time, with movingStat as the gate. A request is accepted only while the
 * rig is idle and active; it marks the rig as moving and starts a routine kept in running_.
 * MoveHandToStartPos stops that routine and starts ReturnHand, which sets the rig idle again at
 * its end. OnDisable does the same reset at once, without easing.
 */
#include "game/player/HoldHandMovement.h"

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/core/Runtime.h"
#include "engine/math/Mathf.h"
#include "game/presentation/SoundManager.h"

using engine::Transform;
using engine::Vector3;
using MovingStat = SwipeHandMovement::MovingStat;

void HoldHandMovement::Start() {
    holdBoneControlHandsLocalPos.clear();
    for (auto& hand : holdBoneControlHands) {
        if (hand) hand->gameObject().SetActive(false);
        // An empty slot also gets an entry, so hand numbers index both lists alike.
        holdBoneControlHandsLocalPos.push_back(hand ? hand->localPosition() : Vector3(0.0f));
    }
}

Transform* HoldHandMovement::Hand(int n) const {
    if (n < 0 || n >= static_cast<int>(holdBoneControlHands.size())) return nullptr;
    return holdBoneControlHands[n].get();
}

void HoldHandMovement::MoveHoldBodyPartHand(int boneNumber) {
    if (movingStat != MovingStat::Idle || !gameObject().activeInHierarchy()) return;
    // Set before the routine starts, so a second request in the same frame is refused. It stays
    // set after the hand has arrived, until the return is over.
    movingStat = MovingStat::Moving;
    running_ = StartCoroutine(Outgoing(boneNumber));
}

engine::Routine HoldHandMovement::Outgoing(int n) {
    handNumber = n;
    engine::Ref<Transform> hand = Hand(n);
    engine::Ref<Transform> target =
        n >= 0 && n < static_cast<int>(handTargetPoint.size()) ? handTargetPoint[n] : engine::Ref<Transform>();
    if (hand) hand->gameObject().SetActive(true);
    co_await engine::NextFrame();
    // Without a hand or a target there is nothing to fly; the rig stays out until the release.
    while (hand && target) {
        // Ten percent of the gap per frame: from 1 unit away the hand is within 0.1 after 22
        // frames and then snaps to the target.
        hand->SetPosition(hand->position() + (target->position() - hand->position()) * kEase);
        if (engine::Vec::Distance(hand->position(), target->position()) < kArriveDistance) {
            hand->SetPosition(target->position());
            // A target was found, so n is not negative here and only the upper end needs a test.
            if (n < static_cast<int>(holdAnimNames.size()))
                if (auto* anim = hand->gameObject().GetComponentInChildren<engine::Animation>())
                    anim->Play(holdAnimNames[n]);
            break;
        }
        co_await engine::NextFrame();
    }
}

void HoldHandMovement::StartToMoveFireHand() {
    if (movingStat != MovingStat::Idle || !gameObject().activeInHierarchy()) return;
    handNumber = kFireHand;
    movingStat = MovingStat::Moving;
    running_ = StartCoroutine(FireHand());
}

engine::Routine HoldHandMovement::FireHand() {
    if (SoundManager::instance) SoundManager::instance->PlayFireSound();
    engine::Ref<Transform> hand = Hand(kFireHand);
    if (hand) hand->gameObject().SetActive(true);
    co_await engine::NextFrame();
    // This loop has no end of its own; a release or switching the rig off stops it. PlayerControls
    // writes fireHandPosition during a fire hold, and the hand takes it over without easing.
    for (;;) {
        if (hand) hand->SetPosition(fireHandPosition);
        co_await engine::NextFrame();
    }
}

void HoldHandMovement::MoveHandToStartPos(int) {
    // The number comes from handNumber, which is why PlayerControls can pass 7 after a body-part
    // hold as well.
    const int n = handNumber;
    if (running_) {
        // The outgoing routine must stop first, or it would keep pulling the hand towards its
        // target while ReturnHand pulls it back.
        StopCoroutine(running_);
        running_ = {};
    }
    if (gameObject().activeInHierarchy()) StartCoroutine(ReturnHand(n));
}

void HoldHandMovement::OnDisable() {
    running_ = {};
    // An idle rig has its hands at rest already, so there is nothing to reset.
    if (movingStat != MovingStat::Moving) return;
    for (size_t i = 0; i < holdBoneControlHands.size(); ++i) {
        Transform* hand = holdBoneControlHands[i].get();
        if (!hand) continue;
        hand->gameObject().SetActive(false);
        if (i < holdBoneControlHandsLocalPos.size()) hand->SetLocalPosition(holdBoneControlHandsLocalPos[i]);
    }
    movingStat = MovingStat::Idle;
}

engine::Routine HoldHandMovement::ReturnHand(int n) {
    engine::Ref<Transform> hand = Hand(n);
    if (hand) {
        hand->gameObject().SetActive(false);
        // The hand is hidden: look for its clip player among inactive objects too.
        if (auto* anim = hand->gameObject().GetComponentInChildren<engine::Animation>(true)) {
            anim->Stop();
            // The clip is looked up first, so a project without an "Idle" clip just leaves the
            // player stopped.
            if (runtime().system<engine::AnimationLibrary>().HasClip("Idle")) anim->Play("Idle");
        }
    }
    co_await engine::NextFrame();
    // Every return must end, or the rig would never be free again.
    const bool hasRest = n >= 0 && n < static_cast<int>(holdBoneControlHandsLocalPos.size());
    while (hand && hasRest) {
        const Vector3 rest = holdBoneControlHandsLocalPos[n];
        // Eased in local space, because the rest position was stored relative to the parent, which
        // may have moved meanwhile.
        hand->SetLocalPosition(hand->localPosition() + (rest - hand->localPosition()) * kEase);
        if (engine::Vec::Distance(hand->localPosition(), rest) < kArriveDistance) {
            hand->SetLocalPosition(rest);
            hand->gameObject().SetActive(false);
            break;
        }
        co_await engine::NextFrame();
    }
    // Reached as well when the hand or its rest position is missing, one frame after the start.
    movingStat = MovingStat::Idle;
}

void HoldHandMovement::Fields(engine::FieldVisitor& v) {
    VISIT(v, movingStat);
    VISIT(v, holdBoneControlHands);
    VISIT(v, handTargetPoint);
    VISIT(v, holdBoneControlHandsLocalPos);
    VISIT(v, holdAnimNames);
    VISIT_INDEX(v, handNumber);
    VISIT(v, fireHandPosition);
}

void HoldHandMovement::Methods(engine::MethodList& m) {
    METHOD(m, MoveHoldBodyPartHand);
    METHOD(m, StartToMoveFireHand);
    METHOD(m, MoveHandToStartPos);
}
