#pragma once
// An enemy's bee landing spots: hidden bees on its body, each shown when a bee stings there.
// A spot is used once: it leaves the list when a bee is sent to it.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

class BeeReferences : public engine::Component {
    COMPONENT(BeeReferences)
public:
    std::vector<engine::Ref<engine::Transform>> beeRefs;

    // A random free spot, taken out of the list; null when none is left.
    engine::Transform* GetRandomBeeOnEnemy();

    void Fields(engine::FieldVisitor& v) override;
};
