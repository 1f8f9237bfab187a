/*
 * Collects the rigid bodies and mesh colliders below this object on waking, then switches its
 * direct children off. ReleaseWeapon later works from those two lists without searching again.
 */
#include "game/player/RightHandWeaponActivator.h"

#include "engine/core/GameObject.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"

void RightHandWeaponActivator::Awake() {
    // Inactive weapons are found too, so the children need not be switched on to be listed.
    wpRigidbodies.clear();
    wpMeshColliders.clear();
    for (auto* rb : gameObject().GetComponentsInChildren<engine::Rigidbody>(true)) wpRigidbodies.emplace_back(rb);
    for (auto* c : gameObject().GetComponentsInChildren<engine::MeshCollider>(true)) wpMeshColliders.emplace_back(c);
    for (engine::Transform* child : transform().children()) child->gameObject().SetActive(false);
}

void RightHandWeaponActivator::ReleaseWeapon() {
    // Physics and collision are turned on for the whole set before the second pass detaches
    // anything. After that pass the weapons no longer follow the bone that carried them.
    for (auto& rb : wpRigidbodies)
        if (rb) rb->SetIsKinematic(false);
    for (auto& c : wpMeshColliders)
        if (c) c->SetEnabled(true);
    for (auto& rb : wpRigidbodies)
        if (rb) rb->transform().SetParent(nullptr, true);
}

void RightHandWeaponActivator::Fields(engine::FieldVisitor& v) {
    VISIT(v, wpRigidbodies);
    VISIT(v, wpMeshColliders);
}

void RightHandWeaponActivator::Methods(engine::MethodList& m) {
    METHOD(m, ReleaseWeapon);
}
