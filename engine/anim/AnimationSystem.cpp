/*
 * Holds one list of references per component kind and runs the four lists in a fixed order.
 * Components may join or leave from inside a pass: joining appends, leaving blanks the entry, and
 * blanks are erased only while iterating_ is 0, so the indices of a running pass stay valid. That
 * counter is shared by all the lists.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ConstraintRig.h"
#include "engine/anim/SplineFollower.h"
#include "engine/core/Runtime.h"

namespace engine {

AnimationSystem::AnimationSystem(Runtime& runtime) : System(runtime, SystemOrder::Animation) {}
AnimationSystem::~AnimationSystem() = default;

template <class T>
void AnimationSystem::AddTo(std::vector<Ref<T>>& list, T& item) {
    for (auto& r : list)
        if (r.get() == &item) return;
    list.emplace_back(&item);
}

// Removal only clears the entry while a pass runs; the list is compacted after it.
template <class T>
void AnimationSystem::RemoveFrom(std::vector<Ref<T>>& list, T& item) {
    for (auto& r : list)
        if (r.get() == &item) r.Reset();
    if (!iterating_) std::erase_if(list, [](const Ref<T>& r) { return !r; });
}

// Walks the entries present when the pass starts; ones added meanwhile run from the next frame.
template <class T, class F>
void AnimationSystem::Each(std::vector<Ref<T>>& list, F&& f) {
    // A counter rather than a flag, so that a pass started inside another does not allow erasing
    // when it ends.
    ++iterating_;
    size_t n = list.size();
    // Indexing survives the reallocation an append may cause, which an iterator would not.
    for (size_t i = 0; i < n && i < list.size(); ++i) {
        T* item = list[i].get();
        if (item && item->isActiveAndEnabled()) f(*item);
    }
    --iterating_;
    if (!iterating_) std::erase_if(list, [](const Ref<T>& r) { return !r; });
}

void AnimationSystem::Add(Animator& a) { AddTo(animators_, a); }
void AnimationSystem::Remove(Animator& a) { RemoveFrom(animators_, a); }
void AnimationSystem::Add(Animation& a) { AddTo(animations_, a); }
void AnimationSystem::Remove(Animation& a) { RemoveFrom(animations_, a); }
void AnimationSystem::Add(ConstraintRig& r) { AddTo(rigs_, r); }
void AnimationSystem::Remove(ConstraintRig& r) { RemoveFrom(rigs_, r); }
void AnimationSystem::Add(SplineFollower& f) { AddTo(followers_, f); }
void AnimationSystem::Remove(SplineFollower& f) { RemoveFrom(followers_, f); }

// Blanked entries can still be in the list, so size() could count too many.
size_t AnimationSystem::animatorCount() const {
    return static_cast<size_t>(std::count_if(animators_.begin(), animators_.end(), [](auto& r) { return bool(r); }));
}

void AnimationSystem::Animate(float) {
    // The passed step is unused: animators and animations choose between scaled and unscaled time,
    // while followers take scaled time only.
    Time& time = runtime().time();
    float scaled = time.deltaTime();
    float unscaled = time.unscaledDeltaTime();
    Each(followers_, [&](SplineFollower& f) { f.Move(scaled); });
    Each(animators_, [&](Animator& a) { a.Evaluate(a.unscaledTime ? unscaled : scaled); });
    Each(animations_, [&](Animation& a) { a.Step(a.unscaledTime ? unscaled : scaled); });
    Each(rigs_, [&](ConstraintRig& r) { r.Apply(); });
}

}  // namespace engine
