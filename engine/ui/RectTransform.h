#pragma once
// RectTransform: the rectangle of an interface element, next to its object's Transform.
// As in Unity, the anchors pick a point or a stretch of the parent's rectangle; sizeDelta is the
// size beyond the anchors' span; the pivot is the element's origin inside its own rectangle.
//
// anchoredPosition lives in the Transform: localPosition.xy is the pivot's place in the parent's
// coordinates, and anchoredPosition is that minus the anchors' reference point. Layout moves
// localPosition when the reference point moves (a new screen size, new anchors), so
// anchoredPosition stays put; whatever writes localPosition (tweens, animation, game code)
// moves anchoredPosition with it. World positions of overlay elements are screen pixels.

#include <array>

#include "engine/core/Component.h"
#include "engine/math/MathTypes.h"

namespace engine {

class RectTransform final : public Component {
    COMPONENT(RectTransform)
public:
    struct Rect {
        Vector2 min{0, 0}, max{0, 0};
        float width() const { return max.x - min.x; }
        float height() const { return max.y - min.y; }
        Vector2 size() const { return max - min; }
        Vector2 center() const { return (min + max) * 0.5f; }
        bool Contains(Vector2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    };

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};

    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 p);
    // Edges relative to the anchors (Unity's offsetMin / offsetMax).
    Vector2 offsetMin() const { return anchoredPosition() - sizeDelta * pivot; }
    Vector2 offsetMax() const { return anchoredPosition() + sizeDelta * (Vector2(1) - pivot); }
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    // Sets the size along an axis (0 x, 1 y) given the parent's rectangle of the last layout.
    void SetSizeWithCurrentAnchors(int axis, float size);
    // Anchors and offsets that fill the parent.
    void Stretch();

    // The rectangle in the element's own coordinates (pivot at 0). Frames nobody sees lay
    // nothing out, so reading it first brings the interface's layout up to date.
    const Rect& rect() const;
    // The same as the last layout left it, without asking for one (the layout pass itself).
    const Rect& lastLayoutRect() const { return rect_; }
    // Places this rectangle in the parent's rectangle (the parent's own coordinates).
    void ApplyLayout(const Rect& parentRect);
    // The corners in world space (screen pixels on overlay canvases): bottom left, top left,
    // top right, bottom right, as Unity orders them.
    std::array<Vector3, 4> GetWorldCorners() const;

    void Fields(FieldVisitor& v) override;

private:
    void EnsureLaidOut() const;
    Vector2 layoutOffset_{0, 0};  // the anchors' reference point at the last layout
    Vector2 parentSize_{0, 0};
    Rect rect_{{-50, -50}, {50, 50}};
};

}  // namespace engine
