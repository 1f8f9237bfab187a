#pragma once
// CharacterJoint: a ball joint with limits, for ragdoll limbs. It twists about axis between
// lowTwistLimit and highTwistLimit and swings about swingAxis by swing1Limit and about the third
// axis by swing2Limit (all in degrees).

#include "engine/physics/Joint.h"

namespace engine {

class CharacterJoint final : public Joint {
    COMPONENT(CharacterJoint)
public:
    Vector3 swingAxis{0, 1, 0};
    float lowTwistLimit = -20;
    float highTwistLimit = 70;
    float swing1Limit = 40;
    float swing2Limit = 40;

    void Fields(FieldVisitor& v) override;

protected:
    Vector3 SecondaryAxis() const override { return swingAxis; }
    std::unique_ptr<btTypedConstraint> CreateConstraint(btRigidBody& a, btRigidBody& b,
                                                        const btTransform& frameA,
                                                        const btTransform& frameB) override;
};

}  // namespace engine
