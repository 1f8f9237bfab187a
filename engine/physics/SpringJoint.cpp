#include "engine/physics/SpringJoint.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/Rigidbody.h"

namespace engine {

void SpringJoint::Fields(FieldVisitor& v) {
    Joint::Fields(v);
    VISIT(v, spring);
    VISIT(v, damper);
}

std::unique_ptr<btTypedConstraint> SpringJoint::CreateConstraint(btRigidBody& a, btRigidBody& b,
                                                                 const btTransform& frameA,
                                                                 const btTransform& frameB) {
    // The constraint only keeps the anchors (and keeps the two bodies from colliding); the
    // spring itself is applied before each step.
    auto joint = std::make_unique<btPoint2PointConstraint>(a, b, frameA.getOrigin(), frameB.getOrigin());
    joint->setEnabled(false);
    return joint;
}

namespace {

btMatrix3x3 Skew(const btVector3& r) { return btMatrix3x3(0, -r.z(), r.y(), r.z(), 0, -r.x(), -r.y(), r.x(), 0); }

// How the velocity of a body's point r (from its centre) answers an impulse at that point.
btMatrix3x3 PointResponse(const btRigidBody& body, const btVector3& r) {
    btMatrix3x3 k = btMatrix3x3::getIdentity().scaled(btVector3(1, 1, 1) * body.getInvMass());
    btMatrix3x3 s = Skew(r);
    return k - s * body.getInvInertiaTensorWorld() * s;
}

}  // namespace

void SpringJoint::BeforeStep(float h) {
    auto* p2p = static_cast<btPoint2PointConstraint*>(constraint());
    if (!p2p) return;
    btRigidBody& a = p2p->getRigidBodyA();
    btRigidBody& b = p2p->getRigidBodyB();
    const float k = std::max(spring, 0.0f), c = std::max(damper, 0.0f);
    if ((a.getInvMass() <= 0 && b.getInvMass() <= 0) || h <= 0 || (k <= 0 && c <= 0)) return;

    btVector3 pa = a.getWorldTransform() * p2p->getPivotInA();
    btVector3 pb = b.getWorldTransform() * p2p->getPivotInB();
    btVector3 ra = pa - a.getCenterOfMassPosition(), rb = pb - b.getCenterOfMassPosition();
    btVector3 stretch = pa - pb;
    btVector3 relative = b.getVelocityInLocalPoint(rb) - a.getVelocityInLocalPoint(ra);
    // Implicit Euler step of the spring and damper between the two anchor points, with the
    // true response of the points (mass and lever): it never overshoots, so it cannot blow up.
    btMatrix3x3 response = PointResponse(b, rb);
    if (a.getInvMass() > 0) response = response + PointResponse(a, ra);
    // Gravity acts during the step too; counting it in keeps the sag at weight / spring.
    btVector3 fall = (b.getInvMass() > 0 ? b.getGravity() : btVector3(0, 0, 0)) * h;
    if (a.getInvMass() > 0) fall -= a.getGravity() * h;
    btMatrix3x3 system = btMatrix3x3::getIdentity() + response.scaled(btVector3(1, 1, 1) * (h * c + h * h * k));
    btVector3 next = system.inverse() * (relative + fall + response * (stretch * (h * k)));
    btVector3 impulse = response.inverse() * (next - relative - fall);
    if (impulse.length2() < 1e-14f) return;
    if (b.getInvMass() > 0) {
        b.applyImpulse(impulse, rb);
        b.activate(true);
    }
    if (a.getInvMass() > 0) {
        a.applyImpulse(-impulse, ra);
        a.activate(true);
    }
}

}  // namespace engine
