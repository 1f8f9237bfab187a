#pragma once
// Every enemy carries one. It waits at its point until the wave starts it, then walks to the
// camera and ends the run once within reach, unless it is knocked down or killed first; a
// Shooter stands and fires when its timer fills. It also holds the damage interface every
// power and set piece uses: damage, death with its ragdoll or cut variant, knock-down and
// standing up again.
//
// Numbers other code relies on:
//   body part  0 Head, 1 Spine, 2 LeftArm, 3 RightArm, 4 LeftLeg, 5 RightLeg (100: none)
//   cut type   0-5 severed at that part, 6 whole-body limp death, 7 head burst
//   face       0 resting, 1 strained, 2 released, 3 dead, 4-6 hurt
//   AnimNumber 0 idle, 1 walk, 3 stumbling walk, 4 zombie walk, 11/12 attack, 21/22 burning,
//              51 shooter idle, 52 aiming, 53 firing, 100 getting up

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/MathTypes.h"

namespace engine {
class Animator;
class Collider;
class Image;
class ParticleSystem;
class RagdollController;
class Rigidbody;
class SkinnedMeshRenderer;
}  // namespace engine

class BeeReferences;
class CutEnemyHandler;
class EnemyFaceManager;
class EnemyRealBoneRefs;
class EnemySound;
class FireParticleHandler;
class HealthBarHandler;
class PinRefs;
class PropActivator;
class RandomEmoji;

class EnemyController : public engine::Component {
    COMPONENT(EnemyController)
public:
    enum class EnemyStat { Alive = 0, Dead = 1 };
    friend constexpr engine::EnumRange EnumRangeOf(EnemyStat) { return {EnemyStat::Alive, EnemyStat::Dead}; }
    enum class EnemyBehaviorType { Normal = 0, Giant = 1, Armour = 2, Shooter = 3, Zombie = 4 };
    friend constexpr engine::EnumRange EnumRangeOf(EnemyBehaviorType) { return {EnemyBehaviorType::Normal, EnemyBehaviorType::Zombie}; }
    enum class ShooterWeapon { Gun = 0 };
    friend constexpr engine::EnumRange EnumRangeOf(ShooterWeapon) { return {ShooterWeapon::Gun, ShooterWeapon::Gun}; }

    // The colliders of one body part; they turn into triggers while that part is held.
    struct BodyPartColliders {
        std::vector<engine::Ref<engine::Collider>> colliderRefs;
        void Fields(engine::FieldVisitor& v);
    };

    struct ShooterWeaponVariables {
        std::string weaponName;
        engine::Ref<engine::GameObject> weponObj;
        float timeToShoot = 5;
        int idleANimation = 51;
        int ShootAnimation = 53;
        void Fields(engine::FieldVisitor& v);
    };

    float enemySpeed = 1;
    float startMoveDelay = 1;
    EnemyStat enemyStat = EnemyStat::Alive;
    EnemyBehaviorType enemyBehaviorType = EnemyBehaviorType::Normal;
    engine::Ref<engine::GameObject> armourCanvas;
    engine::Ref<RandomEmoji> randomEmoji;
    engine::Ref<engine::RagdollController> ragdollController;
    engine::Ref<engine::Animator> enemyAnimator;
    engine::Ref<HealthBarHandler> healthHandler;
    engine::Ref<engine::SkinnedMeshRenderer> skinMeshRenderer;
    engine::Ref<engine::Transform> lookAtTrans;
    engine::Ref<CutEnemyHandler> enemyCutHandler;
    engine::Ref<engine::Transform> enemyRbTrans;
    bool canEnemyAnimate = true;
    std::vector<engine::Ref<engine::GameObject>> boneCutBloodParticles;
    bool canPlayStumbleWalk = false;
    engine::Ref<PropActivator> propActivator;
    std::vector<BodyPartColliders> partCollidersForHoldControl;
    std::vector<engine::Ref<engine::Transform>> holdPoints;
    std::vector<engine::Ref<engine::Transform>> ragollBodyPartForHold;
    engine::Ref<engine::GameObject> HoldHeadParticle;
    engine::Ref<engine::GameObject> chokeRedEffect;
    engine::Ref<engine::Transform> chestTrans;
    engine::Ref<engine::Transform> chestHoldPoint;
    engine::RoutineId neckHoldCoroutine;
    engine::Quaternion chestStartRotation{1, 0, 0, 0};
    engine::Ref<FireParticleHandler> fireParticleHandler;
    std::vector<engine::Ref<PinRefs>> pinRefs;
    std::vector<engine::Ref<engine::Rigidbody>> puppetBones;
    engine::Ref<engine::GameObject> KnuckleParticle;
    int pinHitCount = 0;
    std::vector<engine::Ref<engine::GameObject>> tapHitMarkForArmourEnemy;
    std::vector<engine::Ref<engine::GameObject>> hitMarkFormCanvas;
    std::vector<int> selectBodyBoneForArmourEnemy;
    std::vector<engine::Ref<engine::Rigidbody>> spineRbsForKnucklesAttack;
    float yEnemyPos = 0;
    engine::RoutineId standupCoroutine;
    engine::Ref<EnemyFaceManager> enemyFaceManager;
    engine::Ref<EnemyRealBoneRefs> enemyRealBoneRefs;
    engine::Ref<EnemySound> enemySound;
    engine::Ref<engine::GameObject> knifeAttackParticle;
    engine::Ref<engine::GameObject> hammerParticleEffect;
    bool isEnemyAttacking = false;
    int attackAnim = 11;
    engine::Ref<BeeReferences> beeReferences;
    bool sharkTargetedThisEnemy = false;
    engine::Ref<engine::GameObject> SoulParticle;
    ShooterWeapon weaponType = ShooterWeapon::Gun;
    std::vector<ShooterWeaponVariables> shooterWeaponVariables;
    engine::Ref<engine::Transform> shootTimerCanvasObj;
    engine::Ref<engine::Image> shootTimerSlider;
    engine::Ref<engine::ParticleSystem> gunShootMuzzleParticle;
    float animationChangeTimer = 0;
    int burnAnimation = 21;
    int beeBiteCount = 0;
    bool canShootTimerActivate = false;
    float shootTimer = 0;

