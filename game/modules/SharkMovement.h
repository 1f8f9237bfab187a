#pragma once
// The shark of a pool. For now it only takes its target once; circling, the leap and the bite
// come with the set-piece work.

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

class SharkMovement : public engine::Component {
    COMPONENT(SharkMovement)
public:
    bool isModlueActivated = false;  // set on the first target, never cleared
    engine::Ref<engine::Transform> enemyTarget;

    void ActivateShark(engine::Transform* target);

    void Fields(engine::FieldVisitor& v) override;
};
