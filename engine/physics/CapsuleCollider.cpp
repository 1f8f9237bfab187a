/*
 * Holds a capsule's dimensions and builds the matching Bullet shape from them and a scale. Each
 * setter stores its value as given and then reports the change through ShapeChanged; limits are
 * applied only when CreateShape runs.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

namespace engine {

void CapsuleCollider::SetRadius(float r) {
    radius_ = r;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
    height_ = h;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    direction_ = axis;
    ShapeChanged();
}

void CapsuleCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    Visit(v, "radius", radius_);
    Visit(v, "height", height_);
    Visit(v, "direction", direction_);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const Vector3& scale) const {
    // An out-of-range direction is brought to the nearest axis, so 5 acts as Z.
    int axis = std::clamp(direction_, 0, 2);
    float along = scale[axis];
    // The cross-section must stay round, so the larger of the two sideways scales sets the radius.
    float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    float r = std::max(std::abs(radius_) * across, 1e-4f);
    // Bullet's height is the distance between the two cap centres.
    float h = std::max(std::abs(height_) * along - 2 * r, 0.0f);
    // At scale 1 the default radius 0.5 and height 2 give h = 1.
    switch (axis) {
        case 0: return std::make_unique<btCapsuleShapeX>(r, h);
        case 2: return std::make_unique<btCapsuleShapeZ>(r, h);
        default: return std::make_unique<btCapsuleShape>(r, h);
    }
}

}  // namespace engine
