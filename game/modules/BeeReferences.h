#pragma once
// An enemy's bee landing spots: hidden bees on its bones, shown where a bee stings.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

class BeeReferences : public engine::Component {
    COMPONENT(BeeReferences)
public:
    std::vector<engine::Ref<engine::Transform>> beeRefs;

    void Fields(engine::FieldVisitor& v) override;
};
