/*
 * Runs the plant's attack as two routines. SetMonsterTarget accepts one enemy and starts Eat,
 * which pulls the aim point to the pelvis, bites, and then fades the head rig. If the bite yields
 * a usable cut body, Eat also starts PinEatenHalf, which works in physics steps and outlives it.
 * The two share enemyFixedPoints, which Eat fills before the second routine starts.
 */
#include "game/modules/MonsterModuleHandler.h"

#include "engine/anim/ConstraintRig.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/CutEnemyBodyBonesRef.h"
#include "game/enemies/CutEnemyHandler.h"
#include "game/enemies/EnemyController.h"
#include "game/player/PlayerControls.h"
#include "game/player/PropActivator.h"
#include "game/presentation/SoundManager.h"

using engine::Vector3;

namespace {
constexpr float kReachEase = 0.2f;  // per frame
constexpr float kBiteReach = 1.5f;
constexpr int kBiteDamage = 200;
constexpr int kSpineCut = 1;
constexpr float kFadeDone = 0.1f;
constexpr float kPinEase = 0.5f;  // per physics step

// Trigger colliders no longer push against others, so the bodies held in the mouth do not collide
// with the plant.
void MakeTrigger(engine::Rigidbody& body) {
    for (auto* c : body.gameObject().GetComponents<engine::Collider>()) c->SetIsTrigger(true);
}
}  // namespace

void MonsterModuleHandler::SetMonsterTarget(EnemyController* enemyController) {
    if (!plantIsEating && enemyController && gameObject().activeInHierarchy()) {
        // Set before the routine starts, so further contacts of the same or another enemy cannot
        // start a second meal.
        plantIsEating = true;
        StartCoroutine(Eat(enemyController));
    }
    runtime().log().Info("Monster thas target");
}

engine::Routine MonsterModuleHandler::Eat(engine::Ref<EnemyController> enemy) {
    if (PlayerControls::instance) PlayerControls::instance->moduleTarget = cameraTarget;
    engine::Ref<engine::Transform> pelvis;
    // The pelvis is reached as the parent of the first prop attachment. Without it the reach and
    // bite are skipped, and only the head fade follows.
    if (enemy && enemy->propActivator && !enemy->propActivator->propRefs.empty() && enemy->propActivator->propRefs[0])
        pelvis = enemy->propActivator->propRefs[0]->parent();
    if (SoundManager::instance) SoundManager::instance->PlayMonsterPlantBiteSound();
    co_await engine::NextFrame();

    // Reach for the pelvis and bite.
    while (pelvis && targetTransform) {
        Vector3 at = targetTransform->position();
        // A fifth of the gap closes per frame. From 10 units away it goes 8, 6.4, 5.12 and so on,
        // and falls below the bite reach of 1.5 on the ninth step if the pelvis stays still.
        targetTransform->SetPosition(at + (pelvis->position() - at) * kReachEase);
        if (engine::Vec::Distance(targetTransform->position(), pelvis->position()) < kBiteReach) {
            if (enemy) enemy->DamageEnemy(kBiteDamage, kSpineCut, true);
            CutEnemyBodyBonesRef* eaten = nullptr;
            if (enemy && enemy->enemyCutHandler && enemy->enemyCutHandler->cutEnemyBodyBonesRefs.size() > kSpineCut)
                eaten = enemy->enemyCutHandler->cutEnemyBodyBonesRefs[kSpineCut].get();
            // Three bodies are needed because indexes 0 to 2 are read below: 1 and 0 are pinned, 2
            // only becomes a trigger.
            if (eaten && eaten->partOneRbs.size() >= 3) {
                // The order matters: body 1 is held at the first mouth point and body 0 at the
                // second.
                enemyFixedPoints = {eaten->partOneRbs[1], eaten->partOneRbs[0]};
                if (eaten->partOneRbs[2]) MakeTrigger(*eaten->partOneRbs[2]);
                StartCoroutine(PinEatenHalf(eaten));
            }
            co_await engine::NextFrame();
            break;
        }
        co_await engine::NextFrame();
    }

    // The head eases back to its own animation.
    while (headRig) {
        // The weight drops by one per second, so a fade from 1 takes about 0.9 s and stops near
        // 0.1 rather than at zero.
        headRig->SetWeight(headRig->weight - time().deltaTime());
        if (headRig->weight <= kFadeDone) break;
        co_await engine::NextFrame();
    }
    if (PlayerControls::instance) PlayerControls::instance->moduleTarget = nullptr;
}

engine::Routine MonsterModuleHandler::PinEatenHalf(engine::Ref<CutEnemyBodyBonesRef> eaten) {
    for (auto& body : enemyFixedPoints) {
        if (!body) continue;
        MakeTrigger(*body);
        body->SetUseGravity(false);
    }
    co_await engine::WaitForFixedUpdate();
    while (true) {
        // The eaten half stays in the mouth for the rest of the level: a cut body would
        // otherwise switch itself off after a while and leave the plant holding nothing.
        if (eaten && eaten->IsInvoking("DeactiveThisObject")) eaten->CancelInvoke("DeactiveThisObject");
        // The two lists are paired by index, and a body without a hold point is left alone.
        for (size_t i = 0; i < enemyFixedPoints.size() && i < targetTranforms.size(); ++i) {
            engine::Rigidbody* body = enemyFixedPoints[i].get();
            if (!body || !targetTranforms[i]) continue;
            Vector3 at = body->position();
            // Half of the remaining gap closes per physics step: 0.8 units becomes 0.4, then 0.2.
            // Clearing the velocity afterwards drops the speed the body had gathered since the
            // last step.
            body->MovePosition(at + (targetTranforms[i]->position() - at) * kPinEase);
            body->SetVelocity(Vector3(0.0f));
        }
        co_await engine::WaitForFixedUpdate();
    }
}

void MonsterModuleHandler::Fields(engine::FieldVisitor& v) {
    VISIT(v, targetTransform);
    VISIT(v, cameraTarget);
    VISIT(v, headRig);
    VISIT(v, targetTranforms);
    VISIT(v, enemyFixedPoints);
    VISIT(v, plantIsEating);
}
