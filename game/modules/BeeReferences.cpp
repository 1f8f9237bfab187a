/*
 * Deals out landing spots at random and erases each entry as it is returned, so no entry is handed
 * out twice.
 */
#include "game/modules/BeeReferences.h"

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"

engine::Transform* BeeReferences::GetRandomBeeOnEnemy() {
    if (beeRefs.empty()) return nullptr;
    int index = runtime().random().Range(0, static_cast<int>(beeRefs.size()));
    engine::Transform* spot = beeRefs[index].get();
    beeRefs.erase(beeRefs.begin() + index);
    return spot;
}

void BeeReferences::Fields(engine::FieldVisitor& v) { VISIT(v, beeRefs); }
