/*
 * Moves a shark along a circle until ActivateShark gives it a target, then leaps at that target,
 * bites once and clings to it. Circle and Attack both write the shark's position, so the first is
 * stopped before the second starts. isModlueActivated lets only the first target through. The
 * attack ends without going back to circling.
 */
#include "game/modules/SharkMovement.h"

#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "game/enemies/EnemyBodyCollision.h"
#include "game/enemies/EnemyController.h"
#include "game/presentation/SoundManager.h"

using engine::Vector3;

namespace {
constexpr float kLeapEase = 0.12f;   // per frame
constexpr float kClingEase = 0.5f;   // per frame
constexpr float kBiteReach = 1;
constexpr float kLetGoDistance = 2;
constexpr int kBiteDamage = 200;
constexpr int kWholeBodyDeath = 6;
}  // namespace

engine::Transform* SharkMovement::Model() const { return transform().childCount() > 0 ? transform().GetChild(0) : nullptr; }

void SharkMovement::Start() {
    // Recorded before Circle turns the model by rotationOffset, because Attack puts this rotation
    // back for the leap.
    if (engine::Transform* model = Model()) startLocalRotation = model->localEulerAngles();
    // No circling starts if a target was already accepted before this ran.
    if (!isModlueActivated) StartCoroutine(Circle());
}

engine::Routine SharkMovement::Circle() {
    co_await engine::NextFrame();
    while (true) {
        if (engine::Transform* model = Model()) model->SetLocalEulerAngles(rotationOffset);
        // Taken every frame, so a moving pool takes its circle along.
        _centre = transform().parent() ? transform().parent()->position() : Vector3(0.0f);
        // The angle is in radians, so a RotateSpeed of 1 makes a full circle in about 6.28 s.
        _angle += RotateSpeed * time().deltaTime();
        // With Radius 5, angle 0 puts the shark 5 units along z from the centre, and a quarter
        // turn later it is 5 units along x.
        transform().SetPosition({_centre.x + Radius * std::sin(_angle), _centre.y, _centre.z + Radius * std::cos(_angle)});
        transform().LookAt(_centre);
        co_await engine::NextFrame();
    }
}

void SharkMovement::ActivateShark(engine::Transform* target) {
    if (isModlueActivated || !target) return;
    // This has to come before Attack is started, as it would stop that routine too.
    StopAllCoroutines();
    isModlueActivated = true;
    enemyTarget = target;
    StartCoroutine(Attack());
    runtime().log().Info("Target : " + target->gameObject().name());
}

engine::Routine SharkMovement::Attack() {
    if (SoundManager::instance) SoundManager::instance->PlayBiteSound();
    engine::Ref<EnemyController> enemy;
    // The enemy is found through the contact component on the target bone. Without it the shark
    // still leaps and shows blood, but deals no damage.
    if (auto* contact = enemyTarget->gameObject().GetComponent<EnemyBodyCollision>()) enemy = contact->enemyController;
    if (enemy) enemy->sharkTargetedThisEnemy = true;
    if (poolCollider) poolCollider->SetEnabled(false);
    if (engine::Transform* model = Model()) {
        if (auto* clip = model->gameObject().GetComponent<engine::Animation>()) clip->Play("JumpEat");
        model->SetLocalEulerAngles(startLocalRotation);
    }
    co_await engine::NextFrame();

    // The leap.
    while (enemyTarget) {
        Vector3 at = transform().position();
        // Each frame closes 12% of the gap. From 5 units away a still target comes within the bite
        // reach of 1 on the thirteenth step.
        transform().SetPosition(at + (enemyTarget->position() - at) * kLeapEase);
        transform().LookAt(enemyTarget->position());
        if (engine::Vec::Distance(transform().position(), enemyTarget->position()) < kBiteReach) {
            if (bloodParticle) bloodParticle->SetActive(true);
            if (enemy) enemy->DamageEnemy(kBiteDamage, kWholeBodyDeath, true);
            co_await engine::NextFrame();
            // Leaving the loop after the bite keeps the damage to a single hit.
            break;
        }
        co_await engine::NextFrame();
    }

    // Cling to the body until it is gone or out of reach.
    while (enemyTarget) {
        // The target is tested anew each frame because it can vanish between frames. The distance
        // is measured before the move: a gap of 1.6 is halved to 0.8, while 2.4 ends the hold.
        if (engine::Vec::Distance(transform().position(), enemyTarget->position()) > kLetGoDistance) break;
        if (enemy && !enemy->gameObject().activeInHierarchy()) break;
        Vector3 at = transform().position();
        transform().SetPosition(at + (enemyTarget->position() - at) * kClingEase);
        transform().LookAt(enemyTarget->position());
        co_await engine::NextFrame();
    }
}

void SharkMovement::Fields(engine::FieldVisitor& v) {
    VISIT(v, RotateSpeed);
    VISIT(v, Radius);
    VISIT(v, _angle);
    VISIT(v, isModlueActivated);
    VISIT(v, enemyTarget);
    VISIT(v, startLocalRotation);
    VISIT(v, rotationOffset);
    VISIT(v, poolCollider);
    VISIT(v, bloodParticle);
}
