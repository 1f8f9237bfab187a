#include "engine/anim/SplineFollower.h"

#include <algorithm>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

namespace engine {

void SplineFollower::Fields(FieldVisitor& v) {
    VISIT(v, path);
    VISIT(v, followSpeed);
    VISIT(v, follow);
    VISIT(v, applyRotation);
    v.Value("percent", percent_);
    VISIT(v, onEndReached);
}

void SplineFollower::OnEnable() { runtime().system<AnimationSystem>().Add(*this); }

void SplineFollower::OnDisable() {
    if (auto* s = runtime().findSystem<AnimationSystem>()) s->Remove(*this);
}

void SplineFollower::Start() {
    percent_ = Mathf::Clamp01(percent_);
    Place();
}

void SplineFollower::SetPercent(float p) {
    percent_ = Mathf::Clamp01(p);
    ++moves_;
    Place();
}

void SplineFollower::SetPath(SplinePath* newPath) {
    path = newPath;
    SetPercent(0);
}

void SplineFollower::Place() {
    SplinePath* p = path.get();
    if (!p) return;
    placedOn_ = p;
    transform().SetPosition(p->EvaluatePosition(percent_));
    if (applyRotation) transform().SetRotation(Quat::LookRotation(p->EvaluateDirection(percent_)));
}

void SplineFollower::Move(float dt) {
    SplinePath* p = path.get();
    if (!p) return;
    // A path given by assigning the field: stand on it at once, even before moving.
    if (follow && placedOn_.get() != p) Place();
    if (!follow || followSpeed == 0 || dt <= 0) return;
    float length = p->length();
    if (length <= 0) return;
    float from = percent_;
    float to = Mathf::Clamp01(from + followSpeed * dt / length);
    if (to == from) return;
    percent_ = to;
    uint64_t moves = ++moves_;
    Place();
    if (to < from) return;  // triggers fire going forward only

    // Triggers in (from, to], in path order; one at the very start fires on leaving it.
    std::vector<size_t> due;
    for (size_t i = 0; i < p->triggers.size(); ++i) {
        const auto& t = p->triggers[i];
        float at = Mathf::Clamp01(t.position);
        if (t.enabled && (at > from || (from == 0 && at == 0)) && at <= to) due.push_back(i);
    }
    std::stable_sort(due.begin(), due.end(), [&](size_t a, size_t b) {
        return p->triggers[a].position < p->triggers[b].position;
    });
    Ref<SplineFollower> self(this);
    Ref<SplinePath> pathRef(p);
    auto undisturbed = [&] { return self && pathRef && path.get() == p && moves_ == moves; };
    for (size_t i : due) {
        if (i >= p->triggers.size()) break;
        Event call = p->triggers[i].onCross;  // a copy: the call may edit the path's triggers
        call.Invoke();
        // A trigger that switched path, repositioned or destroyed us ends this pass.
        if (!undisturbed()) return;
    }
    if (to >= 1 && from < 1) onEndReached.Invoke();
}

}  // namespace engine
