#pragma once
// The shark pool's trigger: sets the pool's shark on the enemy whose body fell in.

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

class SharkMovement;

class SharkModuleCollision : public engine::Component {
    COMPONENT(SharkModuleCollision)
public:
    engine::Ref<SharkMovement> sharkMovement;

    // target: the enemy's pelvis bone.
    void ActivateSharkModule(engine::Transform* target);

    void Fields(engine::FieldVisitor& v) override;
};
