#pragma once
// A level's look that is not an object: the sky behind everything (the main camera's clear colour),
// the sun's direction and colour, and the ambient light. A level places one; the light belongs to
// the whole run, so the values are put back when the level goes and the next level starts from the
// defaults, not from the last level's sunset.

#include "engine/core/Component.h"
#include "engine/math/MathTypes.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

class LevelEnvironment : public engine::Component {
    COMPONENT(LevelEnvironment)
public:
    // A level that leaves a value out keeps the run's default.
    engine::Color skyColor = engine::Camera::kDefaultBackground;
    engine::Vector3 lightDirection = engine::RenderSystem::kDefaultLightDirection;  // the way the light travels
    engine::Color lightColor = engine::RenderSystem::kDefaultLightColor;
    engine::Color ambientColor = engine::RenderSystem::kDefaultAmbientColor;

    void Start() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override;

private:
    bool applied_ = false;
    engine::Vector3 oldDirection_{0, -1, 0};
    engine::Color oldLight_{1, 1, 1, 1};
    engine::Color oldAmbient_{1, 1, 1, 1};
};
