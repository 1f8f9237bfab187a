#pragma once
// What a contact callback receives: the other side of the contact, the touching points and the
// speed at which the two bodies met.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/MathTypes.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vector3 point{0.0f};
    Vector3 normal{0.0f};  // points from the other collider towards this one
    float separation = 0;  // negative while the shapes overlap
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

struct Collision {
    Ref<Collider> collider;  // the other collider
    Ref<GameObject> gameObject;
    Ref<Transform> transform;
    Ref<Rigidbody> rigidbody;  // null when the other collider is static
    std::vector<ContactPoint> contacts;
    // Velocity of the other body relative to this one. On enter it is taken before the step
    // resolved the impact, so a landing reports the speed it landed with.
    Vector3 relativeVelocity{0.0f};

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int i) const { return contacts.at(static_cast<size_t>(i)); }
};

}  // namespace engine
