#pragma once
// TweenSystem: runs every tween once per frame in the animation phase. A tween whose owner is
// destroyed is dropped without its OnComplete.

#include <memory>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/core/System.h"

namespace engine {

class TweenSystem : public System {
public:
    explicit TweenSystem(Runtime& runtime);

    Tween Start(Component& owner, float duration, std::function<void()> begin, std::function<void(float)> apply);
    // Kills every tween of this owner (with complete, each jumps to its end first).
    void KillAll(const Component& owner, bool complete = false);
    size_t activeCount() const;

    void Animate(float dt) override;
    void Shutdown() override;

private:
    std::vector<std::shared_ptr<Tween::State>> tweens_;
    std::vector<std::shared_ptr<Tween::State>> added_;  // started during a pass; run from the next
    bool running_ = false;
};

}  // namespace engine
