#pragma once
// On a set piece's volume: its hint arrow goes for good once a live enemy's body first reaches
// the volume, since the player has found the set piece by then.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/CollisionListener.h"

class HintArrow : public engine::Component, public engine::CollisionListener {
    COMPONENT(HintArrow)
public:
    engine::Ref<engine::GameObject> arrow;

    void OnTriggerEnter(engine::Collider& other) override;
    void Fields(engine::FieldVisitor& v) override;
};
