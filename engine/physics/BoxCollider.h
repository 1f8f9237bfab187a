#pragma once
// BoxCollider: a box of the given size around the centre.

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
    COMPONENT(BoxCollider)
public:
    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& s);
    void Fields(FieldVisitor& v) override;

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;

private:
    Vector3 size_{1, 1, 1};
};

}  // namespace engine
