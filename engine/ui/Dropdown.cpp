/*
 * Keeps the chosen index, the caption and the open list in step. Changes to the choice or the
 * options made through its methods end in RefreshShownValue; opening and closing go through Show
 * and Hide, which set expanded_ and tell UiSystem which dropdown is open. Drawing and hit-testing
 * both take the list's geometry from ListRect, so they agree on where each row lies.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/UiSystem.h"

namespace engine {

int Dropdown::Clamp(int v) const {
    if (options.empty()) return 0;
    return std::clamp(v, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::SetValue(int v) {
    v = Clamp(v);
    const bool changed = v != value;
    value = v;
    RefreshShownValue();
    // Runs last, so a listener already sees the new value and caption. With three options,
    // SetValue(7) stores 2; calling it again fires nothing.
    if (changed) onValueChanged.Invoke(value);
}

void Dropdown::SetValueWithoutNotify(int v) {
    value = Clamp(v);
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& more) {
    options.insert(options.end(), more.begin(), more.end());
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    value = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    // value is a public field that may be set without clamping, so the index is clamped again
    // here.
    if (Text* t = captionText.get()) t->text = options.empty() ? std::string() : options[Clamp(value)];
}

void Dropdown::Show() {
    if (expanded_ || !isActiveAndEnabled() || !IsInteractable() || options.empty()) return;
    expanded_ = true;
    runtime().system<UiSystem>().OpenDropdown(this);
}

void Dropdown::Hide() {
    if (!expanded_) return;
    // Cleared before the system is told, so a nested Hide would return at once.
    expanded_ = false;
    // Another dropdown may have become the open one; its list must stay.
    if (auto* ui = runtime().findSystem<UiSystem>(); ui && ui->openDropdown() == this) ui->OpenDropdown(nullptr);
}

RectTransform::Rect Dropdown::ListRect() const {
    RectTransform::Rect r;
    if (auto* rt = gameObject().GetComponent<RectTransform>()) r = rt->rect();
    RectTransform::Rect list;
    list.min = {r.min.x, r.min.y - itemHeight * static_cast<float>(options.size())};
    list.max = {r.max.x, r.min.y};
    return list;
}

int Dropdown::OptionAt(Vector2 local) const {
    const RectTransform::Rect list = ListRect();
    if (!expanded_ || itemHeight <= 0 || !list.Contains(local)) return -1;
    // Rows count down from the top: with the list's top at -50 and itemHeight 80, y = -140 gives
    // 90 / 80, so row 1.
    const int i = static_cast<int>((list.max.y - local.y) / itemHeight);
    return std::clamp(i, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::PopulateList(UiMesh& mesh, const Graphic::DrawContext& ctx) {
    const RectTransform::Rect list = ListRect();
    const Text* caption = captionText.get();
    const float size = itemFontSize > 0 ? itemFontSize : caption ? caption->fontSize : 14;
    for (size_t i = 0; i < options.size(); ++i) {
        const float top = list.max.y - itemHeight * static_cast<float>(i);
        const Vector2 mn{list.min.x, top - itemHeight}, mx{list.max.x, top};
        mesh.AddRect(nullptr, mn, mx, static_cast<int>(i) == value ? selectedItemColor : itemColor);
        // Without fonts the rows still get their backgrounds.
        if (!ctx.fonts) continue;
        TextLayout::Settings s;
        s.fontSize = size;
        s.color = itemTextColor;
        s.alignment = TextAnchor::MiddleLeft;
        s.richText = false;
        s.wrap = false;
        const float pad = size * 0.5f;
        s.rectMin = {mn.x + pad, mn.y};
        s.rectMax = {mx.x - pad, mx.y};
        TextLayout layout;
        layout.Build(options[i], s, *ctx.fonts);
        Text::AddGlyphs(mesh, layout, ctx);
    }
}

void Dropdown::OnPointerClick() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    if (expanded_) Hide();
    else Show();
}

void Dropdown::Start() { RefreshShownValue(); }

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    // Hide makes no enabled check, so it still closes the list while the component is being
    // disabled.
    Hide();
}

void Dropdown::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    VISIT(v, options);
    VISIT(v, value);
    VISIT(v, captionText);
    VISIT(v, onValueChanged);
    VISIT(v, itemHeight);
    VISIT(v, itemFontSize);
    VISIT(v, itemColor);
    VISIT(v, itemTextColor);
    VISIT(v, selectedItemColor);
}

void Dropdown::Methods(MethodList& m) {
    METHOD(m, Show);
    METHOD(m, Hide);
    METHOD(m, SetValue);
}

}  // namespace engine
