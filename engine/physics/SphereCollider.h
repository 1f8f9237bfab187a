#pragma once
// SphereCollider: a sphere around the centre; scaled by the largest axis of the lossy scale.

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
    COMPONENT(SphereCollider)
public:
    float radius() const { return radius_; }
    void SetRadius(float r);
    void Fields(FieldVisitor& v) override;

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
