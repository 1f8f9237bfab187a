#pragma once
// A body cut through the middle (the doll rig's middle cut): the upper and lower half bones
// take a pose, and on its first frame the upper half is thrown up and back with a spin.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

class SetCharMiddleCutPart : public engine::Component {
    COMPONENT(SetCharMiddleCutPart)
public:
    std::vector<engine::Ref<engine::Transform>> PartOneTrans;  // upper half
    std::vector<engine::Ref<engine::Transform>> PartTwoTrans;  // lower half

    // Each node of vars gives its world pose to the half bone with the same index.
    void SetPartOneTrans(const std::vector<engine::Ref<engine::Transform>>& vars);
    void SetPartTwoTrans(const std::vector<engine::Ref<engine::Transform>>& vars);

    void Start() override;
    void Fields(engine::FieldVisitor& v) override;
};
