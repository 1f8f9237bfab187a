#pragma once
// Button: runs onClick when pressed and released on it while interactable.

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button final : public Selectable {
    COMPONENT(Button)
public:
    Event onClick;

    void OnPointerClick() override;
    // Clicks from code, as if the player had tapped it (ignored when not interactable).
    void Press() { OnPointerClick(); }

    void Fields(FieldVisitor& v) override;
    void Methods(MethodList& m) override;
};

}  // namespace engine
