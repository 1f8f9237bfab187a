/*
 * Implements the chainable tween handle and the factory functions that start tweens on a
 * component. The handle holds only a weak reference to the shared state, so its calls do nothing
 * once the system has dropped that state. The transform factories hand the system two closures:
 * one reads the start value when the tween begins, the other writes the interpolated value at each
 * eased progress.
 */
#include "engine/anim/Tween.h"

#include "engine/anim/TweenSystem.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

namespace engine {

Tween& Tween::SetDelay(float seconds) {
    // Ignored once the tween has begun, since its start value is already captured by then; a
    // negative or NaN delay becomes 0.
    if (auto s = state_.lock(); s && !s->started) s->delay = seconds > 0 ? seconds : 0;
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto s = state_.lock()) s->ease = ease;
    return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
    if (auto s = state_.lock()) s->unscaled = unscaled;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    if (auto s = state_.lock()) s->onComplete = std::move(fn);
    return *this;
}

void Tween::Kill(bool complete) {
    auto s = state_.lock();
    if (!s || s->finished) return;
    // Set before the callbacks run, so a nested Kill from one of them returns at the check above.
    s->finished = true;
    if (complete && s->owner) {
        // A tween still in its delay has not read its start value yet, so begin must come before
        // apply.
        if (!s->started && s->begin) s->begin();
        s->started = true;
        if (s->apply) s->apply(1);
        if (s->onComplete) s->onComplete();
    }
}

bool Tween::IsActive() const {
    auto s = state_.lock();
    return s && !s->finished && s->owner;
}

float Tween::elapsed() const {
    auto s = state_.lock();
    return s ? s->elapsed : 0.0f;
}

// The lambdas hold the transform by pointer; the system only calls them while the owner lives.
Tween TweenScale(Transform& t, const Vector3& to, float duration) {
    // Shared by both closures: begin writes the start value through it and apply reads it on later
    // frames.
    auto from = std::make_shared<Vector3>();
    Transform* p = &t;
    return t.runtime().system<TweenSystem>().Start(
        t, duration, [p, from] { *from = p->localScale(); },
        [p, from, to](float e) { p->SetLocalScale(Vec::LerpUnclamped(*from, to, e)); });
}

Tween TweenLocalMove(Transform& t, const Vector3& to, float duration) {
    auto from = std::make_shared<Vector3>();
    Transform* p = &t;
    return t.runtime().system<TweenSystem>().Start(
        t, duration, [p, from] { *from = p->localPosition(); },
        [p, from, to](float e) { p->SetLocalPosition(Vec::LerpUnclamped(*from, to, e)); });
}

Tween TweenMove(Transform& t, const Vector3& worldTo, float duration) {
    auto from = std::make_shared<Vector3>();
    Transform* p = &t;
    return t.runtime().system<TweenSystem>().Start(
        t, duration, [p, from] { *from = p->position(); },
        [p, from, worldTo](float e) { p->SetPosition(Vec::LerpUnclamped(*from, worldTo, e)); });
}

Tween TweenLocalRotate(Transform& t, const Quaternion& to, float duration) {
    auto from = std::make_shared<Quaternion>();
    Transform* p = &t;
    return t.runtime().system<TweenSystem>().Start(
        t, duration, [p, from] { *from = p->localRotation(); },
        // Overshooting eases go past the target along the same arc.
        [p, from, to](float e) { p->SetLocalRotation(glm::normalize(glm::slerp(*from, to, e))); });
}

Tween TweenFloat(Component& owner, float from, float to, float duration, std::function<void(float)> set) {
    return owner.runtime().system<TweenSystem>().Start(
        owner, duration, nullptr,
        [from, to, set = std::move(set)](float e) {
            // Unclamped, so an eased progress of 1.1 from 2 to 10 sets 10.8.
            if (set) set(Mathf::LerpUnclamped(from, to, e));
        });
}

}  // namespace engine
