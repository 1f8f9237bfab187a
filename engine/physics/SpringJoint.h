#pragma once
// SpringJoint: pulls the anchor points of the two bodies together with a spring, leaving the
// rotation free. Put it with a kinematic Rigidbody on a grab handle and connect the body part:
// moving the handle drags the part, which hangs and swings from it.

#include "engine/physics/Joint.h"

namespace engine {

class SpringJoint final : public Joint {
    COMPONENT(SpringJoint)
public:
    float spring = 500;  // newtons per metre of stretch
    float damper = 20;   // newtons per metre per second

    void Fields(FieldVisitor& v) override;

protected:
    std::unique_ptr<btTypedConstraint> CreateConstraint(btRigidBody& a, btRigidBody& b,
                                                        const btTransform& frameA,
                                                        const btTransform& frameB) override;
};

}  // namespace engine
