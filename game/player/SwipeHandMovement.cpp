/*
 * Runs a swipe attack as a coroutine. MoveHand claims the rig by setting Moving, Stroke drives the
 * hand frame by frame, and EndStroke reports the hit to PlayerControls and starts ResetHand, which
 * frees the rig one frame end later. References are tested again after a wait, since objects may
 * vanish in between.
 */
#include "game/player/SwipeHandMovement.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "game/player/SwipeCollision.h"

using engine::Transform;
using engine::Vector3;
using Type = PlayerControls::SwipeControlType;

namespace {
constexpr float kZeroDirection = 1e-5f;
constexpr int kNoBodyPart = 6;

void Show(const engine::Ref<Transform>& t, bool on) {
    if (t) t->gameObject().SetActive(on);
}
}  // namespace

void SwipeHandMovement::Start() {
    if (hand) {
        hand->gameObject().SetActive(false);
        // Rest puts the hand back here after a stroke.
        startHandLocalPosition = hand->localPosition();
    }
}

void SwipeHandMovement::MoveHand(Vector3 start, Vector3 end, Type swipeControlType) {
    if (swipeControlType == Type::None || movingStat == MovingStat::Moving) return;
    if (!hand || !startPoint || !endPoint) return;  // nothing to stroke with
    if (!gameObject().activeInHierarchy()) return;  // a switched-off rig could never finish
    // Set before the coroutine starts, so a second swipe is refused from this moment until Rest.
    movingStat = MovingStat::Moving;
    StartCoroutine(Stroke(start, end, swipeControlType));
}

engine::Routine SwipeHandMovement::Stroke(Vector3 start, Vector3 end, Type type) {
    for (auto& w : swipeWeaponList)
        if (w) w->SetActive(false);
    // MoveHand has already turned None away, so type value 1 picks entry 0. A type without an
    // entry strokes with no weapon shown.
    const int weapon = static_cast<int>(type) - 1;
    if (weapon < static_cast<int>(swipeWeaponList.size()) && swipeWeaponList[weapon])
        swipeWeaponList[weapon]->SetActive(true);
    startPoint->SetPosition(start);
    endPoint->SetPosition(end);
    // The stroke lies in the parent's x-y plane.
    Vector3 s = startPoint->localPosition(), e = endPoint->localPosition();
    // The world points were set first so that the parent's space can be read back; only then can
    // the local z be dropped. LookAt comes after this, so the marker faces along the flattened
    // stroke.
    startPoint->SetLocalPosition({s.x, s.y, 0});
    endPoint->SetLocalPosition({e.x, e.y, 0});
    startPoint->LookAt(endPoint->position());
    // On the doll where the stroke starts, not for a frame at its resting place below the view.
    hand->SetLocalPosition(startPoint->localPosition());
    Show(startPoint, true);
    Show(endPoint, true);
    Show(hand, true);
    co_await engine::WaitForEndOfFrame();

    if (!hand || !startPoint || !endPoint) {
        movingStat = MovingStat::Idle;
        co_return;
    }
    hand->SetLocalPosition(startPoint->localPosition());
    Vector3 direction = endPoint->localPosition() - startPoint->localPosition();
    const float length = engine::Vec::Magnitude(direction);
    // Scaled to length 1 so that speed means units per second. Lengths up to kZeroDirection become
    // an exact zero, which the test below relies on.
    direction = length > kZeroDirection ? direction / length : Vector3(0.0f);
    Show(hammerTrail, true);
    Show(knifeParticle, true);
    // Clears parts recorded before this stroke, including any touched while the hand was being
    // placed.
    if (swipeCollision) swipeCollision->ResetCollisionList();
    float speed = kStartSpeed;

    // Two swipe points that coincide in the plane give no direction: such a stroke could never
    // travel its length, so it ends at once, having crossed nothing and struck nobody.
    if (direction == Vector3(0.0f)) {
        // Type None matches neither attack in EndStroke, so only the effects and the hand are put
        // away.
        EndStroke(Type::None, direction, kNoBodyPart);
        co_return;
    }
    for (;;) {
        co_await engine::WaitForEndOfFrame();
        if (!hand || !startPoint) {
            EndStroke(type, direction, kNoBodyPart);
            co_return;
        }
        const float dt = time().deltaTime();
        hand->SetLocalPosition(hand->localPosition() + direction * dt * speed);
        // Speed falls from 8 to the floor of 3 in 0.25 s, covering about 1.375 units; the last
        // 0.125 takes about 0.04 s more. With a dt of 0.02 the first step is 0.16 units and leaves
        // a speed of 7.6.
        speed = std::max(kMinimumSpeed, speed - kDeceleration * dt);
        // Measured from the start marker, not towards the end marker: a short swipe and a long one
        // travel equally far and differ only in direction.
        if (engine::Vec::Distance(hand->localPosition(), startPoint->localPosition()) > kStrokeLength) {
            EndStroke(type, direction, swipeCollision ? swipeCollision->GetTriggeredBodyPartNumber() : kNoBodyPart);
            co_return;
        }
    }
}

void SwipeHandMovement::EndStroke(Type type, const Vector3& direction, int part) {
    // The attack is reported even when part is 6, meaning nothing was crossed. Only the hammer
    // passes on its direction.
    if (PlayerControls* controls = PlayerControls::instance.get()) {
        if (type == Type::Knife) controls->KnifeAttack(part);
        else if (type == Type::Hammer) controls->HammerAttack(direction, part);
    }
    Show(hammerTrail, false);
    Show(knifeParticle, false);
    StartCoroutine(ResetHand());
}

engine::Routine SwipeHandMovement::ResetHand() {
    co_await engine::WaitForEndOfFrame();
    Rest();
}

void SwipeHandMovement::Rest() {
    if (hand) hand->SetLocalPosition(startHandLocalPosition);
    Show(hand, false);
    Show(startPoint, false);
    Show(endPoint, false);
    movingStat = MovingStat::Idle;
}

void SwipeHandMovement::OnDisable() {
    // An idle rig has nothing to undo. A stroke cut off here never reaches EndStroke, so it
    // reports no attack.
    if (movingStat != MovingStat::Moving) return;
    Show(hammerTrail, false);
    Show(knifeParticle, false);
    Rest();
}

void SwipeHandMovement::Fields(engine::FieldVisitor& v) {
    VISIT(v, hand);
    VISIT(v, startPoint);
    VISIT(v, endPoint);
    VISIT(v, hammerTrail);
    VISIT(v, knifeParticle);
    VISIT(v, startHandLocalPosition);
    VISIT(v, movingStat);
    VISIT(v, swipeCollision);
    VISIT(v, swipeWeaponList);
}
