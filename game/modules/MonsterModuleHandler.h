#pragma once
// The man-eating plant. The first enemy whose body comes within its reach is eaten: the camera
// turns to the plant, the head's aim point reaches for the enemy's pelvis, the bite cuts the
// enemy in two (cut body 1) and two bodies of the eaten half stay stuck in the mouth for the
// rest of the level while the head eases back to its own animation. Once per level.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {
class ConstraintRig;
class Rigidbody;
}  // namespace engine

class CutEnemyBodyBonesRef;
class EnemyController;

class MonsterModuleHandler : public engine::Component {
    COMPONENT(MonsterModuleHandler)
public:
    engine::Ref<engine::Transform> targetTransform;  // the head rig's aim point
    engine::Ref<engine::Transform> cameraTarget;
    engine::Ref<engine::ConstraintRig> headRig;
    std::vector<engine::Ref<engine::Transform>> targetTranforms;  // two hold points in the mouth
    std::vector<engine::Ref<engine::Rigidbody>> enemyFixedPoints;
    bool plantIsEating = false;  // set by the first target, never cleared

    void SetMonsterTarget(EnemyController* enemyController);

    void Fields(engine::FieldVisitor& v) override;

private:
    engine::Routine Eat(engine::Ref<EnemyController> enemy);
    engine::Routine PinEatenHalf(engine::Ref<CutEnemyBodyBonesRef> eaten);
};
