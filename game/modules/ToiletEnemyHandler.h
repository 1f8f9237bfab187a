#pragma once
// The toilet set piece. It takes over an enemy whose body reached it: its body double gets the
// enemy's exact pose, props and skin while the live enemy is switched off; the double settles
// into the seated pose, the toilet's animator splashes and flushes, and the enemy is killed
// without slow motion. One use per level: a later arrival is refused and stays in the fight.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/MathTypes.h"
#include "engine/render/Material.h"

namespace engine {
class Animator;
}

class CutEnemyBodyBonesRef;
class EnemyController;
class PropActivator;

class ToiletEnemyHandler : public engine::Component {
    COMPONENT(ToiletEnemyHandler)
public:
    engine::Ref<CutEnemyBodyBonesRef> toiletEnmey;  // the body double; its bones in bone order
    engine::Ref<engine::Animator> animator;         // switched off until used; parameter "Anim"
    std::vector<engine::Vector3> startPos;          // seated local position per double bone
    std::vector<engine::Quaternion> localRotations; // seated local rotation per double bone
    std::vector<engine::Vector3> localEulerAngle;   // not used
    engine::Ref<engine::Transform> cameraTarget;
    engine::Ref<engine::GameObject> flushWaterParticle;
    engine::Ref<engine::GameObject> Arrow;
    engine::Ref<EnemyController> enemyController;  // the enemy being finished
    engine::Ref<engine::Transform> targetTransform;
    engine::Ref<engine::Transform> targetTransform2;
    engine::Ref<engine::Transform> enemyBone;
    bool flushedEnemy = false;

    // Starts the finish. False when the toilet is already taken (the caller keeps the enemy).
    bool SetAllCutBodyTrans(const std::vector<engine::Ref<engine::Transform>>& realBodyTrans,
                            PropActivator* propActivator, const engine::MaterialRef& material,
                            EnemyController* enemyController);
    // Draws one bone into the bowl, physics step by physics step; once per toilet.
    void FlushEnemy(engine::Transform* bone);

    void Fields(engine::FieldVisitor& v) override;

private:
    engine::Routine ToiletRoutine();
    engine::Routine FlushRoutine();
};
