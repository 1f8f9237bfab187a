#pragma once
// The "Enemy" prefab: one humanoid enemy with everything EnemyController and its companions
// reference. Layout of the generated tree:
//
//   Enemy                 EnemyController, PropActivator, HealthBarHandler, EnemySound + AudioSource,
//                         FireParticleHandler, BeeReferences (tag "Enemy")
//     Body                walking root (enemyRbTrans): kinematic rigid body
//       Model             Animator "EnemyHumanoid" over the animated skeleton (pelvis, spine_01...)
//       LookAt, ArmourBoard (RandomEmoji), ShootTimerBoard
//     Puppet              RagdollController + EnemyRealBoneRefs; the ragdoll bones in bone order,
//                         each with its attachment bone "Props_i", pins, flames, markers...
//     Skin                SkinnedMeshRenderer of the body (slots: 0 look, 1 skin, 2 shoes)
//     HoldPoints          grab handles per body part and the chest handle (switched off)
//     Templates           effect templates spawned as copies (switched off)
//     CutBodies           CutEnemyHandler; child n is cut body n (switched off)

#include "engine/core/GameObject.h"

class RigDescription;

class EnemyPrefab {
public:
    static void Build(engine::GameObject& root, const RigDescription& rig);

    // Which look (PropActivator.EnemyType) the freshly built enemy wears.
    static constexpr int kDefaultLook = 0;
    // Seconds the shooter waits before firing.
    static constexpr float kTimeToShoot = 5;
};
