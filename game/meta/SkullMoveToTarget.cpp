/*
 * Flies an icon to its counter, with one axis easing towards the target and the other placed by a
 * curve. Start records the starting point and the distance per axis, and Update measures progress
 * against these each frame. Arrival credits the game manager once and hides the object, which ends
 * the updates.
 */
#include "game/meta/SkullMoveToTarget.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "game/flow/GameManager.h"
#include "game/presentation/SoundManager.h"

void SkullMoveToTarget::Start() {
    // Gems are counted at launch, while their amount is added only on arrival.
    if (collectionType == CollectSoulAtLC::CollectionType::Gem && GameManager::instance)
        GameManager::instance->animatedGemCount += 1;
    const engine::Vector3 pos = transform().position();
    if (target) {
        const engine::Vector3 t = target->position();
        targetDistances = {std::abs(t.x - pos.x), std::abs(t.y - pos.y), t.z - pos.z};
    }
    startPos = pos;
    if (SoundManager::instance) SoundManager::instance->PlaySearchingSound();
}

float SkullMoveToTarget::Curve(float t) const {
    if (followPattern >= 0 && followPattern < static_cast<int>(followPatterns.size()) &&
        !followPatterns[followPattern].keys.empty())
        return followPatterns[followPattern].Evaluate(t);
    return t;
}

namespace {

// How far along an axis the flight is: 0 at the start, 1 at the target. A flight that starts
// level with its target on that axis counts as already there instead of dividing by zero.
float Progress(float remaining, float total) {
    if (total <= 0) return 1;
    return 1 - std::abs(remaining / total);
}

}  // namespace

void SkullMoveToTarget::Update() {
    if (!target) return;
    // The blend grows by 0.3 a second from 0.05, so it reaches 1 after about 3.2 seconds and the
    // icon then lands exactly on the target.
    speed += time().deltaTime() * 0.3f;
    const float s = engine::Mathf::Clamp01(speed);
    const engine::Vector3 t = target->position();
    engine::Vector3 p = transform().position();
    // Patterns up to 1 lead with x, higher ones with y. With x going from 0 to 10 and now at 4,
    // progress is 0.4; without a curve y then lies 40% of the way.
    if (followPattern <= 1) {
        const float before = p.x;
        p.x += (t.x - p.x) * s;
        // Progress uses the position before this frame's step, so the curved axis trails the
        // leading one by a frame.
        p.y = startPos.y + (t.y - startPos.y) * Curve(Progress(t.x - before, targetDistances.x));
    } else {
        const float before = p.y;
        p.y += (t.y - p.y) * s;
        p.x = startPos.x + (t.x - startPos.x) * Curve(Progress(t.y - before, targetDistances.y));
    }
    p.z += (t.z - p.z) * s;
    transform().SetPosition(p);

    if (engine::Vec::Distance(p, t) < 0.1f) {
        if (GameManager* gm = GameManager::instance.get()) {
            if (collectionType == CollectSoulAtLC::CollectionType::Gem) gm->AddGemToText(GemCollectAmount);
            else gm->AddSoulToText();
        }
        gameObject().SetActive(false);
    }
}

void SkullMoveToTarget::Fields(engine::FieldVisitor& v) {
    VISIT(v, collectionType);
    VISIT(v, target);
    VISIT(v, followPatterns);
    VISIT(v, GemCollectAmount);
    VISIT(v, followPattern);
    VISIT(v, startPos);
    VISIT(v, targetDistances);
    VISIT(v, speed);
}
