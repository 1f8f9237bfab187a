#pragma once
// A level's look that is not an object: the sky behind everything (the main camera's clear colour),
// the sun's direction and colour, and the ambient light. A level places one; the light belongs to
// the whole run, so the values are put back when the level goes and the next level starts from the
// defaults, not from the last level's sunset.

#include "engine/core/Component.h"
#include "engine/math/MathTypes.h"

class LevelEnvironment : public engine::Component {
    COMPONENT(LevelEnvironment)
public:
    engine::Color skyColor{0.19f, 0.30f, 0.47f, 1};
    engine::Vector3 lightDirection{0.35f, -0.8f, 0.5f};  // the way the light travels
    engine::Color lightColor{1, 1, 1, 1};
    engine::Color ambientColor{0.42f, 0.42f, 0.46f, 1};

    void Start() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override;

private:
    bool applied_ = false;
    engine::Vector3 oldDirection_{0, -1, 0};
    engine::Color oldLight_{1, 1, 1, 1};
    engine::Color oldAmbient_{1, 1, 1, 1};
};
