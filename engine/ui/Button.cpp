/*
 * Pointer clicks and Press share one path, so a disabled or non-interactable button ignores both
 * alike.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::OnPointerClick() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    VISIT(v, onClick);
}

void Button::Methods(MethodList& m) { METHOD(m, Press); }

}  // namespace engine
