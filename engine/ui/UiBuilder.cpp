/*
 * Assembles interface objects by creating a GameObject with a RectTransform and adding the
 * components that give it its role. Canvas makes a root object, while the other builders hang
 * their object under a parent through Child. Button and Input are stacked from Panel and Label, so
 * the background image sits on the control's own object and its text on a child that fills it.
 */
#include "engine/ui/UiBuilder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// The position goes in last, when the anchors, pivot and size it is given against are already
// stored.
GameObject& Child(GameObject& parent, const std::string& name, const UiBuilder::Rect& r) {
    GameObject& go = parent.scene().CreateGameObject(name, &parent.transform());
    auto& rt = go.AddComponent<RectTransform>();
    rt.anchorMin = r.anchorMin;
    rt.anchorMax = r.anchorMax;
    rt.pivot = r.pivot;
    rt.sizeDelta = r.size;
    rt.SetAnchoredPosition(r.position);
    return go;
}

}  // namespace

// Both anchors are the same point, so the size does not stretch with the parent. At({1, 1}, {120,
// 120}, {-80, -80}) puts the centre 80 units in from the top right corner, spanning 20 to 140
// units from each edge.
UiBuilder::Rect UiBuilder::At(Vector2 anchor, Vector2 size, Vector2 position) {
    Rect r;
    r.anchorMin = r.anchorMax = anchor;
    r.size = size;
    r.position = position;
    return r;
}

GameObject& UiBuilder::Canvas(Scene& scene, const std::string& name, int sortingOrder) {
    GameObject& go = scene.CreateGameObject(name);
    auto& rt = go.AddComponent<RectTransform>();
    // Only a starting size: UiSystem::Layout overwrites it with the screen size divided by the
    // scale.
    rt.sizeDelta = {1080, 1920};
    auto& canvas = go.AddComponent<engine::Canvas>();
    canvas.sortingOrder = sortingOrder;
    canvas.referenceResolution = {1080, 1920};
    canvas.matchWidthOrHeight = 0.5f;
    return go;
}

GameObject& UiBuilder::Panel(GameObject& parent, const std::string& name, Color color, const Rect& rect,
                             const std::string& sprite) {
    GameObject& go = Child(parent, name, rect);
    auto& image = go.AddComponent<Image>();
    image.color = color;
    image.sprite = sprite;
    if (!sprite.empty()) image.type = Image::Type::Sliced;
    return go;
}

Text& UiBuilder::Label(GameObject& parent, const std::string& name, const std::string& text, int fontSize,
                       const Rect& rect, Color color, TextAnchor alignment) {
    GameObject& go = Child(parent, name, rect);
    auto& t = go.AddComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    t.alignment = alignment;
    t.fontStyle = FontLibrary::Style::Bold;
    // Hit testing passes over the label, so a press on a button's text reaches the button's own
    // image.
    t.raycastTarget = false;
    return t;
}

engine::Button& UiBuilder::Button(GameObject& parent, const std::string& name, const std::string& label,
                                  const Rect& rect, std::function<void()> onClick, Color color,
                                  const std::string& sprite) {
    GameObject& go = Panel(parent, name, color, rect, sprite);
    auto& button = go.AddComponent<engine::Button>();
    // An empty std::function is not registered, since calling one would throw.
    if (onClick) button.onClick.AddListener(std::move(onClick));
    if (!label.empty()) {
        Text& t = Label(go, "Label", label, 44, Fill());
        t.resizeTextForBestFit = true;
        t.resizeTextMinSize = 20;
        t.resizeTextMaxSize = 44;
    }
    return button;
}

engine::InputField& UiBuilder::Input(GameObject& parent, const std::string& name, const Rect& rect) {
    GameObject& go = Panel(parent, name, Color::White(), rect, "roundedRect");
    auto& field = go.AddComponent<InputField>();
    Text& t = Label(go, "Text", "", 44, Fill(), Color(0, 0, 0, 1));
    field.textComponent = &t;
    return field;
}

// Looks at direct children only and takes the first with a Text, so a Text child ordered before
// the label would be returned instead.
Text* UiBuilder::LabelOf(engine::Button& button) {
    for (int i = 0; i < button.transform().childCount(); ++i)
        if (auto* t = button.transform().GetChild(i)->gameObject().GetComponent<Text>()) return t;
    return nullptr;
}

}  // namespace engine
