/*
 * Passes the fallen enemy's bone on to the linked shark, or does nothing when none is linked.
 */
#include "game/modules/SharkModuleCollision.h"

#include "game/modules/SharkMovement.h"

void SharkModuleCollision::ActivateSharkModule(engine::Transform* target) {
    if (sharkMovement) sharkMovement->ActivateShark(target);
}

void SharkModuleCollision::Fields(engine::FieldVisitor& v) { VISIT(v, sharkMovement); }
