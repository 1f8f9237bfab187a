#pragma once
// One bee of a hive. It swarms out to a random spot near the hive, pauses, then homes in on
// its landing spot on the victim and stings; if the victim dies first it eases back home.

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/MathTypes.h"

class EnemyController;

class BeeMovement : public engine::Component {
    COMPONENT(BeeMovement)
public:
    engine::Ref<engine::Transform> targetTransform;  // the landing spot on the victim
    engine::Ref<EnemyController> enemyController;    // the victim

    void SetReferences(EnemyController* enemy, engine::Transform* targetPos);

    void Start() override;
    void Fields(engine::FieldVisitor& v) override;

private:
    engine::Routine Flight();
    void Face(const engine::Vector3& target);
    void Sting();
};
