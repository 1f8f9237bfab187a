#include "engine/physics/CharacterJoint.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "engine/math/Mathf.h"

namespace engine {

void CharacterJoint::Fields(FieldVisitor& v) {
    Joint::Fields(v);
    VISIT(v, swingAxis);
    VISIT(v, lowTwistLimit);
    VISIT(v, highTwistLimit);
    VISIT(v, swing1Limit);
    VISIT(v, swing2Limit);
}

std::unique_ptr<btTypedConstraint> CharacterJoint::CreateConstraint(btRigidBody& a, btRigidBody& b,
                                                                    const btTransform& frameA,
                                                                    const btTransform& frameB) {
    // Bullet's twist limit is symmetric: turn frame A to the middle of the range.
    float low = std::min(lowTwistLimit, highTwistLimit);
    float high = std::max(lowTwistLimit, highTwistLimit);
    float mid = (low + high) * 0.5f * Mathf::Deg2Rad;
    btTransform centred = frameA * btTransform(btQuaternion(btVector3(1, 0, 0), mid));
    auto joint = std::make_unique<btConeTwistConstraint>(a, b, centred, frameB);
    auto span = [](float degrees) { return std::max(std::abs(degrees), 0.5f) * Mathf::Deg2Rad; };
    // Bullet's swing span 1 is about the frame's Z axis, span 2 about Y (the swing axis).
    joint->setLimit(span(swing2Limit), span(swing1Limit), span((high - low) * 0.5f));
    return joint;
}

}  // namespace engine
