#pragma once
// On every ragdoll bone of an enemy: turns the bone's contacts with the level into game
// effects. Hard landings of a limp body on the ground or a crate hurt (and burst the crate);
// side limits and water kill; set-piece volumes take the enemy over.

#include "engine/core/Component.h"
#include "engine/physics/CollisionListener.h"

namespace engine {
class Rigidbody;
}

class EnemyController;

class EnemyBodyCollision : public engine::Component, public engine::CollisionListener {
    COMPONENT(EnemyBodyCollision)
public:
    engine::Ref<engine::Rigidbody> selfRb;  // looked up on the first frame
    engine::Ref<EnemyController> enemyController;

    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;
    void Fields(engine::FieldVisitor& v) override;

private:
    bool EnemyIsLimp() const;
    void HardLanding(const engine::Collision& collision, const engine::Vector3& point);
    void HandToModule(engine::Collider& volume);
};
