// What the powers, the bees and a blast do to an enemy's body. Each reaction is called once
// per enemy an attack reaches; damage always goes through DamageEnemy.

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RagdollController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Haptics.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemyFaceManager.h"
#include "game/enemies/EnemySound.h"
#include "game/enemies/HealthBarHandler.h"
#include "game/enemies/RandomEmoji.h"
#include "game/modules/FireParticleHandler.h"
#include "game/player/PinRefs.h"
#include "game/presentation/SoundManager.h"

using engine::Vector3;

namespace {

constexpr int kRestingFace = 0;
constexpr int kStrainedFace = 1;
constexpr int kFirstHurtFace = 4;
// Added to the first hurt face it gives 7 as the upper bound of the draw. GetRandomNumber has to
// leave that bound out for the result to stay within the hurt faces 4 to 6.
constexpr int kHurtFaceCount = 3;
constexpr float kHurtFaceTime = 0.2f;
constexpr float kArmourBoardTime = 2;
constexpr float kStandUpDelay = 2;
constexpr float kShooterPushBack = 1;
constexpr int kNoBodyPart = 100;
constexpr int kIdleAnim = 0;

// Pins: every (startHealth / 40 + 1)-th pin knocks the enemy down.
constexpr int kPinHealthPerKnockDown = 40;
constexpr int kPinDamage = 20;
// CameraLine points towards the camera, so a negative force pushes away from it and a positive
// one, such as kTugToCamera, pulls closer.
constexpr float kPinPush = -300;  // away from the camera
constexpr int kKnuckleDamage = 20;
constexpr float kKnucklePushBack = 0.2f * -250;  // back from the camera...
constexpr float kKnuckleLift = 125;              // ...and up
constexpr int kScissorDamage = 30;
constexpr float kTugToCamera = 80;
constexpr int kKnifeDamage = 50;
constexpr float kKnifePush = -250;  // back from the camera and down
constexpr int kHammerDamage = 20;
constexpr float kHammerPushLower = 300;
constexpr float kHammerPushUpper = 200;

// Neck hold: limp, then struggling, 5 damage every 0.1 s; a kill bursts the head.
constexpr float kNeckLiftHeight = 3;
// The limp and struggling phases alternate for as long as the hold lasts, so a full cycle takes
// about three seconds.
constexpr float kNeckLimpTime = 1;
constexpr float kNeckStruggleTime = 2;
constexpr float kNeckDamageInterval = 0.1f;
constexpr int kNeckDamage = 5;
constexpr int kHeadBurst = 7;
// Both blends are fractions of the remaining way covered per frame, not per second. At 0.01 about
// 37% of the lift is still left after 100 frames; at 0.1 about 35% of the turn is left after 10.
constexpr float kNeckTurnBlend = 0.1f;
constexpr float kNeckLiftBlend = 0.01f;
constexpr float kStrugglePinWeight = 0.01f;

constexpr int kFirstBurnAnim = 21;
constexpr int kBurnAnimCount = 2;
constexpr float kBurnAnimTime = 1;
constexpr int kFlameCap = 25;

constexpr int kBeeBitesBeforeKnockDown = 3;

constexpr int kBlastDamage = 200;
constexpr int kWholeBodyDeath = 6;
constexpr float kBlastUpwardModifier = 5;

// Gives null both for an index outside the list and for an empty slot, so one test at the caller
// covers both. Part 100 (no body part) therefore falls through harmlessly in lists of six.
template <class T>
T* At(const std::vector<engine::Ref<T>>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[index].get();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shared steps

void EnemyController::AddForceToBone(float force, int limbNumber) {
    // The force is scaled by a unit vector, so its size does not depend on how far away the camera
    // is. When camera and body root coincide the vector is zero and no push results.
    if (engine::Rigidbody* bone = At(puppetBones, limbNumber))
        bone->AddForce(CameraLine() * force, engine::ForceMode::Impulse);
}

void EnemyController::InstantiateCutBoneBloodParticle(int boneNumber) {
    // The listed object serves as a template: the copy is switched on and keeps the same parent,
    // so it follows the body, unlike the copies SpawnDetachedCopy makes.
    engine::GameObject* blood = At(boneCutBloodParticles, boneNumber);
    if (!blood) return;
    engine::Transform& t = blood->transform();
    scene().Instantiate(*blood, t.position(), t.rotation(), t.parent()).SetActive(true);
}

// Has to run before a reaction plays sounds, pushes or damages, since the caller simply returns on
// true. Armour gives way only at the parts listed in selectBodyBoneForArmourEnemy: with {0} a hit
// on the head lands and one on part 3 is refused. An empty list refuses every part; other enemy
// kinds are never refused.
bool EnemyController::ArmourRefuses(int bodyPart) {
    if (enemyBehaviorType != EnemyBehaviorType::Armour) return false;
    for (int part : selectBodyBoneForArmourEnemy)
        if (part == bodyPart) return false;
    // A refused hit while the board shows does not restart its time.
    bool showing = armourCanvas && armourCanvas->activeSelf();
    // An inactive object cannot run routines, so the board is skipped then, but the hit is still
    // refused.
    if (!showing && gameObject().activeInHierarchy()) StartCoroutine(ArmourBoardRoutine());
    return true;
}

// The canvas's own active flag marks that the board is running; ArmourRefuses reads it, so the
// canvas has to stay on for the whole wait.
engine::Routine EnemyController::ArmourBoardRoutine() {
    if (armourCanvas) armourCanvas->SetActive(true);
    if (randomEmoji) randomEmoji->SetRandomEmoji();
    if (enemySound) enemySound->PlayLaughSounds();
    co_await engine::WaitForSeconds(kArmourBoardTime);
    if (armourCanvas) armourCanvas->SetActive(false);
}

// Checks the kind itself, so reactions can call it for any enemy.
void EnemyController::ShooterPushBack() {
    if (enemyBehaviorType == EnemyBehaviorType::Shooter) DecreaseShootSlider(kShooterPushBack);
}

// Pass false when the caller times the return to rest itself, as ActivePin does, or wants the hurt
// face to stay, as after a knuckle or hammer hit.
void EnemyController::ShowHurtFace(bool backToRest) {
    ChangeEnemyFaceExperssion(GetRandomNumber(kFirstHurtFace, kFirstHurtFace + kHurtFaceCount));
    // A cut kill has switched the enemy off; its routines could not run and its face is final.
    if (backToRest && gameObject().activeInHierarchy())
        StartCoroutine(ChangeEnemyFaceExperssionAfterDelay(kRestingFace, kHurtFaceTime));
}

// The index refers to spineRbsForKnucklesAttack, not to the body part numbers used with
// puppetBones. A missing entry is skipped, so an enemy with a single spine body just gets one
// push.
void EnemyController::PushSpine(size_t index, const Vector3& impulse) {
    if (index < spineRbsForKnucklesAttack.size() && spineRbsForKnucklesAttack[index])
        spineRbsForKnucklesAttack[index]->AddForce(impulse, engine::ForceMode::Impulse);
}

// The copy starts at the original's place but is taken off its parent, so it neither follows the
// body nor disappears when the enemy is switched off.
void EnemyController::SpawnDetachedCopy(const engine::Ref<engine::GameObject>& original) {
    if (!original) return;
    engine::Transform& t = original->transform();
    engine::GameObject& copy = scene().Instantiate(*original, t.position(), t.rotation(), t.parent());
    copy.transform().SetParent(nullptr, true);
    copy.SetActive(true);
}

// ---------------------------------------------------------------------------------------------
// Tap powers

void EnemyController::ActivePin(int limbNumber) {
    if (ArmourRefuses(limbNumber)) return;
    if (enemySound) enemySound->PlayPinStabHurtSound();
    ShooterPushBack();
    // Shown before the damage so that a face set by the death handling is not overwritten. The
    // return to rest is started further down, once the enemy is known to have survived.
    ShowHurtFace(false);
    if (PinRefs* pins = At(pinRefs, limbNumber)) pins->ActivePin();
    DamageEnemy(kPinDamage, kWholeBodyDeath);
    // A killing pin only adds the push: counting it or asking for a stand-up would treat a dead
    // enemy as knocked down.
    if (IsDead()) {
        AddForceToBone(kPinPush, limbNumber);
        return;
    }
    if (gameObject().activeInHierarchy())
        StartCoroutine(ChangeEnemyFaceExperssionAfterDelay(kRestingFace, kHurtFaceTime));

    ++pinHitCount;
    int startHealth = healthHandler ? healthHandler->startHealth : 0;
    // Integer division: with a startHealth of 100 the limit is 2, so the third pin knocks the
    // enemy down and the count starts again. Without a health handler the limit is 0 and each
    // survived pin does. A Shooter keeps counting but never falls.
    if (pinHitCount > startHealth / kPinHealthPerKnockDown && enemyBehaviorType != EnemyBehaviorType::Shooter) {
        pinHitCount = 0;
        MakeEnemyRagdoll();
        AddForceToBone(kPinPush, limbNumber);
        CallEnemyToStandUp(kStandUpDelay);
    }
}

void EnemyController::KnucklesAttack(int bodyPart) {
    if (ArmourRefuses(bodyPart)) return;
    if (KnuckleParticle) {
        engine::Transform& t = KnuckleParticle->transform();
        Vector3 at = t.position();
        // Only the height comes from the struck bone; x and z stay those of the particle object.
        if (engine::Rigidbody* bone = At(puppetBones, bodyPart)) at.y = bone->position().y;
        scene().Instantiate(*KnuckleParticle, at, t.rotation(), t.parent()).SetActive(true);
    }
    ShooterPushBack();
    DamageEnemy(kKnuckleDamage, kWholeBodyDeath);
    const bool shooter = enemyBehaviorType == EnemyBehaviorType::Shooter;
    if (!shooter) MakeEnemyRagdoll();
    // A Shooter takes the shove standing.
    Vector3 d = CameraLine();
    // The lift is fixed while the push back follows the camera line. For a line of (0, 0.6, 0.8)
    // the impulse is (0, 125, -40).
    Vector3 push{kKnucklePushBack * d.x, kKnuckleLift, kKnucklePushBack * d.z};
    PushSpine(0, push);
    PushSpine(1, push);
    if (!shooter) CallEnemyToStandUp(kStandUpDelay);
    // Set after the death handling: a knuckle kill ends on a hurt face.
    ShowHurtFace(false);
}

void EnemyController::ScissorAttack(int limbNumber) {
    if (ArmourRefuses(limbNumber)) return;
    ShooterPushBack();
    InstantiateCutBoneBloodParticle(limbNumber);
    if (enemySound) enemySound->PlayPinStabHurtSound();
    ShowHurtFace(true);
    AddForceToBone(kTugToCamera, limbNumber);
    // The part number doubles as the cut type, so a killing snip severs the part that was hit,
    // where a pin or knuckle kill passes 6 and leaves the body whole. It comes last because a cut
    // kill switches the enemy off, and the hurt face routine needs it active to start.
    DamageEnemy(kScissorDamage, limbNumber);
}

// ---------------------------------------------------------------------------------------------
// Swipe powers

engine::Routine EnemyController::KnifeAttack(int bodyPartNumber) {
    // The caller owns this routine; the enemy could be gone when it resumes.
    engine::Ref<EnemyController> self(this);
    if (ArmourRefuses(bodyPartNumber)) co_return;

    // The draw is 0 or 1, so about half the stabs knock a non-Shooter down. Those take a frame
    // longer, because the wait sits inside this branch; the others run straight through to the
    // damage.
    if (GetRandomNumber(0, 2) == 1 && enemyBehaviorType != EnemyBehaviorType::Shooter) {
        MakeEnemyRagdoll();
        co_await engine::NextFrame();
        if (!self) co_return;
        Vector3 d = CameraLine();
        // The downward part is always the full 250, whatever the camera's height; only x and z
        // follow the camera line.
        Vector3 push{kKnifePush * d.x, kKnifePush, kKnifePush * d.z};
        PushSpine(0, push);
        PushSpine(1, push);
        CallEnemyToStandUp(kStandUpDelay);
    }
    ShooterPushBack();
    if (SoundManager::instance) SoundManager::instance->PlayPinStabHurtSound();
    ShowHurtFace(true);
    SpawnDetachedCopy(knifeAttackParticle);
    InstantiateCutBoneBloodParticle(bodyPartNumber);
    AddForceToBone(kTugToCamera, bodyPartNumber);
    DamageEnemy(kKnifeDamage, bodyPartNumber);
}

engine::Routine EnemyController::HammerAttack(Vector3 direction, int bodyPartNumber) {
    engine::Ref<EnemyController> self(this);
    // No armour gate and no shooter push-back: the hammer hits every kind anywhere.
    SpawnDetachedCopy(hammerParticleEffect);
    if (SoundManager::instance) SoundManager::instance->PlayHammerSound();
    DamageEnemy(kHammerDamage, bodyPartNumber);
    MakeEnemyRagdoll();
    co_await engine::WaitForEndOfFrame();
    if (!self) co_return;
    // The direction is used as passed, so its length scales the impulse: a unit vector gives 300
    // on the first spine body and 200 on the second.
    PushSpine(0, direction * kHammerPushLower);
    PushSpine(1, direction * kHammerPushUpper);
    CallEnemyToStandUp(kStandUpDelay);
    ShowHurtFace(false);
    if (SoundManager::instance) SoundManager::instance->PlayPinStabHurtSound();
}

// ---------------------------------------------------------------------------------------------
// Hold powers

engine::Transform* EnemyController::HoldBodyPart(int partIndex) {
    engine::Transform* handle = At(holdPoints, partIndex);
    engine::Transform* bone = At(ragollBodyPartForHold, partIndex);
    // This also turns away negative indices, which the collider lookup below relies on, as it only
    // checks the upper end. Nothing has been changed yet, so a null result means the enemy was not
    // knocked down.
    if (!handle) return nullptr;

    MakeEnemyRagdoll();
    ChangeEnemyFaceExperssion(kStrainedFace);
    runtime().system<engine::Haptics>().Medium();
    // Moved onto the bone before it is switched on, so the drag starts from where the limb is now.
    if (bone) handle->SetPosition(bone->position());
    handle->gameObject().SetActive(true);
    // The held part passes through other bodies while it is dragged.
    if (partIndex < static_cast<int>(partCollidersForHoldControl.size()))
        for (auto& collider : partCollidersForHoldControl[partIndex].colliderRefs)
            if (collider) collider->SetIsTrigger(true);
    if (HoldHeadParticle) HoldHeadParticle->SetActive(true);
    return handle;
}

void EnemyController::StartHoldNeckAttack() {
    // Repeated calls during a hold change nothing, so they cannot restart the damage and struggle
    // timers.
    if ((neckHoldCoroutine && IsRunning(neckHoldCoroutine)) || IsDead()) return;
    MakeEnemyRagdoll();
    if (gameObject().activeInHierarchy()) neckHoldCoroutine = StartCoroutine(NeckHoldRoutine());
}

engine::Routine EnemyController::NeckHoldRoutine() {
    engine::Transform* camera = MainCameraTransform();
    Vector3 neckHoldPos{0, 0, 0};
    if (chestHoldPoint) {
        engine::Transform& handle = *chestHoldPoint;
        if (chestTrans) handle.SetPosition(chestTrans->position());
        // The handle is turned to the camera only to read off an angle. That rotation, less 90
        // degrees of yaw, is stored in chestStartRotation as the goal of the turn; the handle then
        // gets the chest's rotation back so that the blend begins from the current pose.
        if (camera) handle.LookAt(camera->position());
        Vector3 euler = engine::Quat::EulerAngles(handle.rotation());
        euler.y -= 90;
        chestStartRotation = engine::Quat::Euler(euler);
        if (chestTrans) handle.SetRotation(chestTrans->rotation());
        handle.gameObject().SetActive(true);
        Vector3 at = handle.position();
        // The lift goal is measured from yEnemyPos, not from the chest, so its height is the same
        // however low the body lay when grabbed.
        neckHoldPos = {at.x, yEnemyPos + kNeckLiftHeight, at.z};
    }
    float timeToPlayAnim = kNeckLimpTime;
    float animationPlayTime = kNeckStruggleTime;
    float damageTimer = kNeckDamageInterval;
    if (chokeRedEffect) chokeRedEffect->SetActive(true);
    if (enemySound) enemySound->PlayChokeSound();

    // Runs until death or a stand-up stops it.
    while (true) {
        co_await engine::NextFrame();
        if (chestHoldPoint) {
            engine::Transform& handle = *chestHoldPoint;
            handle.SetRotation(engine::Quat::Slerp(handle.rotation(), chestStartRotation, kNeckTurnBlend));
            handle.SetPosition(engine::Vec::Lerp(handle.position(), neckHoldPos, kNeckLiftBlend));
        }
        ChangeEnemyFaceExperssion(kStrainedFace);

        const float dt = time().deltaTime();
        damageTimer -= dt;
        if (damageTimer < 0) {
            // Reset to the full interval without carrying over the excess, so there is at most one
            // hit per frame. At 0.03 s per frame a hit lands every fourth frame, 0.12 s apart.
            damageTimer = kNeckDamageInterval;
            DamageEnemy(kNeckDamage, kHeadBurst);
            runtime().system<engine::Haptics>().Light();
            if (IsDead()) co_return;  // the death stopped this routine
        }

        timeToPlayAnim -= dt;
        // The timer stays below zero through the whole struggle, which keeps this branch running
        // each frame until going limp refills it.
        if (timeToPlayAnim < 0) {
            animationPlayTime -= dt;
            if (!IsRagdollAlive()) {
                // Struggle loosely against the hold.
                SetRagdollAlive(true);
                if (enemyAnimator) enemyAnimator->SetEnabled(true);
                // Refilled here because the countdown above has already run this frame; the
                // struggle gets its full two seconds.
                animationPlayTime = kNeckStruggleTime;
                if (ragdollController) ragdollController->SetPinWeight(kStrugglePinWeight);
            } else if (animationPlayTime < 0) {
                SetRagdollAlive(false);
                if (enemyAnimator) enemyAnimator->SetEnabled(false);
                // The loose pin weight belongs to the struggle alone, so full weight returns as
                // the body goes limp.
                if (ragdollController) ragdollController->SetPinWeight(1);
                timeToPlayAnim = kNeckLimpTime;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Fire

void EnemyController::BurnBodyPart(int partNumber) {
    canShootTimerActivate = false;
    animationChangeTimer -= time().deltaTime();
    // The timer starts at 0, so the first burning frame picks an animation. After that the choice
    // holds for a second of burning instead of flickering every frame.
    if (animationChangeTimer <= 0) {
        burnAnimation = GetRandomNumber(kFirstBurnAnim, kFirstBurnAnim + kBurnAnimCount);
        animationChangeTimer = kBurnAnimTime;
    }
    canEnemyAnimate = false;
    ChangeEnemyFaceExperssion(kStrainedFace);
    SetAnimNumber(burnAnimation);
    if (!fireParticleHandler) return;
    FireParticleHandler& fire = *fireParticleHandler;
    // Has to be tested before the flag is set below: StartFire then runs when the flame first
    // reaches a part, and again after it has slid off the doll, but not on every frame of one
    // contact.
    if (partNumber != kNoBodyPart && !fire.enemyBoneSelected) fire.StartFire();
    // Off the doll (100), or a part the effect has no flames for, nothing is selected.
    if (partNumber < 0 || partNumber >= static_cast<int>(fire.particleRefs.size())) {
        fire.enemyBoneSelected = false;
        return;
    }
    fire.burnPart = partNumber;
    fire.particleCount = kFlameCap;
    fire.enemyBoneSelected = true;
}

// Ends what BurnBodyPart holds every frame. Only an enemy with zero speed is put back to idle
// here; for the others the animation number is left as it is.
void EnemyController::DeselectDuringBurn() {
    canEnemyAnimate = true;
    if (enemySpeed == 0) SetAnimNumber(kIdleAnim);
    ChangeEnemyFaceExperssion(kRestingFace);
}

// ---------------------------------------------------------------------------------------------
// Bees and blasts

void EnemyController::ActOnBeeBite() {
    ++beeBiteCount;
    // From the fourth sting on the enemy stays limp; nothing here asks it to stand up.
    if (beeBiteCount > kBeeBitesBeforeKnockDown) MakeEnemyRagdoll();
    ShowHurtFace(true);
}

engine::Routine EnemyController::ExplosionCollisionDeath(Vector3 explosionPos, float explosionRadius,
                                                         float explosionForce, engine::Ref<engine::Rigidbody> impactRb) {
    // The damage comes a frame before the force, so the blast acts on a body whose death has
    // already been handled. After the wait only the parameters are used, which is why no reference
    // to the enemy itself is kept, as the knife and hammer routines do.
    DamageEnemy(kBlastDamage, kWholeBodyDeath);
    co_await engine::NextFrame();
    if (impactRb)
        impactRb->AddExplosionForce(explosionForce, explosionPos, explosionRadius, kBlastUpwardModifier,
                                    engine::ForceMode::Impulse);
}
