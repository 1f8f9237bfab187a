#pragma once
// Tweens: a value eased from where it is when the tween starts (after its delay) to a target over
// a duration, in scaled time unless told otherwise, eased OutQuad unless told otherwise. A tween dies with its object; its handle then
// does nothing.
//
//   engine::TweenScale(panel, engine::Vec::one, 0.5f).SetDelay(0.1f).SetEase(engine::Ease::OutBack);

#include <functional>
#include <memory>

#include "engine/anim/Ease.h"
#include "engine/core/Ref.h"
#include "engine/math/MathTypes.h"

namespace engine {

class Component;
class Transform;

class Tween {
public:
    struct State {
        Ref<Component> owner;
        float duration = 0;
        float delay = 0;
        float elapsed = 0;
        Ease ease = Ease::OutQuad;
        bool unscaled = false;
        bool started = false;
        bool finished = false;
        std::function<void()> begin;       // reads the start value
        std::function<void(float)> apply;  // writes the value at an eased progress
        std::function<void()> onComplete;
    };

    Tween() = default;
    explicit Tween(std::weak_ptr<State> state) : state_(std::move(state)) {}

    Tween& SetDelay(float seconds);
    Tween& SetEase(Ease ease);
    Tween& SetUnscaled(bool unscaled = true);  // runs on real time (ignores the time scale)
    Tween& OnComplete(std::function<void()> fn);
    // Stops the tween where it is; with complete, jumps to the end and calls OnComplete first.
    void Kill(bool complete = false);
    bool IsActive() const;  // started or waiting, not yet finished or killed
    float elapsed() const;

private:
    std::weak_ptr<State> state_;
};

Tween TweenScale(Transform& t, const Vector3& to, float duration);
Tween TweenLocalMove(Transform& t, const Vector3& to, float duration);
Tween TweenMove(Transform& t, const Vector3& worldTo, float duration);
Tween TweenLocalRotate(Transform& t, const Quaternion& to, float duration);
// Any float: from and to given, the setter called every frame while the owner lives.
Tween TweenFloat(Component& owner, float from, float to, float duration, std::function<void(float)> set);

}  // namespace engine
