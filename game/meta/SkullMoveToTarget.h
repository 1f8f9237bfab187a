#pragma once
// A soul or gem icon of the level-complete screen flying to its counter: one axis moves straight
// towards the target while the other follows one of the configured curves. On arrival it
// credits the game manager (a soul, or the gems it carries) and hides itself.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/AnimationCurve.h"
#include "game/meta/CollectSoulAtLC.h"

class SkullMoveToTarget : public engine::Component {
    COMPONENT(SkullMoveToTarget)
public:
    CollectSoulAtLC::CollectionType collectionType = CollectSoulAtLC::CollectionType::Soul;
    engine::Ref<engine::Transform> target;
    std::vector<engine::AnimationCurve> followPatterns;  // evaluated at progress 0..1; entries 0-2
    int GemCollectAmount = 5;
    int followPattern = 0;
    engine::Vector3 startPos{0, 0, 0};
    engine::Vector3 targetDistances{0, 0, 0};
    float speed = 0.05f;

    void Start() override;
    void Update() override;

    void Fields(engine::FieldVisitor& v) override;

private:
    // The curve of the current pattern at progress t; a missing curve keeps the line straight.
    float Curve(float t) const;
};
