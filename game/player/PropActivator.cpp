#include "game/player/PropActivator.h"

engine::MaterialRef PropActivator::GetEnemyDeadMaterial() const {
    if (deadMaterialIndex < 0 || deadMaterialIndex >= static_cast<int>(enemySkinDeadMaterials.size())) return {};
    return enemySkinDeadMaterials[deadMaterialIndex];
}

void PropActivator::Fields(engine::FieldVisitor& v) {
    VISIT(v, propRefs);
    VISIT(v, enemySkinDeadMaterials);
    VISIT(v, deadMaterialIndex);
}
