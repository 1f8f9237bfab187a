#pragma once
// Selectable: what the pointer can press (Button, InputField, Dropdown). The interface system
// sends it the press and the click; it tints its target graphic while pressed or disabled.
// A click needs the press and the release on the same control.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Selectable : public Component {
public:
    enum class Transition { None = 0, ColorTint = 1 };
    friend constexpr EnumRange EnumRangeOf(Transition) { return {Transition::None, Transition::ColorTint}; }

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    Ref<Graphic> targetGraphic;  // defaults to a graphic on the same object
    Color normalColor = Color::White();
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
    float colorMultiplier = 1;

    // Its own flag and every canvas group above it allow interaction.
    bool IsInteractable() const;
    // Pressed now: the pointer went down on it, is still down and still over it.
    bool IsPressed() const;

    virtual void OnPointerDown() {}
    virtual void OnPointerClick() {}

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;
    void Fields(FieldVisitor& v) override;
};

}  // namespace engine
