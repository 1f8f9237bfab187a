/*
 * Lists the group's four settings for a field visitor; no logic here.
 */
#include "engine/ui/CanvasGroup.h"

namespace engine {

void CanvasGroup::Fields(FieldVisitor& v) {
    VISIT(v, alpha);
    VISIT(v, interactable);
    VISIT(v, blocksRaycasts);
    VISIT(v, ignoreParentGroups);
}

}  // namespace engine
