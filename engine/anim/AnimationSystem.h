#pragma once
// AnimationSystem: the runtime's animation phase (after Update, before LateUpdate). Moves the
// path followers, evaluates the animators, then the named-clip players, then the constraint rigs
// (which aim over the animated pose). Components join while enabled.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/System.h"

namespace engine {

class Animation;
class Animator;
class ConstraintRig;
class SplineFollower;

class AnimationSystem : public System {
public:
    explicit AnimationSystem(Runtime& runtime);
    ~AnimationSystem() override;

    void Add(Animator& a);
    void Remove(Animator& a);
    void Add(Animation& a);
    void Remove(Animation& a);
    void Add(ConstraintRig& r);
    void Remove(ConstraintRig& r);
    void Add(SplineFollower& f);
    void Remove(SplineFollower& f);

    void Animate(float dt) override;

    size_t animatorCount() const;

private:
    template <class T>
    void AddTo(std::vector<Ref<T>>& list, T& item);
    template <class T>
    void RemoveFrom(std::vector<Ref<T>>& list, T& item);
    template <class T, class F>
    void Each(std::vector<Ref<T>>& list, F&& f);

    std::vector<Ref<SplineFollower>> followers_;
    std::vector<Ref<Animator>> animators_;
    std::vector<Ref<Animation>> animations_;
    std::vector<Ref<ConstraintRig>> rigs_;
    int iterating_ = 0;
};

}  // namespace engine
