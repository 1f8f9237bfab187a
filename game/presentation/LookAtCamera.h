#pragma once
// Keeps its object's forward axis turned toward the main camera.

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

class LookAtCamera : public engine::Component {
    COMPONENT(LookAtCamera)
public:
    engine::Ref<engine::Transform> cameraTransform;

    void Start() override;
    void Update() override;
    void Fields(engine::FieldVisitor& v) override;
};
