/*
 * Runs the toilet finish as two chained routines. SetAllCutBodyTrans claims the toilet by storing
 * the enemy, hands its look to the double and starts ToiletRoutine. That routine settles the pose,
 * splashes, kills the enemy and passes the double's root to FlushEnemy, whose own routine then
 * draws it through two way points on physics steps. The stored enemy and flushedEnemy act as
 * latches: neither is reset here, so both halves run once.
 */
#include "game/modules/ToiletEnemyHandler.h"

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/CutEnemyBodyBonesRef.h"
#include "game/enemies/EnemyController.h"
#include "game/modules/ModuleHandOver.h"
#include "game/player/PlayerControls.h"
#include "game/presentation/SoundManager.h"

namespace {
constexpr int kFinishDamage = 200;
constexpr int kWholeBodyDeath = 6;
constexpr float kSettleTime = 0.5f;
constexpr float kBlend = 0.1f;
constexpr float kBeforeSplash = 0.7f;
constexpr float kBeforeFlush = 1.0f;
constexpr int kFlushState = 2;
constexpr float kDrawStep = 0.01f;
constexpr float kFirstWayPointReach = 0.5f;
}  // namespace

bool ToiletEnemyHandler::SetAllCutBodyTrans(const std::vector<engine::Ref<engine::Transform>>& realBodyTrans,
                                            PropActivator* propActivator, const engine::MaterialRef& material,
                                            EnemyController* enemy) {
    if (enemy && enemy == enemyController.get()) return true;  // another bone of the same body
    // The toilet holds one body for the whole level; a later arrival stays in the fight.
    if (enemyController || !toiletEnmey) return false;
    if (Arrow) Arrow->SetActive(false);
    // The double is posed and given its props before it is shown, so it does not appear in an old
    // pose.
    ModuleHandOver::CopyPose(realBodyTrans, toiletEnmey->partOneChildTrans);
    ModuleHandOver::MoveProps(propActivator, toiletEnmey->partOneChildTrans);
    ModuleHandOver::DressAndShow(*toiletEnmey, material);
    enemyController = enemy;
    if (PlayerControls::instance) PlayerControls::instance->moduleTarget = cameraTarget;
    // The claim is already stored when the routine starts, and the routine reads enemyController
    // again about two seconds later for the kill.
    StartCoroutine(ToiletRoutine());
    return true;
}

engine::Routine ToiletEnemyHandler::ToiletRoutine() {
    if (Arrow) Arrow->SetActive(false);
    float countdown = kSettleTime;
    while (true) {
        // The blend comes before the time check, so it runs at least once even when a single long
        // frame uses up the whole half second.
        ModuleHandOver::BlendTowards(toiletEnmey->partOneChildTrans, startPos, localRotations, kBlend);
        countdown -= time().deltaTime();
        if (countdown <= 0) break;
        co_await engine::NextFrame();
    }
    // The animator stays off while the loop above writes the bones, otherwise two writers would
    // compete for the same pose.
    if (animator) animator->SetEnabled(true);
    co_await engine::WaitForSeconds(kBeforeSplash);

    if (animator) animator->SetInteger("Anim", kFlushState);
    if (SoundManager::instance) SoundManager::instance->PlayWaterSplashSound();
    if (flushWaterParticle) flushWaterParticle->SetActive(true);
    co_await engine::WaitForSeconds(kBeforeFlush);

    if (SoundManager::instance) SoundManager::instance->PlayToiletFlushSound();
    if (PlayerControls::instance) PlayerControls::instance->moduleTarget = nullptr;
    if (enemyController) enemyController->DamageEnemy(kFinishDamage, kWholeBodyDeath, false);
    // The flush takes the seated body down the bowl, all of it at once.
    if (toiletEnmey) FlushEnemy(&toiletEnmey->transform());
}

void ToiletEnemyHandler::FlushEnemy(engine::Transform* bone) {
    if (flushedEnemy || !bone) return;
    flushedEnemy = true;
    enemyBone = bone;
    // Kinematic, so gravity and contacts do not fight the positions that FlushRoutine sets.
    if (auto* body = bone->gameObject().GetComponent<engine::Rigidbody>()) body->SetIsKinematic(true);
    StartCoroutine(FlushRoutine());
}

engine::Routine ToiletEnemyHandler::FlushRoutine() {
    bool pastFirst = false;
    while (enemyBone) {
        co_await engine::WaitForFixedUpdate();
        engine::Transform* target = pastFirst ? targetTransform2.get() : targetTransform.get();
        // A missing way point makes the routine wait for the next physics step instead of ending
        // it.
        if (!target || !enemyBone) continue;
        engine::Vector3 at = enemyBone->position();
        // Each step covers one percent of the remaining gap, so the pull slows down near the
        // target. From 2 units away the first step moves 0.02, and the 0.5 reach is met after
        // about 138 steps. The second way point has no such test, so the pull goes on while the
        // bone exists.
        enemyBone->SetPosition(at + (target->position() - at) * kDrawStep);
        if (!pastFirst && engine::Vec::Distance(enemyBone->position(), target->position()) < kFirstWayPointReach)
            pastFirst = true;
    }
}

void ToiletEnemyHandler::Fields(engine::FieldVisitor& v) {
    VISIT(v, toiletEnmey);
    VISIT(v, animator);
    VISIT(v, startPos);
    VISIT(v, localRotations);
    VISIT(v, localEulerAngle);
    VISIT(v, cameraTarget);
    VISIT(v, flushWaterParticle);
    VISIT(v, Arrow);
    VISIT(v, enemyController);
    VISIT(v, targetTransform);
    VISIT(v, targetTransform2);
    VISIT(v, enemyBone);
    VISIT(v, flushedEnemy);
}
