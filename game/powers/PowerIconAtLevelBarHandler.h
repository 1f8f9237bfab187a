#pragma once
// One catalogue power's icon on the level progress bar: shows the child for that power.

#include "engine/core/Component.h"

class PowerIconAtLevelBarHandler : public engine::Component {
    COMPONENT(PowerIconAtLevelBarHandler)
public:
    int index = 0;  // position in the power order

    void Start() override;
    void Fields(engine::FieldVisitor& v) override;
};
