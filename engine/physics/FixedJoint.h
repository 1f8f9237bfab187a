#pragma once
// FixedJoint: keeps the two bodies in the relative pose they had when the joint was made.

#include "engine/physics/Joint.h"

namespace engine {

class FixedJoint final : public Joint {
    COMPONENT(FixedJoint)
protected:
    std::unique_ptr<btTypedConstraint> CreateConstraint(btRigidBody& a, btRigidBody& b,
                                                        const btTransform& frameA,
                                                        const btTransform& frameB) override;
};

}  // namespace engine
