#pragma once
// UiBuilder: small helpers for interface trees made in code (overlays and windows that are not
// scene files): a canvas, a panel, a label, a button. Rectangles are given as anchors, size and
// position, as in scene files.
//
//   GameObject& canvas = UiBuilder::Canvas(scene, "AdOverlay", 900);
//   GameObject& panel = UiBuilder::Panel(canvas, "Dim", {0, 0, 0, 0.8f});      // fills the parent
//   Text& title = UiBuilder::Label(panel, "Title", "SAMPLE AD", 64, UiBuilder::At({0.5f, 0.8f}, {900, 120}));
//   UiBuilder::Button(panel, "Close", "X", UiBuilder::At({1, 1}, {120, 120}, {-80, -80}), [] { ... });

#include <functional>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/MathTypes.h"
#include "engine/ui/TextLayout.h"

namespace engine {

class Button;
class GameObject;
class Image;
class InputField;
class Scene;
class Text;

class UiBuilder {
public:
    struct Rect {
        Vector2 anchorMin{0, 0}, anchorMax{1, 1};
        Vector2 size{0, 0};      // sizeDelta
        Vector2 position{0, 0};  // anchoredPosition
        Vector2 pivot{0.5f, 0.5f};
    };
    // A rectangle of a fixed size at one anchor point of the parent.
    static Rect At(Vector2 anchor, Vector2 size, Vector2 position = {0, 0});
    static Rect Fill() { return {}; }

    // A screen overlay canvas (1080x1920 reference, matched on height) drawn above lower orders.
    static GameObject& Canvas(Scene& scene, const std::string& name, int sortingOrder);
    // A rectangle of colour (or of a sprite) that blocks the pointer below it.
    static GameObject& Panel(GameObject& parent, const std::string& name, Color color, const Rect& rect = Fill(),
                             const std::string& sprite = "");
    static Text& Label(GameObject& parent, const std::string& name, const std::string& text, int fontSize,
                       const Rect& rect, Color color = Color::White(), TextAnchor alignment = TextAnchor::MiddleCenter);
    // A button with a centred label (empty label: none).
    static engine::Button& Button(GameObject& parent, const std::string& name, const std::string& label,
                                  const Rect& rect, std::function<void()> onClick,
                                  Color color = {0.18f, 0.55f, 0.95f, 1}, const std::string& sprite = "roundedRect");
    static engine::InputField& Input(GameObject& parent, const std::string& name, const Rect& rect);
    // The label a Button() made, or null.
    static Text* LabelOf(engine::Button& button);
};

}  // namespace engine
