#include "game/modules/MonsterModuleHandler.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/enemies/EnemyController.h"

void MonsterModuleHandler::SetMonsterTarget(EnemyController* enemyController) {
    if (!plantIsEating) {
        plantIsEating = true;
        target = enemyController;
    }
    runtime().log().Info("Monster thas target");
}

void MonsterModuleHandler::Fields(engine::FieldVisitor& v) {
    VISIT(v, plantIsEating);
    VISIT(v, target);
}
