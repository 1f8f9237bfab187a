#pragma once
// Restores a rig's starting pose and chooses which of its fixed points holds it.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/MathTypes.h"

class PuppetHandler : public engine::Component {
    COMPONENT(PuppetHandler)
public:
    std::vector<engine::Ref<engine::GameObject>> puppetFixedPoints;
    std::vector<engine::Ref<engine::Transform>> bodyPartTrans;
    std::vector<engine::Vector3> bodyPartLocalPos;
    std::vector<engine::Vector3> localEulerAngles;

    void ResetFixedPoints();
    void ActiveFixedPoint(int pointNumber);

    void Start() override;
    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;
};
