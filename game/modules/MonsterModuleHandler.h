#pragma once
// The man-eating plant. For now it only remembers the first enemy that came within its reach;
// the bite and the pinned body come with the set-piece work.

#include "engine/core/Component.h"

class EnemyController;

class MonsterModuleHandler : public engine::Component {
    COMPONENT(MonsterModuleHandler)
public:
    bool plantIsEating = false;
    engine::Ref<EnemyController> target;

    void SetMonsterTarget(EnemyController* enemyController);

    void Fields(engine::FieldVisitor& v) override;
};
