/*
 * Turns what one ragdoll bone touches into calls on its enemy. Solid contacts count only while the
 * ragdoll is limp and are graded by impact speed; trigger volumes count in any ragdoll state and
 * are sorted by tag. Damage goes through EnemyController::DamageEnemy, which ignores an enemy that
 * is already dead, so several bones may report the same fall.
 */
#include "game/enemies/EnemyBodyCollision.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RagdollController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Haptics.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/enemies/BoxCollision.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemyRealBoneRefs.h"
#include "game/enemies/EnemySound.h"
#include "game/modules/FixedAnimationModuleCollision.h"
#include "game/modules/SharkModuleCollision.h"
#include "game/player/PropActivator.h"
#include "game/presentation/ParticleManager.h"
#include "game/presentation/SoundManager.h"

using engine::Vector3;

namespace {
constexpr float kHardLandingSpeed = 5;
constexpr float kThudSpeed = 2;
constexpr int kLandingDamage = 10;
constexpr int kLimitDamage = 200;
// ActiveEnemyRagdoll keeps the body in one piece for this cut type.
constexpr int kWholeBodyDeath = 6;
}  // namespace

void EnemyBodyCollision::Start() { selfRb = gameObject().GetComponent<engine::Rigidbody>(); }

// A missing controller or ragdoll counts as not limp. OnCollisionEnter relies on this: once the
// test passes, enemyController can be used without another check.
bool EnemyBodyCollision::EnemyIsLimp() const {
    return enemyController && enemyController->ragdollController &&
           enemyController->ragdollController->state() == engine::RagdollController::State::Dead;
}

void EnemyBodyCollision::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject.get();
    if (!other || !(other->CompareTag("Ground") || other->CompareTag("Crate"))) return;
    if (!EnemyIsLimp()) return;

    // The speed the bone hit with: the contact's relative speed is taken before the step
    // resolved the impact, while the bone's own velocity has already been stopped by it.
    float speed = engine::Vec::Magnitude(collision.relativeVelocity);
    // The larger of the two speeds counts; without a rigidbody the contact's speed stands alone.
    if (selfRb) speed = std::max(speed, engine::Vec::Magnitude(selfRb->velocity()));
    // A collision that lists no contacts falls back to the bone's own position for the effects.
    Vector3 point = collision.contactCount() > 0 ? collision.GetContact(0).point : transform().position();

    // A speed of 3 gives only the thud and the dust, and 6 gives the hard landing as well. Exactly
    // 5 is not yet hard.
    if (speed > kHardLandingSpeed) HardLanding(collision, point);
    if (speed > kThudSpeed) {
        if (enemyController->enemySound) enemyController->enemySound->PlayThudSound();
        if (ParticleManager::instance) ParticleManager::instance->GenerateGroundSoftDustParticle(point);
    }
}

// Needs a non-null enemyController, which the limp test in OnCollisionEnter has already ensured.
void EnemyBodyCollision::HardLanding(const engine::Collision& collision, const Vector3& point) {
    EnemyController& enemy = *enemyController;
    // For an enemy already dead this returns at once, but the particles, sound, haptics and crate
    // blast below still happen, so a corpse can burst a crate.
    enemy.DamageEnemy(kLandingDamage, kWholeBodyDeath);
    if (ParticleManager::instance) {
        bool gem = enemy.propActivator && enemy.propActivator->enemySkinType == PropActivator::EnemyType::gemEnemy;
        if (gem)
            ParticleManager::instance->GenerateGroundHitGemParticle(point);
        else
            ParticleManager::instance->GenerateGroundHitParticle(point);
    }
    if (SoundManager::instance) SoundManager::instance->PlayGroundTouchSounds();
    runtime().system<engine::Haptics>().Light();
    if (collision.gameObject && collision.gameObject->CompareTag("Crate"))
        if (auto* crate = collision.gameObject->GetComponent<BoxCollision>()) crate->BoxBlast(point);
}

void EnemyBodyCollision::OnTriggerEnter(engine::Collider& other) {
    if (!enemyController) return;
    EnemyController& enemy = *enemyController;
    engine::GameObject& volume = other.gameObject();

    if (volume.CompareTag("SideLimits") || volume.CompareTag("Water")) {
        // The last argument leaves out the slow motion if this kills.
        enemy.DamageEnemy(kLimitDamage, kWholeBodyDeath, false);
        // Side limits stop here and leave the object active; only water goes on to hide the body.
        if (!volume.CompareTag("Water")) return;
        // A shark's target stays active in the water. Its splash is tied to the pelvis, so the
        // other bones entering the water do not repeat the sound.
        if (!enemy.sharkTargetedThisEnemy)
            enemy.gameObject().SetActive(false);  // sinks out of sight
        else if (gameObject().name() == "pelvis" && SoundManager::instance)
            SoundManager::instance->PlayWaterSplashSound();
    } else if (volume.CompareTag("SharkModule")) {
        auto* shark = volume.GetComponent<SharkModuleCollision>();
        PropActivator* props = enemy.propActivator.get();
        // The shark is given the parent of the first prop holder; with no holder in slot 0 it is
        // not started.
        if (shark && props && !props->propRefs.empty() && props->propRefs[0])
            shark->ActivateSharkModule(props->propRefs[0]->parent());
    } else if (volume.CompareTag("FixedAnimationModules")) {
        HandToModule(other);
    }
}

// Relies on OnTriggerEnter having checked enemyController. A tagged volume without the module
// component does nothing.
void EnemyBodyCollision::HandToModule(engine::Collider& volume) {
    auto* module = volume.gameObject().GetComponent<FixedAnimationModuleCollision>();
    if (!module) return;
    EnemyController& enemy = *enemyController;
    using Type = FixedAnimationModuleCollision::ModuleType;
    switch (module->moduleType) {
        case Type::Toilet:
        case Type::FatMachine: {
            // Static, so that the reference below can bind to an empty list that outlives the call
            // when the enemy has no bone references.
            static const std::vector<engine::Ref<engine::Transform>> kNoBones;
            const auto& bones = enemy.enemyRealBoneRefs ? enemy.enemyRealBoneRefs->realBodyPuppetChildTrans : kNoBones;
            // Stays empty when there is no renderer or no material, and is passed on like that.
            engine::MaterialRef skin;
            if (enemy.skinMeshRenderer)
                if (engine::MaterialPtr current = enemy.skinMeshRenderer->sharedMaterial()) skin = current;
            bool taken = module->moduleType == Type::Toilet
                             ? module->ToiletCollision(bones, enemy.propActivator.get(), skin, &enemy)
                             : module->FlatMachineCollision(bones, enemy.propActivator.get(), skin, &enemy);
            // A set piece that is already used refuses the body, which stays in the fight.
            if (taken) enemy.gameObject().SetActive(false);
            break;
        }
        // TNT and the plant do not switch the enemy off here, unlike the two set pieces above.
        case Type::TNT:
            module->TNTCollision();
            break;
        case Type::MonsterPlant:
            module->MonsterPlantRangeCollision(&enemy);
            break;
    }
}

void EnemyBodyCollision::Fields(engine::FieldVisitor& v) {
    VISIT(v, selfRb);
    VISIT(v, enemyController);
}
