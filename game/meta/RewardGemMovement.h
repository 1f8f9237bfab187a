#pragma once
// One gem of a reward fan: after its delay it drops its physics and closes in on the target,
// each axis with its own blend factor that grows every frame. The member with setDelayTime on
// staggers its whole group (0.03 s apart) and spreads them over three paths.

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

class RewardGemMovement : public engine::Component {
    COMPONENT(RewardGemMovement)
public:
    engine::Ref<engine::Transform> target;
    float speed = 0.02f;
    float delay = 0;
    int pathID = 0;
    bool setDelayTime = false;

    void Start() override;

    // The starting blend factors (x, y) of a path.
    static engine::Vector2 PathFactors(int pathID);

    void Fields(engine::FieldVisitor& v) override;

private:
    engine::Routine Move();
    double startTime_ = 0;
};
