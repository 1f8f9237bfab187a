// Sections: records; set-up and start; walking and the attack; shooter; damage and death; knock-
// down and standing up; shared by the reactions; helpers; reflection.

#include "game/enemies/EnemyController.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RagdollController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Haptics.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Image.h"
#include "game/enemies/CutEnemyHandler.h"
#include "game/enemies/EnemyFaceManager.h"
#include "game/enemies/EnemyRealBoneRefs.h"
#include "game/enemies/EnemySound.h"
#include "game/enemies/HitFlash.h"
#include "game/enemies/EnemyWaveController.h"
#include "game/enemies/HealthBarHandler.h"
#include "game/enemies/HitMarkConstraint.h"
#include "game/enemies/RandomEmoji.h"
#include "game/flow/GameManager.h"
#include "game/modules/BeeReferences.h"
#include "game/modules/FireParticleHandler.h"
#include "game/player/PinRefs.h"
#include "game/player/PropActivator.h"
#include "game/presentation/SlowMotionManager.h"
#include "game/presentation/CameraShake.h"
#include "game/presentation/SoundManager.h"
#include "game/presentation/UIManager.h"

using engine::Vector3;

namespace {
// Measured on the ground plane in MoveEnemy: beyond 5 the enemy walks, at 5 or less it attacks.
constexpr float kAttackReach = 5;
constexpr float kAttackCheckDelay = 1;
constexpr float kGetUpTime = 1.5f;
constexpr float kDeadBodyLifetime = 15;
constexpr float kShotDelay = 0.2f;
// These values go into the animator's AnimNumber parameter, so they must match the transitions set
// up in the animator.
constexpr int kWalkAnim = 1;
constexpr int kStumbleWalkAnim = 3;
constexpr int kZombieWalkAnim = 4;
constexpr int kShooterIdleAnim = 51;
constexpr int kShooterAimAnim = 52;
constexpr int kShooterFireAnim = 53;
constexpr int kGetUpAnim = 100;
constexpr int kRestingFace = 0;
constexpr int kDeadFace = 3;
constexpr float kZombieScale = 1.3f;
// Damage from one blow that the player should feel (a flash and a shake); ticks are smaller.
constexpr int kFeltDamage = 10;
const engine::Color kOutlineOn{1, 0.92156863f, 0.015686275f, 1};
const engine::Color kOutlineOff{0, 0, 0, 1};

// Attachment bones the death relies on.
constexpr size_t kSoulBone = 1;
// A slot in propRefs, which may be shorter; the code compares it with the size before using it.
constexpr size_t kRightHandBone = 7;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Records

void EnemyController::BodyPartColliders::Fields(engine::FieldVisitor& v) { VISIT(v, colliderRefs); }

void EnemyController::ShooterWeaponVariables::Fields(engine::FieldVisitor& v) {
    VISIT(v, weaponName);
    VISIT(v, weponObj);
    VISIT(v, timeToShoot);
    VISIT(v, idleANimation);
    VISIT(v, ShootAnimation);
}

// ---------------------------------------------------------------------------------------------
// Set-up and start

void EnemyController::Start() {
    // A Giant is configured like any other kind but plays as a Normal enemy.
    if (enemyBehaviorType == EnemyBehaviorType::Giant) enemyBehaviorType = EnemyBehaviorType::Normal;
    // Read from the body's transform, because walking moves that one and not this object.
    if (enemyRbTrans) yEnemyPos = enemyRbTrans->position().y;

    // Any of these lookups may find nothing, so later code tests before use. The face manager has
    // to be found before the resting face is set below, or that call would do nothing.
    enemyFaceManager = gameObject().GetComponentInChildren<EnemyFaceManager>();
    fireParticleHandler = gameObject().GetComponent<FireParticleHandler>();
    beeReferences = gameObject().GetComponent<BeeReferences>();
    propActivator = gameObject().GetComponent<PropActivator>();
    // The bone references sit on the ragdoll controller's object, not on this one.
    if (ragdollController) enemyRealBoneRefs = ragdollController->gameObject().GetComponent<EnemyRealBoneRefs>();
    ChangeEnemyFaceExperssion(kRestingFace);

    hitMarkFormCanvas.clear();
    // The upper bound is exclusive, as the index pick below also relies on, so this gives 11 or
    // 12.
    attackAnim = GetRandomNumber(11, 13);

    if (enemyBehaviorType == EnemyBehaviorType::Armour) {
        std::vector<int> candidates{0, 1, 2, 3, 4, 5};
        for (int pick = 0; pick < 2; ++pick) {
            // Erasing each pick keeps the two parts different. If the first index is 2, part 2 is
            // taken and 0, 1, 3, 4, 5 remain; a second index of 2 then takes part 3.
            int index = GetRandomNumber(0, static_cast<int>(candidates.size()));
            selectBodyBoneForArmourEnemy.push_back(candidates[index]);
            candidates.erase(candidates.begin() + index);
        }
        for (int part : selectBodyBoneForArmourEnemy) {
            engine::GameObject* mark = UIManager::instance ? UIManager::instance->InstantiateHitMark() : nullptr;
            // The screen mark and the marker on the body are independent: either may be missing,
            // and the other is still set up.
            engine::GameObject* marker =
                part < static_cast<int>(tapHitMarkForArmourEnemy.size()) ? tapHitMarkForArmourEnemy[part].get() : nullptr;
            if (mark) {
                // Kept in the list so that SetHitMarks can show the marks when the enemy sets off
                // and hide them when it dies.
                hitMarkFormCanvas.emplace_back(mark);
                if (auto* constraint = mark->GetComponent<HitMarkConstraint>(); constraint && marker)
                    constraint->targetObject = &marker->transform();
            }
            if (marker) marker->SetActive(true);
        }
    }

    if (enemyBehaviorType == EnemyBehaviorType::Zombie)
        transform().SetLocalScale({kZombieScale, kZombieScale, kZombieScale});

    if (enemyBehaviorType == EnemyBehaviorType::Shooter) {
        // A negative value turns into a huge one in this cast and fails the size test as well.
        size_t weapon = static_cast<size_t>(weaponType);
        if (weapon < shooterWeaponVariables.size() && shooterWeaponVariables[weapon].weponObj)
            shooterWeaponVariables[weapon].weponObj->SetActive(true);
        SetAnimNumber(kShooterIdleAnim);
    }
}

void EnemyController::CallToMoveEnemy() {
    SetHitMarks(true);
    // Routines belong to an active object; a wave may list an enemy that is already gone.
    if (!gameObject().activeInHierarchy()) return;
    // A shooter gets the aiming routine instead of the walking one. Both idle while the enemy is
    // limp and carry on by themselves once the ragdoll is alive again, so standing up does not
    // start them anew.
    if (enemyBehaviorType == EnemyBehaviorType::Shooter)
        StartCoroutine(ShooterCoroutine());
    else
        StartCoroutine(MoveEnemy());
}

// ---------------------------------------------------------------------------------------------
// Walking and the attack

engine::Routine EnemyController::MoveEnemy() {
    co_await engine::WaitForSeconds(startMoveDelay);
    // Chosen once for the whole routine; the behaviour type is settled in Start.
    const int walkAnim = enemyBehaviorType == EnemyBehaviorType::Zombie ? kZombieWalkAnim : kWalkAnim;
    while (true) {
        // Works in step with physics, because the body is moved through its rigidbody.
        co_await engine::WaitForFixedUpdate();
        if (!IsRagdollAlive() || IsDead()) {
            // Clearing the flag also disarms an attack check that is still waiting, since
            // AttackOnPalyer tests it.
            isEnemyAttacking = false;
            continue;
        }
        engine::Transform* target = MainCameraTransform();
        if (!target || !enemyRbTrans) continue;
        engine::Rigidbody* body = enemyRbTrans->gameObject().GetComponent<engine::Rigidbody>();

        Vector3 cameraPos = target->position();
        // The target is put at the enemy's own height, so it turns without tilting and the
        // distance is horizontal. With the camera at (0, 4, 0) and the enemy at (0, 1, 4.5) the
        // distance is 4.5, within reach, though the straight line is about 5.4.
        Vector3 flatTarget{cameraPos.x, enemyRbTrans->position().y, cameraPos.z};
        enemyRbTrans->LookAt(flatTarget);
        Vector3 bodyPos = body ? body->position() : enemyRbTrans->position();
        float distance = engine::Vec::Distance(bodyPos, flatTarget);

        if (distance > kAttackReach) {
            // The walk number is set only for an enemy with some speed that is not already
            // attacking. The stumble replaces the usual walk once StandingUpAfterDelay has allowed
            // it.
            if (canEnemyAnimate && enemySpeed > 0 && !isEnemyAttacking)
                SetAnimNumber(canPlayStumbleWalk ? kStumbleWalkAnim : walkAnim);
            // Burning or getting up, it stays where it is.
            if (!canEnemyAnimate) continue;
            // LookAt has just turned forward towards the camera. At speed 2 and a fixed step of
            // 0.02 this moves 0.04 units.
            Vector3 next = enemyRbTrans->position() +
                           enemyRbTrans->forward() * time().fixedDeltaTime() * enemySpeed;
            if (body)
                body->MovePosition(next);
            else
                enemyRbTrans->SetPosition(next);
        } else if (canEnemyAnimate) {
            // The attack ends the run only after a delay, which leaves the player a second to
            // knock the enemy down.
            isEnemyAttacking = true;
            Invoke("AttackOnPalyer", kAttackCheckDelay);
            SetAnimNumber(attackAnim);
        }
    }
}

void EnemyController::AttackOnPalyer() {
    // Everything is tested again because a second has passed: an enemy that has gone limp or died
    // by now does not end the run.
    if (isEnemyAttacking && IsRagdollAlive() && !IsDead() && GameManager::instance) GameManager::instance->GameOver();
}

// ---------------------------------------------------------------------------------------------
// Shooter

engine::Routine EnemyController::ShooterCoroutine() {
    SetAnimNumber(kShooterAimAnim);
    shootTimer = 0;
    SetShootFill(0);
    // The board is more than display: the timer counts only while it is on.
    SetShootTimerBoard(true);
    canShootTimerActivate = true;
    while (true) {
        co_await engine::NextFrame();
        bool running = GameManager::instance && GameManager::instance->gameState == GameManager::GameState::Running;
        // Frames in which the enemy is limp or the game is not running add no time, so the
        // countdown pauses and keeps its value.
        if (!IsRagdollAlive() || IsDead() || !running) continue;
        engine::Transform* target = MainCameraTransform();
        if (!target || !enemyRbTrans) continue;

        FaceFlat(*enemyRbTrans);
        // FaceFlat sets the rotation afresh each frame, so these added angles do not pile up.
        enemyRbTrans->SetLocalEulerAngles(enemyRbTrans->localEulerAngles() + Vector3{5, 40, 0});

        // Letting go of the finger re-arms a timer a burn had paused.
        if (runtime().input().GetMouseButtonUp(0) && !canShootTimerActivate && canEnemyAnimate) {
            canShootTimerActivate = true;
            SetShootTimerBoard(true);
        }

        // Two switches must both be on. A knock-down hides the board through MakeEnemyRagdoll, and
        // StandingUpAfterDelay shows it again; the flag pauses the count separately.
        if (canShootTimerActivate && ShootTimerBoardOn()) {
            shootTimer += time().deltaTime();
            // Tested before the fill is worked out. Past this point the total is larger than the
            // timer, so the division below cannot be by zero.
            if (shootTimer >= TimeToShoot()) {
                SetAnimNumber(kShooterFireAnim);
                FaceFlat(*enemyRbTrans);
                enemyRbTrans->SetLocalEulerAngles(enemyRbTrans->localEulerAngles() + Vector3{0, 40, 0});
                runtime().log().Info("Shoot . . .");
                if (gunShootMuzzleParticle) gunShootMuzzleParticle->Play();
                if (SoundManager::instance) SoundManager::instance->PlayGunShotSound();
                // Lets the shot be seen and heard before the run ends. The routine returns
                // afterwards, so a shooter fires once.
                co_await engine::WaitForSeconds(kShotDelay);
                if (GameManager::instance) GameManager::instance->GameOver();
                SetShootTimerBoard(false);
                co_return;
            }
            SetShootFill(shootTimer / TimeToShoot());
            if (shootTimerCanvasObj) FaceFlat(*shootTimerCanvasObj);
        }
    }
}

void EnemyController::DecreaseShootSlider(float decreaseAmount) {
    // With 3 of 4 seconds gone, taking off 1 leaves 2 and a half-full slider; taking off 5 stops
    // at 0.
    shootTimer = std::max(0.0f, shootTimer - decreaseAmount);
    float total = TimeToShoot();
    SetShootFill(total > 0 ? shootTimer / total : 0);
}

void EnemyController::ResetShootSlider() {
    shootTimer = 0;
    SetShootFill(0);
}

// weaponType is the index into shooterWeaponVariables, so the order of those records matters. A
// missing record gives 0, which callers that divide must rule out first.
float EnemyController::TimeToShoot() const {
    size_t weapon = static_cast<size_t>(weaponType);
    return weapon < shooterWeaponVariables.size() ? shooterWeaponVariables[weapon].timeToShoot : 0;
}

void EnemyController::SetShootTimerBoard(bool on) {
    if (shootTimerCanvasObj) shootTimerCanvasObj->gameObject().SetActive(on);
}

// No board reads as off, so a shooter without one never counts down.
bool EnemyController::ShootTimerBoardOn() const {
    return shootTimerCanvasObj && shootTimerCanvasObj->gameObject().activeSelf();
}

void EnemyController::SetShootFill(float fill) {
    if (shootTimerSlider) shootTimerSlider->fillAmount = fill;
}

// ---------------------------------------------------------------------------------------------
// Damage and death

void EnemyController::DamageEnemy(int damage, int enemyCutType, bool playSlowMotion) {
    // Later blows on a dead enemy stop here, so one death is handled once even when many bones
    // report damage.
    if (IsDead() || !healthHandler) return;
    HealthBarHandler& health = *healthHandler;
    if (health.healthStat != HealthBarHandler::HealthStat::Dead) {
        health.currentHealth -= damage;
        // At health 30 a blow of 10 leaves 20 and only shows the hit. At health 10 the same blow
        // reaches 0 and goes on to the death steps, as does any overshoot, which is clamped to 0.
        if (health.currentHealth > 0) {
            ShowHit(damage, false);
            return;
        }
        health.currentHealth = 0;
        health.healthStat = HealthBarHandler::HealthStat::Dead;
    }
    // The hold is stopped first so that it cannot go on steering a dead body. Clearing the handle
    // makes later tests see that no hold is running.
    if (neckHoldCoroutine) {
        StopCoroutine(neckHoldCoroutine);
        neckHoldCoroutine = {};
    }
    ShowHit(damage, true);
    // Cancels a pending stand-up before the body is handed over.
    MakeEnemyRagdoll();
    ActiveEnemyRagdoll(enemyCutType);
    // By now a cut has already switched this object off. KillEnemy still works, because it goes
    // through the managers and the scene and starts no routine here.
    KillEnemy(playSlowMotion);
    SetHitMarks(false);
}

// Damage of 9 passes unnoticed and 10 is felt. A killing blow is felt however small it is.
void EnemyController::ShowHit(int damage, bool kill) {
    // Burn and acid ticks are too small and too frequent to flash or shake for.
    if (damage < kFeltDamage && !kill) return;
    // Flash and shake are separate: an enemy without the flash component still shakes the camera.
    if (auto* flash = gameObject().GetComponent<HitFlash>()) flash->Flash();
    if (CameraShake* shake = CameraShake::instance.get()) {
        if (kill) shake->ShakeOnKill();
        else shake->ShakeOnHit();
    }
}

void EnemyController::KillEnemy(bool playSlowMotion) {
    // Tested before the state changes below, so the soul and the death sound are given once for
    // each enemy.
    if (!IsDead()) {
        if (GameManager::instance) GameManager::instance->UpdateSoulCount(1);
        // On the manager's source: a cut enemy's own object (and voice) switches off at once.
        if (SoundManager::instance) SoundManager::instance->PlayEnemyDieSound();
    }
    enemyStat = EnemyStat::Dead;

    if (SoulParticle && propActivator && kSoulBone < propActivator->propRefs.size() &&
        propActivator->propRefs[kSoulBone]) {
        // Created without a parent, so the effect goes on when the enemy is switched off.
        scene().Instantiate(*SoulParticle, propActivator->propRefs[kSoulBone]->position(),
                            SoulParticle->transform().rotation(), nullptr);
    }
    for (auto& handle : holdPoints)
        if (handle) handle->gameObject().SetActive(false);
    if (chestHoldPoint) chestHoldPoint->gameObject().SetActive(false);

    if (EnemyWaveController::instance) EnemyWaveController::instance->CallOnEnemyKill();
    if (playSlowMotion && SlowMotionManager::instance) SlowMotionManager::instance->StartSlowMotion();
}

// Types 0 to 5 swap the enemy for the cut body of that number, 6 leaves it whole and limp, and 7
// is the head burst. Any other value only changes the face and gives the haptic pulse.
void EnemyController::ActiveEnemyRagdoll(int enemyCutType) {
    static const std::vector<engine::Ref<engine::Transform>> kNoBones;
    const auto& realBones = enemyRealBoneRefs ? enemyRealBoneRefs->realBodyPuppetChildTrans : kNoBones;

    if (enemyCutType >= 0 && enemyCutType <= 5) {
        if (enemyCutHandler) {
            // The pose comes first: props are attached to the halves' nodes next, and posing those
            // nodes afterwards would drag the props along.
            enemyCutHandler->SetAllCutBodyTrans(realBones, enemyCutType);
            enemyCutHandler->ActiveRagdollProp(enemyCutType, propActivator.get());
        }
        // Must follow the hand-over, which detaches the cut body; before it, the cut body would
        // vanish with its parent. With no handler the enemy simply disappears.
        gameObject().SetActive(false);
    } else if (enemyCutType == 6) {
        if (skinMeshRenderer && propActivator) {
            engine::MaterialRef dead = propActivator->GetEnemyDeadMaterial();
            if (!dead.empty()) skinMeshRenderer->SetSharedMaterial(dead);
        }
        if (propActivator && kRightHandBone < propActivator->propRefs.size() &&
            propActivator->propRefs[kRightHandBone])
            propActivator->propRefs[kRightHandBone]->gameObject().SendMessage("ReleaseWeapon");
        SetRagdollAlive(false);
        // The whole body stays lying in the world for 15 seconds before it is switched off.
        Invoke("DeactiveThisObject", kDeadBodyLifetime);
    } else if (enemyCutType == 7) {
        // Type 7 uses cut body 6: the two numberings differ here because type 6 already stands for
        // the whole body.
        if (enemyCutHandler) enemyCutHandler->SetHoldNeckRagdollTrans(realBones, 6, propActivator.get());
        if (SoundManager::instance) SoundManager::instance->PlayHeadExplodeSound();
        gameObject().SetActive(false);
    }
    ChangeEnemyFaceExperssion(kDeadFace);
    runtime().system<engine::Haptics>().Medium();
}

// Kills outright without touching the health. The blood comes first because the next call switches
// this object off for cuts 0 to 5.
void EnemyController::CutEnemy(int cutNumber) {
    InstantiateCutBoneBloodParticle(cutNumber);
    ActiveEnemyRagdoll(cutNumber);
    KillEnemy(true);
}

void EnemyController::DeactiveThisObject() { gameObject().SetActive(false); }

// ---------------------------------------------------------------------------------------------
// Knock-down and standing up

void EnemyController::MakeEnemyRagdoll() {
    // Hiding the board stops the countdown, and the reset makes a shooter that was knocked down
    // aim again from zero.
    SetShootTimerBoard(false);
    ResetShootSlider();
    // A stand-up still waiting would otherwise set the ragdoll back to alive and cancel this
    // knock-down.
    if (standupCoroutine) {
        StopCoroutine(standupCoroutine);
        standupCoroutine = {};
    }
    SetRagdollAlive(false);
}

// Only makes the body limp; unlike MakeEnemyRagdoll it leaves a pending stand-up and the shoot
// timer running.
void EnemyController::MakeEnemyRagdollDead() { SetRagdollAlive(false); }

void EnemyController::CallEnemyToStandUp(float delay) {
    if (IsDead()) return;
    // A new call replaces the waiting one, so the delay counts from the latest call.
    if (standupCoroutine) {
        StopCoroutine(standupCoroutine);
        standupCoroutine = {};
    }
    if (neckHoldCoroutine) {
        StopCoroutine(neckHoldCoroutine);
        neckHoldCoroutine = {};
        if (chestHoldPoint) chestHoldPoint->gameObject().SetActive(false);
        // Released in a limp phase the hold had switched the animator off; an enemy standing
        // up on a frozen pose would glide to the camera without moving a limb.
        if (enemyAnimator) enemyAnimator->SetEnabled(true);
    }
    // An inactive object cannot run the routine; such an enemy stays as it is.
    if (gameObject().activeInHierarchy()) standupCoroutine = StartCoroutine(StandingUpAfterDelay(delay));
}

engine::Routine EnemyController::StandingUpAfterDelay(float delay) {
    if (EnemyWaveController::instance) EnemyWaveController::instance->CallOnEnemyKill();
    if (healthHandler) {
        float startHealth = static_cast<float>(healthHandler->startHealth);
        // Starting at 100, a current health of 50 gives 0.5 and turns on the stumbling walk, while
        // 51 gives 0.49 and does not. A start value of 0 counts as nothing lost.
        float lost = startHealth > 0 ? (startHealth - static_cast<float>(healthHandler->currentHealth)) / startHealth : 0;
        if (lost >= 0.5f) canPlayStumbleWalk = true;
    }
    if (HoldHeadParticle) HoldHeadParticle->SetActive(false);
    if (chokeRedEffect) chokeRedEffect->SetActive(false);
    if (ragdollController) ragdollController->SetPinWeight(1);
    // Holds MoveEnemy back from walking and attacking until the get-up time is over, although the
    // ragdoll is alive well before that.
    canEnemyAnimate = false;
    SetAnimNumber(kGetUpAnim);
    if (enemySound) enemySound->StopSound();
    // The parts are made solid again before the enemy gets up.
    for (auto& part : partCollidersForHoldControl)
        for (auto& collider : part.colliderRefs)
            if (collider) collider->SetIsTrigger(false);

    co_await engine::WaitForSeconds(delay);
    // An enemy killed while it lay there keeps its dead face and stays down.
    if (IsDead()) {
        // Each way out clears the handle, so that a later call does not try to stop a routine that
        // has ended.
        standupCoroutine = {};
        co_return;
    }
    SetRagdollAlive(true);
    ChangeEnemyFaceExperssion(kRestingFace);

    // The get-up animation has this long to play before walking or attacking is allowed again.
    co_await engine::WaitForSeconds(kGetUpTime);
    canEnemyAnimate = true;
    if (enemyBehaviorType == EnemyBehaviorType::Shooter) {
        // Showing the board lets the aiming routine count again from whatever the timer holds.
        SetShootTimerBoard(true);
        SetAnimNumber(kShooterAimAnim);
    }
    standupCoroutine = {};
}

// ---------------------------------------------------------------------------------------------
// Shared by the reactions

Vector3 EnemyController::CameraLine() const {
    engine::Transform* camera = MainCameraTransform();
    if (!camera || !enemyRbTrans) return {0, 0, 0};
    Vector3 line = camera->position() - enemyRbTrans->position();
    float length = engine::Vec::Magnitude(line);
    // A unit vector from the body to the camera, height included: (3, 0, 4) has length 5 and gives
    // (0.6, 0, 0.8). A line too short to divide by gives zero, the same result as a missing camera
    // or body.
    return length > 0.00001f ? line / length : Vector3{0, 0, 0};
}

void EnemyController::ChangeEnemyFaceExperssion(int value) {
    if (enemyFaceManager) enemyFaceManager->ToggleEnemyFace(value);
}

engine::Routine EnemyController::ChangeEnemyFaceExperssionAfterDelay(int expressionValue, float delayTime) {
    co_await engine::WaitForSeconds(delayTime);
    // Tested after the wait, so a face change ordered earlier cannot replace the dead face.
    if (!IsDead()) ChangeEnemyFaceExperssion(expressionValue);
}

void EnemyController::ActivateEnemyOutline() {
    if (!skinMeshRenderer) return;
    if (engine::MaterialPtr body = skinMeshRenderer->material()) {
        body->SetColor("_OutlineColor", kOutlineOn);
        body->SetFloat("_OutlineWidth", 3);
    }
}

void EnemyController::DeactivateEnemyOutline() {
    if (!skinMeshRenderer) return;
    if (engine::MaterialPtr body = skinMeshRenderer->material()) {
        // The outline goes back to black and one step thinner, from 3 to 2; its width does not
        // drop to zero.
        body->SetColor("_OutlineColor", kOutlineOff);
        body->SetFloat("_OutlineWidth", 2);
    }
}

// The result can be min but not max, which lets callers pass a list's size as max.
int EnemyController::GetRandomNumber(int min, int max) { return runtime().random().Range(min, max); }

// ---------------------------------------------------------------------------------------------
// Helpers

bool EnemyController::IsRagdollAlive() const {
    // An enemy without a ragdoll controller counts as not alive, so it neither walks, attacks nor
    // aims.
    return ragdollController && ragdollController->state() == engine::RagdollController::State::Alive;
}

void EnemyController::SetRagdollAlive(bool alive) {
    if (ragdollController)
        ragdollController->SetState(alive ? engine::RagdollController::State::Alive
                                          : engine::RagdollController::State::Dead);
}

void EnemyController::SetAnimNumber(int value) {
    if (enemyAnimator) enemyAnimator->SetInteger("AnimNumber", value);
}

// The marks are created through the UIManager and are switched on their own, so a death has to
// hide them explicitly.
void EnemyController::SetHitMarks(bool on) {
    for (auto& mark : hitMarkFormCanvas)
        if (mark) mark->SetActive(on);
}

// Looked up on each call, so a change of main camera is followed. Callers must handle null.
engine::Transform* EnemyController::MainCameraTransform() const {
    engine::Camera* camera = engine::Camera::main(runtime());
    return camera ? &camera->transform() : nullptr;
}

void EnemyController::FaceFlat(engine::Transform& t) {
    engine::Transform* camera = MainCameraTransform();
    if (!camera) return;
    Vector3 c = camera->position();
    // Looking at a point at its own height turns the transform without tilting it.
    t.LookAt({c.x, t.position().y, c.z});
}

// ---------------------------------------------------------------------------------------------
// Reflection

void EnemyController::Fields(engine::FieldVisitor& v) {
    // Running state such as shootTimer and isEnemyAttacking is visited along with the settings.
    // The two routine handles are left out.
    VISIT(v, enemySpeed);
    VISIT(v, startMoveDelay);
    VISIT(v, enemyStat);
    VISIT(v, enemyBehaviorType);
    VISIT(v, armourCanvas);
    VISIT(v, randomEmoji);
    VISIT(v, ragdollController);
    VISIT(v, enemyAnimator);
    VISIT(v, healthHandler);
    VISIT(v, skinMeshRenderer);
    VISIT(v, lookAtTrans);
    VISIT(v, enemyCutHandler);
    VISIT(v, enemyRbTrans);
    VISIT(v, canEnemyAnimate);
    VISIT(v, boneCutBloodParticles);
    VISIT(v, canPlayStumbleWalk);
    VISIT(v, propActivator);
    VISIT(v, partCollidersForHoldControl);
    VISIT(v, holdPoints);
    VISIT(v, ragollBodyPartForHold);
    VISIT(v, HoldHeadParticle);
    VISIT(v, chokeRedEffect);
    VISIT(v, chestTrans);
    VISIT(v, chestHoldPoint);
    VISIT(v, chestStartRotation);
    VISIT(v, fireParticleHandler);
    VISIT(v, pinRefs);
    VISIT(v, puppetBones);
    VISIT(v, KnuckleParticle);
    VISIT(v, pinHitCount);
    VISIT(v, tapHitMarkForArmourEnemy);
    VISIT(v, hitMarkFormCanvas);
    VISIT(v, selectBodyBoneForArmourEnemy);
    VISIT(v, spineRbsForKnucklesAttack);
    VISIT(v, yEnemyPos);
    VISIT(v, enemyFaceManager);
    VISIT(v, enemyRealBoneRefs);
    VISIT(v, enemySound);
    VISIT(v, knifeAttackParticle);
    VISIT(v, hammerParticleEffect);
    VISIT(v, isEnemyAttacking);
    VISIT(v, attackAnim);
    VISIT(v, beeReferences);
    VISIT(v, sharkTargetedThisEnemy);
    VISIT(v, SoulParticle);
    VISIT(v, weaponType);
    VISIT(v, shooterWeaponVariables);
    VISIT(v, shootTimerCanvasObj);
    VISIT(v, shootTimerSlider);
    VISIT(v, gunShootMuzzleParticle);
    VISIT(v, animationChangeTimer);
    VISIT(v, burnAnimation);
    VISIT(v, beeBiteCount);
    VISIT(v, canShootTimerActivate);
    VISIT(v, shootTimer);
}

void EnemyController::Methods(engine::MethodList& m) {
    METHOD(m, CallToMoveEnemy);
    METHOD(m, KillEnemy);
    METHOD(m, ActiveEnemyRagdoll);
    METHOD(m, CutEnemy);
    METHOD(m, MakeEnemyRagdoll);
    METHOD(m, MakeEnemyRagdollDead);
    METHOD(m, CallEnemyToStandUp);
    METHOD(m, InstantiateCutBoneBloodParticle);
    METHOD(m, ActivePin);
    METHOD(m, KnucklesAttack);
    METHOD(m, ScissorAttack);
    METHOD(m, StartHoldNeckAttack);
    METHOD(m, BurnBodyPart);
    METHOD(m, DeselectDuringBurn);
    METHOD(m, ActOnBeeBite);
    METHOD(m, ChangeEnemyFaceExperssion);
    METHOD(m, ActivateEnemyOutline);
    METHOD(m, DeactivateEnemyOutline);
    METHOD(m, DecreaseShootSlider);
    METHOD(m, ResetShootSlider);
    // This and DeactiveThisObject are called by name through Invoke, so a rename has to change the
    // strings there too.
    METHOD(m, AttackOnPalyer);
    METHOD(m, DeactiveThisObject);
}
