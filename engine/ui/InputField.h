#pragma once
// InputField: a line of typed text. A tap focuses it; the window (or a test) types into the
// focused field through UiSystem::TypeText / Backspace / Submit, or straight through AppendText.
// onEndEdit fires with the text when the field loses focus (submit, or a tap elsewhere).

#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/ValueEvent.h"

namespace engine {

class InputField final : public Selectable {
    COMPONENT(InputField)
public:
    std::string text;
    Ref<Text> textComponent;   // shows the text
    Ref<Graphic> placeholder;  // shown while the text is empty
    int characterLimit = 0;    // 0: no limit (counted in characters, not bytes)
    float caretBlinkRate = 0.85f;
    ValueEvent<std::string> onValueChanged;
    ValueEvent<std::string> onEndEdit;

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();  // fires onEndEdit when it was focused
    // Appends typed text; control characters are dropped, the limit is kept.
    void AppendText(std::string_view typed);
    void Backspace();
    void SetTextWithoutNotify(std::string value);

    void OnPointerClick() override;
    void LateUpdate() override;
    void OnDisable() override;
    void Fields(FieldVisitor& v) override;
    void Methods(MethodList& m) override;

private:
    void Changed();
    bool focused_ = false;
};

}  // namespace engine
