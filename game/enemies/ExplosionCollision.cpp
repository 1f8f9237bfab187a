/*
 * Carries out a whole explosion in Start. A sphere query finds colliders, the pelvis bones among
 * them lead to their enemies, and each active enemy found runs its own death routine. Effects and
 * sound follow, and the object is destroyed last, so the blast happens once.
 */
#include "game/enemies/ExplosionCollision.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/EnemyBodyCollision.h"
#include "game/enemies/EnemyController.h"
#include "game/presentation/ParticleManager.h"
#include "game/presentation/SoundManager.h"

namespace {
// The blast throws bodies further than it searches.
constexpr float kThrowReachBeyondSearch = 10;
}  // namespace

void ExplosionCollision::Start() {
    engine::Vector3 centre = transform().position();
    std::vector<EnemyController*> reached;
    auto hits = runtime().system<engine::PhysicsWorld>().OverlapSphere(centre, radius, engine::PhysicsWorld::kAllLayers,
                                                                      engine::QueryTriggerInteraction::Collide);
    for (engine::Collider* collider : hits) {
        engine::GameObject& bone = collider->gameObject();
        // The query returns colliders of any bone, and only an object named exactly "pelvis"
        // counts. An arm inside the radius does not bring its enemy into the blast.
        if (bone.name() != "pelvis") continue;
        auto* contact = bone.GetComponent<EnemyBodyCollision>();
        if (!contact || !contact->enemyController) continue;
        EnemyController* enemy = contact->enemyController.get();
        // One enemy is reached once, through its pelvis.
        if (std::find(reached.begin(), reached.end(), enemy) != reached.end()) continue;
        reached.push_back(enemy);
        // Prefers the body the collider reports and falls back to the one on the bone itself.
        engine::Ref<engine::Rigidbody> pelvisBody = collider->attachedRigidbody();
        if (!pelvisBody) pelvisBody = bone.GetComponent<engine::Rigidbody>();
        // The routine is started on the enemy because this object is destroyed at the end of
        // Start. With the default radius the search reaches 2 and the throw gets 12.
        if (enemy->gameObject().activeInHierarchy())
            enemy->StartCoroutine(enemy->ExplosionCollisionDeath(centre, radius + kThrowReachBeyondSearch, force, pelvisBody));
    }

    if (ParticleManager::instance) ParticleManager::instance->GenerateTNTExplosionParticle(centre);
    if (SoundManager::instance) SoundManager::instance->PlayTNTExplosionSound();
    runtime().log().Info("Explosion Particle . . .");
    scene().Destroy(gameObject());
}

void ExplosionCollision::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);  // placed switched off: the charge's contact switches it on
    VISIT(v, radius);
    VISIT(v, force);
}