    // Start and damage.
    void CallToMoveEnemy();
    void DamageEnemy(int damage, int enemyCutType, bool playSlowMotion = true);
    void KillEnemy(bool playSlowMotion = true);
    void ActiveEnemyRagdoll(int enemyCutType);
    void CutEnemy(int cutNumber);

    // Knock-down and standing up.
    void MakeEnemyRagdoll();
    void MakeEnemyRagdollDead();
    void CallEnemyToStandUp(float delay = 2.0f);
    bool CanEnemyIsHoldable() const { return true; }

    // Reactions to the powers, bees and blasts. Knife, hammer and blast are routines their
    // caller starts and owns.
    void ActivePin(int limbNumber);
    void KnucklesAttack(int bodyPart);
    void ScissorAttack(int limbNumber);
    engine::Routine KnifeAttack(int bodyPartNumber);
    engine::Routine HammerAttack(engine::Vector3 direction, int bodyPartNumber);
    // Knocks the enemy down and returns the grab handle of that part for the caller to drag.
    engine::Transform* HoldBodyPart(int partIndex);
    void StartHoldNeckAttack();
    void BurnBodyPart(int partNumber);  // every frame the fire is held; 100: no body part
    void DeselectDuringBurn();
    void ActOnBeeBite();
    engine::Routine ExplosionCollisionDeath(engine::Vector3 explosionPos, float explosionRadius,
                                            float explosionForce, engine::Ref<engine::Rigidbody> impactRb);

    // Shared by the reactions.
    void AddForceToBone(float force, int limbNumber);
    void InstantiateCutBoneBloodParticle(int boneNumber);
    void ChangeEnemyFaceExperssion(int value);
    engine::Routine ChangeEnemyFaceExperssionAfterDelay(int expressionValue, float delayTime);
    void ActivateEnemyOutline();
    void DeactivateEnemyOutline();
    engine::Transform* GetLookAtTransform() const { return lookAtTrans.get(); }

    // Shooter timer.
    void DecreaseShootSlider(float decreaseAmount);
    void ResetShootSlider();

    // Delayed calls.
    void AttackOnPalyer();
    void DeactiveThisObject();

    int GetRandomNumber(int min, int max);

    // Readings other code shares.
    bool IsDead() const { return enemyStat == EnemyStat::Dead; }
    bool IsRagdollAlive() const;  // standing: the ragdoll follows the animation
    // The unit vector from the body root to the main camera; zero when they coincide.
    engine::Vector3 CameraLine() const;

    void Start() override;
    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;

private:
    engine::Routine MoveEnemy();
    engine::Routine ShooterCoroutine();
    engine::Routine StandingUpAfterDelay(float delay);
    engine::Routine NeckHoldRoutine();
    engine::Routine ArmourBoardRoutine();

    // Steps the reactions share.
    bool ArmourRefuses(int bodyPart);  // true when the hit is refused (and the board shown)
    void ShooterPushBack();
    void ShowHurtFace(bool backToRest);
    void PushSpine(size_t index, const engine::Vector3& impulse);
    void SpawnDetachedCopy(const engine::Ref<engine::GameObject>& original);

    void SetAnimNumber(int value);
    void SetRagdollAlive(bool alive);
    void SetShootTimerBoard(bool on);
    bool ShootTimerBoardOn() const;
    void SetShootFill(float fill);
    float TimeToShoot() const;
    void SetHitMarks(bool on);
    void ShowHit(int damage, bool kill);
    engine::Transform* MainCameraTransform() const;
    void FaceFlat(engine::Transform& target);
};
