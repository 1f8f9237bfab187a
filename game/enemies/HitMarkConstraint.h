#pragma once
// Keeps a screen-space hit mark over a world point of its enemy (an armour enemy's vulnerable
// part), every frame, whether the enemy walks or tumbles.

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {
class Camera;
class RectTransform;
}  // namespace engine

class HitMarkConstraint : public engine::Component {
    COMPONENT(HitMarkConstraint)
public:
    engine::Ref<engine::RectTransform> rectTransform;  // its own, taken on the first frame
    engine::Ref<engine::Transform> targetObject;       // set by the enemy that made the mark
    engine::Ref<engine::Camera> camera;                // the main camera, taken on the first frame

    void Start() override;
    void Update() override;
    void Fields(engine::FieldVisitor& v) override;
};
