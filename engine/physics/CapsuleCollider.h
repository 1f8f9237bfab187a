#pragma once
// CapsuleCollider: a capsule along the direction axis (0 = X, 1 = Y, 2 = Z). height is the
// whole length including both caps; a height below twice the radius gives a sphere.

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
    COMPONENT(CapsuleCollider)
public:
    float radius() const { return radius_; }
    void SetRadius(float r);
    float height() const { return height_; }
    void SetHeight(float h);
    int direction() const { return direction_; }
    void SetDirection(int axis);
    void Fields(FieldVisitor& v) override;

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2;
    int direction_ = 1;
};

}  // namespace engine
