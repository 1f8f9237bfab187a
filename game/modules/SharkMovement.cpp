#include "game/modules/SharkMovement.h"

void SharkMovement::ActivateShark(engine::Transform* target) {
    if (isModlueActivated) return;
    isModlueActivated = true;
    enemyTarget = target;
}

void SharkMovement::Fields(engine::FieldVisitor& v) {
    VISIT(v, isModlueActivated);
    VISIT(v, enemyTarget);
}
