/*
 * Keeps a field's string and focus state, and shows both through other components. Typing and
 * erasing change the string and then report it through Changed, while activation and deactivation
 * keep the local focus flag in step with UiSystem. LateUpdate copies the string and caret into the
 * text component, so edits touch no visuals themselves.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

// UTF-8 continuation bytes (10xxxxxx) are skipped, so a two-byte "é" counts once.
size_t CountCharacters(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Removes the last UTF-8 character.
void PopCharacter(std::string& s) {
    while (!s.empty()) {
        const unsigned char c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((c & 0xC0) != 0x80) break;
    }
}

}  // namespace

void InputField::ActivateInputField() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    if (auto* ui = &runtime().system<UiSystem>(); ui->focusedInput() != this) ui->Focus(this);
    focused_ = true;
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before Focus and the event run, so a nested call returns at the guard and onEndEdit
    // fires once.
    focused_ = false;
    if (auto* ui = runtime().findSystem<UiSystem>(); ui && ui->focusedInput() == this) ui->Focus(nullptr);
    onEndEdit.Invoke(text);
}

void InputField::AppendText(std::string_view typed) {
    std::string add;
    for (char ch : typed) {
        const unsigned char c = static_cast<unsigned char>(ch);
        // Bytes from 0x80 up pass, which keeps multi-byte characters whole.
        if (c < 0x20 || c == 0x7F) continue;
        add += ch;
    }
    if (add.empty()) return;
    // Copies whole characters until the limit: with limit 5 and "abcd" present, typing "éx" keeps
    // "é" and drops "x".
    if (characterLimit > 0) {
        std::string kept;
        size_t count = CountCharacters(text);
        for (size_t i = 0; i < add.size();) {
            size_t len = 1;
            while (i + len < add.size() && (static_cast<unsigned char>(add[i + len]) & 0xC0) == 0x80) ++len;
            if (count >= static_cast<size_t>(characterLimit)) break;
            kept += add.substr(i, len);
            ++count;
            i += len;
        }
        add = kept;
        if (add.empty()) return;
    }
    text += add;
    Changed();
}

void InputField::Backspace() {
    if (text.empty()) return;
    PopCharacter(text);
    Changed();
}

void InputField::SetTextWithoutNotify(std::string value) { text = std::move(value); }

void InputField::Changed() { onValueChanged.Invoke(text); }

void InputField::OnPointerClick() { ActivateInputField(); }

void InputField::LateUpdate() {
    Selectable::LateUpdate();
    if (Text* t = textComponent.get()) {
        // Typed text is shown as typed, never as markup.
        t->supportRichText = false;
        std::string shown = text;
        const double now = runtime().time().unscaledTime();
        // At 0.85 the caret completes 0.85 blinks a second, visible for the first half of each,
        // about 0.59 s. A rate of zero or less keeps it steady.
        if (focused_ && (caretBlinkRate <= 0 || std::fmod(now * caretBlinkRate * 2, 2.0) < 1.0)) shown += "|";
        t->text = shown;
    }
    if (Graphic* p = placeholder.get()) p->SetEnabled(text.empty());
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    DeactivateInputField();
}

void InputField::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    VISIT(v, text);
    VISIT(v, textComponent);
    VISIT(v, placeholder);
    VISIT(v, characterLimit);
    VISIT(v, caretBlinkRate);
    VISIT(v, onValueChanged);
    VISIT(v, onEndEdit);
}

void InputField::Methods(MethodList& m) {
    METHOD(m, ActivateInputField);
    METHOD(m, DeactivateInputField);
}

}  // namespace engine
