#pragma once
// Poses the doll: kinematic bones back in their starting pose, or limp with one bone pinned at
// a fixed point.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/MathTypes.h"

namespace engine {
class Rigidbody;
}

class DollRagdollActivator : public engine::Component {
    COMPONENT(DollRagdollActivator)
public:
    std::vector<engine::Ref<engine::GameObject>> fixedPoints;
    std::vector<engine::Ref<engine::Rigidbody>> boneRbs;
    std::vector<engine::Vector3> startBonePos;
    std::vector<engine::Quaternion> startBoneRotation;
    std::vector<engine::Ref<engine::GameObject>> rightHandObj;  // shown only while posed

    // Pins bone n at its fixed point and lets the rest go limp; the fixed point, or null when
    // there is no such point.
    engine::Transform* ActiveFixedPoint(int boneNumber = 0);
    void DeactiveRagdoll();

    void Start() override;
    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;

private:
    void ActiveFixedPointByName(int boneNumber) { ActiveFixedPoint(boneNumber); }
};
