#pragma once
// SplineFollower: moves its object along a SplinePath at followSpeed world units per second
// (scaled time) while follow is on, facing the direction of travel. Passing a trigger of the path
// going forward fires it, once per pass; the follower stops at the end of the path. SetPercent
// repositions at once and fires nothing.

#include "engine/anim/SplinePath.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {

class SplineFollower final : public Component {
    COMPONENT(SplineFollower)
public:
    Ref<SplinePath> path;
    float followSpeed = 0;
    bool follow = true;
    bool applyRotation = true;
    Event onEndReached;  // once each time the end is reached going forward

    float percent() const { return percent_; }
    void SetPercent(float p);
    // Follows another path from its start: at fraction 0, nothing fired.
    void SetPath(SplinePath* newPath);

    // Advances by dt seconds (the animation system calls it every frame).
    void Move(float dt);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Fields(FieldVisitor& v) override;

private:
    void Place();

    float percent_ = 0;
    Ref<SplinePath> placedOn_;  // the path it last stood on
    uint64_t moves_ = 0;  // grows on every reposition, so a trigger that moves us is noticed
};

}  // namespace engine
