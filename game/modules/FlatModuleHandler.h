#pragma once
// The crushing machine set piece. Like the toilet it takes an enemy over with a body double:
// the double gets the enemy's pose, props and skin, eases into the machine's rest pose, and
// the press clip swaps it for the flattened body (which carries copies of the same props);
// then the enemy is killed without slow motion. One use per level: a later arrival is refused.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/MathTypes.h"
#include "engine/render/Material.h"

namespace engine {
class Animation;
}

class CutEnemyBodyBonesRef;
class EnemyController;
class PropActivator;

class FlatModuleHandler : public engine::Component {
    COMPONENT(FlatModuleHandler)
public:
    engine::Ref<CutEnemyBodyBonesRef> nonFlatEnemy;  // the body double before the press
    engine::Ref<CutEnemyBodyBonesRef> flatEnemy;     // the flattened body the press reveals
    engine::Ref<engine::Animation> animation;        // the press (its default clip)
    std::vector<engine::Vector3> startPos;           // recorded at creation
    std::vector<engine::Quaternion> localRotations;  // recorded at creation
    engine::Ref<engine::Transform> cameraTarget;
    engine::Ref<engine::GameObject> Arrow;
    engine::Ref<EnemyController> enemyController;  // the enemy being finished

    // Starts the press. False when the machine is already taken (the caller keeps the enemy).
    bool SetAllCutBodyTrans(const std::vector<engine::Ref<engine::Transform>>& realBodyTrans,
                            PropActivator* propActivator, const engine::MaterialRef& material,
                            EnemyController* enemyController);

    void Awake() override;
    void Fields(engine::FieldVisitor& v) override;

private:
    engine::Routine PressRoutine();
};
