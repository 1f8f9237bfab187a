#pragma once
// UiSystem: runs the screen interface. Each drawn frame it lays out every shown canvas, hit-tests
// the primary pointer against raycast-target graphics topmost first and dispatches presses and
// clicks to controls (before Update, so handlers see this frame's tap), and fills the renderer's
// 2D overlay after LateUpdate. Hidden trees are laid out again only when their shape or place
// changed; a frame nobody sees lays out nothing unless the interface changed shape, and whoever
// reads a rectangle, a hit or a screen point then gets a fresh layout (EnsureLayout).
// The game still reads the raw pointer; IsPointerOverUi() tells it
// whether the interface is under the finger.
//
// Draw order (and the reverse, hit order): world-space canvases farthest first, then overlay
// canvases by sortingOrder; inside a canvas parents before children, siblings in order. Open
// screens (ScreenLayer) come after all of that, each taking the presses inside its rectangle.

#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "engine/render/Camera.h"
#include "engine/math/MathTypes.h"
#include "engine/render/Draw2D.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Camera;
class Canvas;
class Dropdown;
class GameObject;
class Graphic;
class InputField;
class ScreenLayer;
class ScrollRect;
class Selectable;
class SpriteLibrary;
class Transform;

class UiSystem final : public System {
public:
    explicit UiSystem(Runtime& runtime);
    ~UiSystem() override;

    FontLibrary& fonts() { return fonts_; }
    SpriteLibrary& sprites();

    // Canvases announce themselves when enabled.
    void RegisterCanvas(Canvas& canvas);
    // Screens announce themselves when they open; returns the opening's serial.
    uint64_t RegisterScreen(ScreenLayer& screen);

    // Lays out every active canvas for the current screen, hidden elements too.
    void LayoutNow();
    // LayoutNow() unless nothing can have changed since the last such layout.
    void EnsureLayout();
    void BuildDrawList(DrawList2D& out);

    // Graphics under a screen point (pixels, origin bottom left), topmost first.
    Graphic* Raycast(Vector2 screenPoint);
    std::vector<Graphic*> RaycastAll(Vector2 screenPoint);
    // Graphics drawn at a screen point, topmost first, whether they take touches or not (what the
    // player sees there); from the layout drawn last.
    std::vector<Graphic*> DrawnAt(Vector2 screenPoint);
    // Whether the pointer was over the interface at this frame's dispatch.
    bool IsPointerOverUi();
    bool IsPointerOverUi(Vector2 screenPoint);

    // Between screen pixels and an element's own coordinates; false when the element is not on
    // an active canvas (or behind the camera).
    bool ScreenPointToLocalPoint(const Transform& element, Vector2 screen, Vector2& local);
    bool LocalPointToScreenPoint(const Transform& element, Vector2 local, Vector2& screen);

    // Pointer state of the controls.
    bool IsPressed(const Selectable& s) const;
    InputField* focusedInput() const;
    void Focus(InputField* field);  // the previous field ends its edit
    // Keyboard input for the focused field (fed by the window).
    void TypeText(std::string_view text);
    void Backspace();
    void Submit();
    Dropdown* openDropdown() const;
    void OpenDropdown(Dropdown* dropdown);  // closes the one open before; null closes

    // Pixels the pointer must travel before a press becomes a drag of a scroll view.
    float dragThreshold = 10;
    bool isDragging() const { return dragging_; }

