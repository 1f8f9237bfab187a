#pragma once
// MeshCollider: the convex hull of a point list (in the object's own space). Fewer than four
// points give no shape at all: the collider then touches nothing.

#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider final : public Collider {
    COMPONENT(MeshCollider)
public:
    const std::vector<Vector3>& points() const { return points_; }
    void SetPoints(std::vector<Vector3> points);
    void Fields(FieldVisitor& v) override;

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;

private:
    std::vector<Vector3> points_;
};

}  // namespace engine
