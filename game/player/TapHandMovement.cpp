/*
 * Plays the visible part of a tap attack. MoveTapHand checks the rig, places the target and starts
 * Strike, which flies the hand in, plays the hit, waits and flies it back before setting Idle.
 * Pins left behind gather in PinsOnDoll until RemovePinsOnDoll lets go of them.
 */
#include "game/player/TapHandMovement.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/core/Scene.h"
#include "engine/math/Mathf.h"

using engine::Transform;
using engine::Vector3;

void TapHandMovement::Start() {
    for (auto& hand : tapControlHands)
        if (hand) hand->gameObject().SetActive(false);
    PinsOnDoll.clear();
}

void TapHandMovement::MoveTapHand(Vector3 targetPos, Transform* dollBoneTrans,
                                  PlayerControls::TapControlType tapControlType) {
    if (movingStat == SwipeHandMovement::MovingStat::Moving) return;
    // The enum value is the index into tapControlHands; Strike indexes again without a check and
    // relies on this one.
    const int index = static_cast<int>(tapControlType);
    // A rig without this hand or target shows nothing rather than sticking in Moving.
    if (!tapPosTransform || index < 0 || index >= static_cast<int>(tapControlHands.size()) || !tapControlHands[index])
        return;
    if (!gameObject().activeInHierarchy()) return;
    tapPosTransform->SetPosition(targetPos);
    movingStat = SwipeHandMovement::MovingStat::Moving;
    StartCoroutine(Strike(dollBoneTrans, tapControlType));
}

engine::Routine TapHandMovement::Strike(engine::Ref<Transform> dollBone, PlayerControls::TapControlType type) {
    using Type = PlayerControls::TapControlType;
    engine::Ref<Transform> hand = tapControlHands[static_cast<int>(type)];
    // An earlier pin strike hid the held pin on landing, so it is shown again here.
    if (pinObject) pinObject->SetActive(true);
    // The hand starts level with the target in local x and y, and differs only in depth.
    const Vector3 start(tapPosTransform->localPosition().x, tapPosTransform->localPosition().y, kStartDepth);
    hand->SetLocalPosition(start);
    hand->gameObject().SetActive(true);

    engine::Ref<engine::GameObject> pin;
    if (type == Type::Pin && pinObject) {
        engine::GameObject& copy = scene().Instantiate(*pinObject, pinObject->transform().parent());
        // Hung under the bone, the pin follows that doll part. Without a bone it stays beside the
        // held pin.
        if (dollBone) copy.transform().SetParent(dollBone.get(), true);
        PinsOnDoll.emplace_back(&copy);
        // Kept hidden during the flight, so that only the pin in the hand is seen.
        copy.SetActive(false);
        pin = &copy;
    }
    const float speed = std::clamp(type == Type::Scissor ? 0.25f : 0.7f, 0.0f, 1.0f);
    co_await engine::NextFrame();

    // Fly in.
    for (;;) {
        if (!hand || !tapPosTransform) break;
        // Each frame covers a fixed share of the remaining gap, whatever the frame time. From 3
        // units away, 0.7 leaves 0.9, 0.27, then 0.081, arriving in three steps; the scissors'
        // 0.25 needs twelve.
        hand->SetPosition(hand->position() + (tapPosTransform->position() - hand->position()) * speed);
        if (engine::Vec::Distance(hand->position(), tapPosTransform->position()) < kArriveDistance) break;
        co_await engine::NextFrame();
    }
    if (type == Type::Pin) {
        if (pinObject) pinObject->SetActive(false);
        if (pin) {
            // The left pin takes over exactly where the held one was hidden, so the swap does not
            // show as a jump.
            if (pinObject) pin->transform().SetPosition(pinObject->transform().position());
            pin->SetActive(true);
            if (auto* anim = pin->GetComponent<engine::Animation>()) anim->Play("PinInJelly");
        }
    } else if (type == Type::Scissor && hand) {
        if (auto* anim = hand->gameObject().GetComponentInChildren<engine::Animation>()) anim->Play();
    }
    co_await engine::WaitForSeconds(type == Type::Pin ? 0.05 : 0.2);
    co_await engine::NextFrame();

    // Fly back.
    while (hand) {
        // The return works in local space towards the saved start, so it still ends correctly if
        // the parent has moved meanwhile.
        hand->SetLocalPosition(hand->localPosition() + (start - hand->localPosition()) * speed);
        if (engine::Vec::Distance(hand->localPosition(), start) < kArriveDistance) {
            hand->gameObject().SetActive(false);
            break;
        }
        co_await engine::NextFrame();
    }
    // Reached even if the hand vanished on the way, since both loops end on a null hand; otherwise
    // the rig would refuse every later tap.
    movingStat = SwipeHandMovement::MovingStat::Idle;
}

void TapHandMovement::OnDisable() {
    if (movingStat != SwipeHandMovement::MovingStat::Moving) return;
    for (auto& hand : tapControlHands)
        if (hand) hand->gameObject().SetActive(false);
    movingStat = SwipeHandMovement::MovingStat::Idle;
}

void TapHandMovement::RemovePinsOnDoll() {
    for (auto& pin : PinsOnDoll) {
        if (!pin) continue;
        if (auto* anim = pin->GetComponent<engine::Animation>()) {
            // Stops the clip that may still be running from the landing before the shrinking one
            // starts.
            anim->Stop();
            anim->Play("PinScaleOut");
        }
    }
    PinsOnDoll.clear();
}

void TapHandMovement::Fields(engine::FieldVisitor& v) {
    VISIT(v, movingStat);
    VISIT(v, tapControlHands);
    VISIT(v, tapPosTransform);
    VISIT(v, pinObject);
    VISIT(v, PinsOnDoll);
}

void TapHandMovement::Methods(engine::MethodList& m) { METHOD(m, RemovePinsOnDoll); }
