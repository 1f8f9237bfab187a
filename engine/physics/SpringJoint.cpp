#include "engine/physics/SpringJoint.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

namespace engine {

void SpringJoint::Fields(FieldVisitor& v) {
    Joint::Fields(v);
    VISIT(v, spring);
    VISIT(v, damper);
}

std::unique_ptr<btTypedConstraint> SpringJoint::CreateConstraint(btRigidBody& a, btRigidBody& b,
                                                                 const btTransform& frameA,
                                                                 const btTransform& frameB) {
    auto joint = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, frameA, frameB);
    // Lower above upper leaves an axis free; the springs do the pulling.
    joint->setLinearLowerLimit(btVector3(1, 1, 1));
    joint->setLinearUpperLimit(btVector3(-1, -1, -1));
    joint->setAngularLowerLimit(btVector3(1, 1, 1));
    joint->setAngularUpperLimit(btVector3(-1, -1, -1));
    for (int i = 0; i < 3; ++i) {
        joint->enableSpring(i, true);
        joint->setStiffness(i, std::max(spring, 0.0f));
        joint->setDamping(i, std::max(damper, 0.0f));
        joint->setEquilibriumPoint(i, 0);
    }
    return joint;
}

}  // namespace engine
