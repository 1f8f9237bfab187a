#include "game/modules/BeeReferences.h"

void BeeReferences::Fields(engine::FieldVisitor& v) {
    VISIT(v, beeRefs);
}
