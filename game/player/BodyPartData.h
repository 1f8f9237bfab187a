#pragma once
// Marks a touchable collider of the doll with the body part it stands for. The number indexes
// every per-body-part list of an enemy, so touching the doll's left arm acts on their left arms.

#include "engine/core/Component.h"

class BodyPartData : public engine::Component {
    COMPONENT(BodyPartData)
public:
    enum class BodyPartName { Head = 0, Spine = 1, LeftArm = 2, RightArm = 3, LeftLeg = 4, RightLeg = 5 };
    friend constexpr engine::EnumRange EnumRangeOf(BodyPartName) { return {BodyPartName::Head, BodyPartName::RightLeg}; }

    BodyPartName bodyPartName = BodyPartName::Head;

    int GetBodyPartNumber() const { return static_cast<int>(bodyPartName); }

    void Fields(engine::FieldVisitor& v) override;
};
