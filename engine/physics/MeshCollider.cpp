/*
 * Turns a stored point list into a Bullet convex hull each time CreateShape runs. Changing the
 * points builds nothing by itself; it only reports the change through ShapeChanged.
 */
#include "engine/physics/MeshCollider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

#include "engine/physics/BulletConvert.h"

namespace engine {

void MeshCollider::SetPoints(std::vector<Vector3> points) {
    points_ = std::move(points);
    ShapeChanged();
}

void MeshCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    Visit(v, "points", points_);
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(const Vector3& scale) const {
    if (points_.size() < 4) {
        runtime().log().Warning("MeshCollider on '" + gameObject().name() + "' has fewer than 4 points: it touches nothing", Log::Category::Physics);
        return nullptr;
    }
    auto hull = std::make_unique<btConvexHullShape>();
    // The scale is worked into the points. Passing false skips the bounds update for each point,
    // so recalcLocalAabb has to follow the loop.
    for (const Vector3& p : points_) hull->addPoint(bt::ToBt(p * scale), false);
    hull->recalcLocalAabb();
    hull->optimizeConvexHull();
    hull->setMargin(0.01f);
    return hull;
}

}  // namespace engine
