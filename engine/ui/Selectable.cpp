/*
 * Tints a control's graphic to match its state. LateUpdate works the tint out afresh on each run
 * from the transition mode, the interactable check and the press held by the UI system, so nothing
 * has to announce a change of state. OnDisable puts the tint back to white.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiSystem.h"

namespace engine {

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    // The walk starts at the control's own object, so a group placed there counts too.
    for (Transform* t = &transform(); t; t = t->parent()) {
        // Runs for every control each frame: most objects up the chain have no group, so ask
        // for one before listing them.
        if (!t->gameObject().GetComponent<CanvasGroup>()) continue;
        for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!g->interactable) return false;
            // Groups further up no longer matter, even if they forbid interaction.
            if (g->ignoreParentGroups) return true;
        }
    }
    return true;
}

bool Selectable::IsPressed() const {
    UiSystem* ui = runtime().findSystem<UiSystem>();
    return ui && ui->IsPressed(*this);
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
}

void Selectable::LateUpdate() {
    // The graphic may have been added after the control.
    if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
    Graphic* g = targetGraphic.get();
    if (!g) return;
    if (transition != Transition::ColorTint) {
        g->tint = Color::White();
        return;
    }
    // Disabled is tested first, so a control that is switched off while held shows disabledColor.
    const Color c = !IsInteractable() ? disabledColor : IsPressed() ? pressedColor : normalColor;
    g->tint = c * colorMultiplier;
}

void Selectable::OnDisable() {
    if (Graphic* g = targetGraphic.get()) g->tint = Color::White();
}

void Selectable::Fields(FieldVisitor& v) {
    VISIT(v, interactable);
    VISIT(v, transition);
    VISIT(v, targetGraphic);
    VISIT(v, normalColor);
    VISIT(v, pressedColor);
    VISIT(v, disabledColor);
    VISIT(v, colorMultiplier);
}

}  // namespace engine
