#include "engine/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/BulletConvert.h"

namespace engine {

void BoxCollider::SetSize(const Vector3& s) {
    size_ = s;
    ShapeChanged();
}

void BoxCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    Visit(v, "size", size_);
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const Vector3& scale) const {
    Vector3 half = glm::abs(size_ * scale) * 0.5f;
    half = glm::max(half, Vector3(1e-4f));
    auto box = std::make_unique<btBoxShape>(bt::ToBt(half));
    // Bullet keeps the margin inside the box; thin boxes need a thinner one.
    box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
    return box;
}

}  // namespace engine
