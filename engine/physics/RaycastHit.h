#pragma once
// Result of a ray cast, and how queries treat trigger colliders.

#include "engine/core/Ref.h"
#include "engine/math/MathTypes.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

struct RaycastHit {
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    float distance = 0;
    Ref<Collider> collider;
    Ref<Transform> transform;  // the collider's transform
    Ref<Rigidbody> rigidbody;  // null for a static collider
};

}  // namespace engine
