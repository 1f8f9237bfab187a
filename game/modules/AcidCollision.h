#pragma once
// On every ragdoll bone of an enemy: the bone burns when it touches an acid or lava pool. It
// glows with the pool's look and starts a damage tick of its own (1 every 0.5 s of real time,
// so slow motion does not slow it) that lasts until the enemy is dead.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/CollisionListener.h"
#include "engine/render/Material.h"

namespace engine {
class MeshRenderer;
}

class EnemyController;

class AcidCollision : public engine::Component, public engine::CollisionListener {
    COMPONENT(AcidCollision)
public:
    engine::Ref<engine::MeshRenderer> meshRenderer;  // the overlay, hidden until burned
    engine::Ref<engine::GameObject> acidParticle;
    engine::Ref<engine::GameObject> lavaParticle;
    engine::MaterialRef acidMat;
    engine::MaterialRef lavaMat;
    engine::Ref<EnemyController> enemyController;
    engine::RoutineId damageCoroutine;

    void ActiveAcid();
    void ActiveLava();

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;

private:
    void ShowLook(engine::GameObject* effect, const engine::MaterialRef& look);
    engine::Routine DamageTick();
};
