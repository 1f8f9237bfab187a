#pragma once
// The weapons under an enemy's right-hand bone. They hang kinematic with their colliders off
// until the enemy is cut or killed; then they drop as free physics objects, for good.

#include <vector>

#include "engine/core/Component.h"

namespace engine {
class MeshCollider;
class Rigidbody;
}  // namespace engine

class RightHandWeaponActivator : public engine::Component {
    COMPONENT(RightHandWeaponActivator)
public:
    std::vector<engine::Ref<engine::Rigidbody>> wpRigidbodies;
    std::vector<engine::Ref<engine::MeshCollider>> wpMeshColliders;

    void ReleaseWeapon();

    void Awake() override;
    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;
};
