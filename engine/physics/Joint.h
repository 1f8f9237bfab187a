#pragma once
// Joint: ties the Rigidbody on this object to connectedBody (or to its place in the world when
// none is set). The joint is made when both bodies are in the world, from their poses at that
// moment: anchor is a point in this object's space; with autoConfigureConnectedAnchor the
// connected anchor is wherever that point is on the connected body then. Switching the joint's
// object off removes the joint; switching it on again makes it afresh where the bodies are.
// A joint whose connected body is destroyed stays broken (it does not pin to the world).

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/MathTypes.h"

class btTypedConstraint;
class btRigidBody;
class btTransform;

namespace engine {

class PhysicsWorld;
class Rigidbody;

class Joint : public Component {
public:
    Joint();
    ~Joint() override;

    Ref<Rigidbody> connectedBody;
    Vector3 anchor{0.0f};
    Vector3 axis{1, 0, 0};
    bool autoConfigureConnectedAnchor = true;
    Vector3 connectedAnchor{0.0f};
    bool enableCollision = false;

    // Call after changing the settings above at run time: the joint is made again.
    void Rebuild();
    bool isConnected() const { return constraint_ != nullptr; }

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    // The second axis of the joint frame (perpendicular to axis); Y unless a joint says.
    virtual Vector3 SecondaryAxis() const { return {0, 1, 0}; }
    // frameA/frameB: the joint frame in each body's space (x = axis, y = secondary axis).
    // Called by the world each step, after the bodies took their poses, while connected.
    virtual void BeforeStep(float /*dt*/) {}
    virtual std::unique_ptr<btTypedConstraint> CreateConstraint(btRigidBody& a, btRigidBody& b,
                                                                const btTransform& frameA,
                                                                const btTransform& frameB) = 0;

    btTypedConstraint* constraint() const { return constraint_.get(); }
    Rigidbody* body() const { return bodyA_; }
    Rigidbody* connected() const { return bodyB_; }

private:
    friend class PhysicsWorld;
    std::unique_ptr<btTypedConstraint> constraint_;
    Rigidbody* bodyA_ = nullptr;
    Rigidbody* bodyB_ = nullptr;  // null when tied to the world
    bool inWorld_ = false;
    bool warnedNoBody_ = false;
    bool wantsConnected_ = false;  // was made with a connected body: never fall back to the world
    PhysicsWorld* world_ = nullptr;
};

}  // namespace engine