    void BeforeUpdate() override;

private:
    struct Item {
        Ref<Graphic> graphic;
        Matrix4 matrix{1};  // the graphic's coordinates -> canvas space (overlay: screen pixels)
        RectTransform::Rect rect;
        float alpha = 1;
        bool raycast = true;
        bool clipped = false;
        Vector4 clip{0, 0, 0, 0};  // x, y, width, height in pixels
        std::array<Vector2, 4> corners{};  // on screen: bottom left, bottom right, top right, top left
        bool visible = true;
        float pixelsPerUnit = 1;
    };
    struct CanvasFrame {
        Ref<Canvas> canvas;
        bool world = false;
        float distance = 0;
        int order = 0;
        size_t registration = 0;
        std::vector<Item> items;
        bool hasDropdown = false;
        Item dropdown;  // the open dropdown's list, drawn and hit first
        // An open screen's subtree: drawn after every canvas, ordered by screenKey (layer and
        // opening serial of each enclosing screen, outermost first).
        bool screen = false;
        std::vector<std::pair<int, uint64_t>> screenKey;
        const GameObject* screenRoot = nullptr;
        bool takesTouches = false;
        Item blocker;  // the screen's own rectangle
    };
    struct State {
        bool active = true;
        float alpha = 1;
        bool raycast = true;
        bool clipped = false;
        Vector4 clip{0, 0, 0, 0};
    };

    // Hit tests need only what is shown; a drawn frame adds the hidden trees whose shape or
    // place changed; LayoutNow() takes every hidden element too.
    enum class Scope { Shown, Drawn, All };
    void Layout(Scope scope);
    // Changes with the canvases, their shape and the screen: what a frame nobody sees watches.
    uint64_t ShapeSignature() const;
    void LayoutHidden(GameObject& go, const RectTransform::Rect& rect);
    void Visit(GameObject& go, const RectTransform::Rect& rect, const Matrix4& m, State st, CanvasFrame& f);
    Item MakeItem(const RectTransform::Rect& rect, const Matrix4& m, const State& st, const CanvasFrame& f) const;
    bool ToScreen(const CanvasFrame& f, const Vector3& canvasPoint, Vector2& screen) const;
    Selectable* HandlerFor(Graphic* g) const;
    ScrollRect* ScrollRectFor(Graphic* g) const;
    void Drag(Vector2 from, Vector2 to);
    int DropdownOptionAt(Vector2 screen, bool& overList);
    const CanvasFrame* FrameOf(const Transform& element) const;
    // Graphics under a point, topmost first; blocked is set when an open screen took the point.
    std::vector<Graphic*> HitAll(Vector2 screenPoint, bool& blocked) const;

    // The elements under a hidden object, flattened parents first, so keeping them laid out each
    // frame does not chase the whole tree through memory. Rebuilt when the scene's shape changes.
    struct HiddenNode {
        RectTransform* rect = nullptr;
        int parent = -1;  // index in the list; -1 is the hidden object itself
    };
    struct HiddenTree {
        Ref<GameObject> root;  // reads null once the object is gone (its address may be reused)
        uint64_t version = 0;
        std::vector<HiddenNode> nodes;
        bool laidOut = false;  // for laidOutFor, at this version
        RectTransform::Rect laidOutFor;
    };
    std::unordered_map<const GameObject*, HiddenTree> hidden_;
    std::vector<RectTransform::Rect> hiddenRects_;

    FontLibrary fonts_;
    std::vector<Ref<Canvas>> canvases_;
    std::vector<CanvasFrame> frame_;
    std::vector<CanvasFrame> screenFrames_;  // filled while laying out, then appended to frame_
    std::vector<Ref<ScreenLayer>> screens_;
    uint64_t screenSerial_ = 0;
    std::unordered_set<const GameObject*> hiddenByScreens_;
    Ref<Camera> camera_;  // the main camera at the last layout
    uint64_t overlayId_ = 0;
    Ref<Selectable> pressed_;
    bool pressedOver_ = false;
    Ref<InputField> focused_;
    Ref<Dropdown> dropdown_;
    bool pointerOverUi_ = false;
    bool pointerOverKnown_ = true;  // false: worked out when asked (the pointer rested)
    bool drawnLayout_ = false;  // frame_ is the layout drawn since the last dispatch
    Scope scope_ = Scope::All;  // of the layout under way
    bool inLayout_ = false;
    bool layoutCurrent_ = false;  // nothing skipped since the last full or drawn layout
    uint64_t shapeSignature_ = 0;
    Ref<ScrollRect> dragTarget_;
    bool dragging_ = false;
    Vector2 pressPosition_{0, 0}, lastPosition_{0, 0};
};

}  // namespace engine
