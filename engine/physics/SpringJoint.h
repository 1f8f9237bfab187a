#pragma once
// SpringJoint: pulls the anchor points of the two bodies together with a spring and damper,
// leaving the rotation free. Put it with a kinematic Rigidbody on a grab handle and connect the
// body part: moving the handle drags the part, which hangs and swings from it. The spring is
// stepped implicitly before each physics step, so it stays stable however stiff it is.

#include "engine/physics/Joint.h"

namespace engine {

class SpringJoint final : public Joint {
    COMPONENT(SpringJoint)
public:
    float spring = 2000;  // newtons per metre of stretch
    float damper = 50;    // newtons per metre per second

    void Fields(FieldVisitor& v) override;

protected:
    void BeforeStep(float dt) override;
    std::unique_ptr<btTypedConstraint> CreateConstraint(btRigidBody& a, btRigidBody& b,
                                                        const btTransform& frameA,
                                                        const btTransform& frameB) override;
};

}  // namespace engine
