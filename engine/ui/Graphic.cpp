/*
 * Visits color and raycastTarget only; tint stays a runtime value.
 */
#include "engine/ui/Graphic.h"

namespace engine {

void Graphic::Fields(FieldVisitor& v) {
    VISIT(v, color);
    VISIT(v, raycastTarget);
}

}  // namespace engine
