/*
 * Steps every tween through its delay, start, eased writes and completion, once per call of
 * Animate. Callbacks run in the middle of that walk and may start more tweens, so running_ sends
 * new ones to a second list that is merged after the walk. Finished tweens are only marked during
 * the walk and erased at its end.
 */
#include "engine/anim/TweenSystem.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"

namespace engine {

TweenSystem::TweenSystem(Runtime& runtime) : System(runtime, SystemOrder::Animation) {}

Tween TweenSystem::Start(Component& owner, float duration, std::function<void()> begin,
                         std::function<void(float)> apply) {
    auto s = std::make_shared<Tween::State>();
    s->owner = &owner;
    // A zero duration counts as done on the first step after the delay, so the division by it in
    // Animate is never reached.
    s->duration = duration > 0 ? duration : 0;
    s->begin = std::move(begin);
    s->apply = std::move(apply);
    (running_ ? added_ : tweens_).push_back(s);
    return Tween(s);
}

void TweenSystem::KillAll(const Component& owner, bool complete) {
    auto killOwn = [&](std::vector<std::shared_ptr<Tween::State>>& list) {
        for (auto& s : list)
            if (s->owner.get() == &owner) Tween(s).Kill(complete);
    };
    killOwn(tweens_);
    killOwn(added_);
}

size_t TweenSystem::activeCount() const {
    auto live = [](const std::shared_ptr<Tween::State>& s) { return !s->finished && s->owner; };
    return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), live) +
                               std::count_if(added_.begin(), added_.end(), live));
}

void TweenSystem::Animate(float) {
    const Time& time = runtime().time();
    running_ = true;
    for (size_t i = 0; i < tweens_.size(); ++i) {
        std::shared_ptr<Tween::State> s = tweens_[i];  // kept alive through its callbacks
        if (s->finished) continue;
        if (!s->owner) {
            s->finished = true;
            continue;
        }
        float dt = s->unscaled ? time.unscaledDeltaTime() : time.deltaTime();
        if (s->delay > 0) {
            s->delay -= dt;
            if (s->delay > 0) continue;
            // With a delay of 0.010 left and a frame of 0.016, the delay becomes -0.006 and 0.006
            // goes into elapsed.
            dt = -s->delay;  // what is left of this frame after the delay ran out
            s->delay = 0;
        }
        if (!s->started) {
            s->started = true;
            if (s->begin) s->begin();
        }
        s->elapsed += dt;
        // Summed frame times fall a hair short of the duration; that still counts as done.
        bool done = s->elapsed + 1e-5f >= s->duration;
        float progress = done ? 1.0f : s->elapsed / s->duration;
        if (s->apply) s->apply(EaseValue(s->ease, progress));
        // Checked again because apply may have killed the tween or destroyed its owner.
        if (progress >= 1 && !s->finished && s->owner) {
            // Marked before the callback, so a Kill(true) inside it cannot call onComplete a
            // second time.
            s->finished = true;
            if (s->onComplete) s->onComplete();
        }
    }
    running_ = false;
    std::erase_if(tweens_, [](const auto& s) { return s->finished; });
    for (auto& s : added_) tweens_.push_back(std::move(s));
    added_.clear();
}

void TweenSystem::Shutdown() {
    tweens_.clear();
    added_.clear();
}

}  // namespace engine
