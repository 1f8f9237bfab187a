// Sections: set-up and canvases; layout; hit testing; pointer dispatch; drawing.

#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScreenLayer.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Scale applies first, then rotation, then translation, so a child's matrix is its parent's matrix
// times this one.
Matrix4 Trs(const Transform& t) {
    return glm::translate(Matrix4(1), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
           glm::scale(Matrix4(1), t.localScale());
}

Vector3 Apply(const Matrix4& m, Vector3 p) { return Vector3(m * Vector4(p, 1)); }

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// Inside a convex quad whichever way it winds (edges included).
bool InQuad(Vector2 p, const std::array<Vector2, 4>& q) {
    // The sign of each cross product tells on which side of an edge the point lies; inside, no two
    // edges disagree. For the unit square, (2, 0.5) gives 0.5 on the bottom edge and -1 on the
    // right one, so it is outside. Values within 1e-4 of zero take no side, which lets points on
    // an edge count as inside.
    bool pos = false, neg = false;
    for (int i = 0; i < 4; ++i) {
        const float c = Cross(q[(i + 1) % 4] - q[i], p - q[i]);
        if (c > 1e-4f) pos = true;
        if (c < -1e-4f) neg = true;
    }
    return !(pos && neg);
}

// A clip is x, y, width, height, so z and w are sizes and not the far corner.
bool InClip(Vector2 p, const Vector4& c) { return p.x >= c.x && p.y >= c.y && p.x <= c.x + c.z && p.y <= c.y + c.w; }

// Rectangles that do not meet give a zero size and not a negative one: {0, 0, 10, 10} with {20, 0,
// 5, 5} gives {20, 0, 0, 5}. BuildDrawList skips items with such a clip.
Vector4 Intersect(const Vector4& a, const Vector4& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.z, b.x + b.z), y1 = std::min(a.y + a.w, b.y + b.w);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Type checks by name: dynamic_cast compares type names as strings, and this runs for every
// component of every element each frame.
// The object's own Transform is skipped without touching it (T is never Transform).
template <class T>
T* Find(const GameObject& go) {
    // The name must match exactly, so a subclass reporting another name is not found. Disabled
    // components are returned too; callers that care test enabled() themselves.
    const Component* own = &go.transform();
    for (const auto& c : go.components())
        if (c.get() != own && c->TypeName() == T::kTypeName) return static_cast<T*>(c.get());
    return nullptr;
}

// The common types are settled by name in both directions, and the rest pay for the dynamic_cast.
// A new Graphic subclass therefore works without being listed here, only more slowly.
Graphic* AsGraphic(Component* c) {
    const std::string_view n = c->TypeName();
    if (n == Image::kTypeName || n == Text::kTypeName || n == RawImage::kTypeName) return static_cast<Graphic*>(c);
    if (n == Transform::kTypeName || n == RectTransform::kTypeName || n == Button::kTypeName) return nullptr;
    return dynamic_cast<Graphic*>(c);
}

// The climb goes on to the top, so the outermost enabled canvas wins and a nested one is not a
// root. Null when no enabled canvas is at or above the transform.
Canvas* RootCanvasOf(const Transform& t) {
    Canvas* root = nullptr;
    for (const Transform* p = &t; p; p = p->parent())
        if (auto* c = p->gameObject().GetComponent<Canvas>(); c && c->enabled()) root = c;
    return root;
}

void Append(DrawList2D& out, const UiMesh::Part& part, const std::vector<Vertex2D>& verts, bool clip,
            const Vector4& clipRect) {
    if (verts.empty()) return;
    // Only the last batch may grow, because joining an earlier one would change the draw order.
    // Clip rectangles are compared only when clipping is on.
    bool merge = !out.batches.empty() && out.batches.back().texture == part.texture &&
                 out.batches.back().clip == clip && (!clip || out.batches.back().clipRect == clipRect);
    if (!merge) {
        DrawBatch2D b;
        b.texture = part.texture;
        b.clip = clip;
        b.clipRect = clipRect;
        out.batches.push_back(std::move(b));
    }
    auto& v = out.batches.back().vertices;
    v.insert(v.end(), verts.begin(), verts.end());
}

}  // namespace

UiSystem::UiSystem(Runtime& runtime) : System(runtime, SystemOrder::Ui), fonts_(&runtime.log()) {
    // The callback captures this, so the id is kept for the destructor to take the callback out
    // again.
    overlayId_ = runtime.system<RenderSystem>().AddOverlayProvider([this](DrawList2D& list) { BuildDrawList(list); });
}

UiSystem::~UiSystem() {
    // The lookup may give null, in which case there is no provider list left to clean up.
    if (auto* rs = runtime().findSystem<RenderSystem>()) rs->RemoveOverlayProvider(overlayId_);
}

SpriteLibrary& UiSystem::sprites() { return runtime().system<SpriteLibrary>(); }

void UiSystem::RegisterCanvas(Canvas& canvas) {
    // A canvas is held once. Its place in the list decides which of two canvases with equal
    // sorting order is drawn first.
    for (auto& c : canvases_)
        if (c.get() == &canvas) return;
    canvases_.push_back(Ref<Canvas>(canvas));
}

uint64_t UiSystem::RegisterScreen(ScreenLayer& screen) {
    bool known = false;
    for (auto& s : screens_) known = known || s.get() == &screen;
    if (!known) screens_.push_back(Ref<ScreenLayer>(screen));
    // The serial rises even when the screen is already known, so each call gets a number higher
    // than those before.
    return ++screenSerial_;
}

InputField* UiSystem::focusedInput() const { return focused_.get(); }
Dropdown* UiSystem::openDropdown() const { return dropdown_.get(); }

// ---- layout ----------------------------------------------------------------------------------

bool UiSystem::ToScreen(const CanvasFrame& f, const Vector3& p, Vector2& screen) const {
    // Overlay matrices already lead to pixels, so only world canvases need the camera.
    if (!f.world) {
        screen = {p.x, p.y};
        return true;
    }
    Camera* cam = camera_.get();
    if (!cam) return false;
    const Vector3 s = cam->WorldToScreenPoint(p);
    // Points behind the camera or closer than half the near distance are refused. The negated test
    // refuses a NaN depth as well. On failure, screen keeps its old value.
    if (!(s.z > cam->nearClipPlane * 0.5f)) return false;
    screen = {s.x, s.y};
    return true;
}

UiSystem::Item UiSystem::MakeItem(const RectTransform::Rect& rect, const Matrix4& m, const State& st,
                                  const CanvasFrame& f) const {
    Item item;
    item.matrix = m;
    item.rect = rect;
    item.alpha = st.alpha;
    item.raycast = st.raycast;
    item.clipped = st.clipped;
    item.clip = st.clip;
    const Vector3 local[4] = {{rect.min.x, rect.min.y, 0}, {rect.max.x, rect.min.y, 0},
                              {rect.max.x, rect.max.y, 0}, {rect.min.x, rect.max.y, 0}};
    // One corner that cannot be projected hides the whole item; nothing is cut at the near plane.
    // The corners run around the rectangle, as InQuad needs.
    for (int i = 0; i < 4; ++i)
        if (!ToScreen(f, Apply(m, local[i]), item.corners[i])) item.visible = false;
    // Pixels per unit, for sharp text: how long one unit up the rectangle is on screen.
    Vector2 a, b;
    // Under a canvas scale of 0.5, the point one unit above the centre lands half a pixel higher,
    // giving 0.5. The lower bound keeps the value above zero for an element squashed flat.
    const Vector3 c{rect.center(), 0};
    if (ToScreen(f, Apply(m, c), a) && ToScreen(f, Apply(m, c + Vector3(0, 1, 0)), b))
        item.pixelsPerUnit = std::max(glm::length(b - a), 1e-3f);
    else
        item.visible = false;
    return item;
}

void UiSystem::LayoutHidden(GameObject& go, const RectTransform::Rect& rect) {
    // Hidden elements are still laid out so their positions stay current; nothing under them
    // is drawn or hit, so no matrices or items. A drawn frame skips a tree laid out before in
    // the same place and shape: it would come out the same.
    const uint64_t version = go.transform().treeVersion();
    // Emptying the cache costs only time: a tree that is not found is flattened and laid out
    // again.
    if (hidden_.size() > 4096) hidden_.clear();  // roots that were hidden once and gone since
    HiddenTree& tree = hidden_[&go];
    // The map is keyed by address, which a later object may reuse, so the Ref must still lead to
    // this very object. The version must match too, since the nodes hold plain RectTransform
    // pointers.
    const bool sameTree = tree.root.get() == &go && tree.version == version && !tree.nodes.empty();
    if (sameTree && scope_ == Scope::Drawn && tree.laidOut && tree.laidOutFor.min == rect.min &&
        tree.laidOutFor.max == rect.max)
        return;
    if (!sameTree) {
        tree.root = Ref<GameObject>(&go);
        tree.version = version;
        tree.nodes.clear();
        tree.nodes.push_back({});  // the hidden object itself keeps the rectangle it was given
        // Depth first, so a parent comes before its children in the list. The lambda receives
        // itself as an argument in order to recurse.
        auto flatten = [&](auto& self, const GameObject& parent, int parentIndex) -> void {
            for (Transform* child : parent.transform().children()) {
                const GameObject& cg = child->gameObject();
                tree.nodes.push_back({Find<RectTransform>(cg), parentIndex});
                self(self, cg, static_cast<int>(tree.nodes.size()) - 1);
            }
        };
        flatten(flatten, go, 0);
    }
    hiddenRects_.resize(tree.nodes.size());
    // Each node reads its parent's rectangle from this array. As parents have lower indices, one
    // forward loop finds them already filled in.
    hiddenRects_[0] = rect;
    for (size_t i = 1; i < tree.nodes.size(); ++i) {
        const HiddenNode& n = tree.nodes[i];
        const RectTransform::Rect& parentRect = hiddenRects_[static_cast<size_t>(n.parent)];
        if (n.rect) {
            n.rect->ApplyLayout(parentRect);
            hiddenRects_[i] = n.rect->lastLayoutRect();
        } else {
            // An object without a RectTransform hands its parent's rectangle on to its children.
            hiddenRects_[i] = parentRect;
        }
    }
    tree.laidOut = true;
    tree.laidOutFor = rect;
}

// An object's graphics are added before those of its children, so children are drawn over it. The
// state is passed by value, so groups and masks reach descendants but not siblings, while f
// gathers items from the whole subtree.
void UiSystem::Visit(GameObject& go, const RectTransform::Rect& rect, const Matrix4& m, State st, CanvasFrame& f) {
    if (!st.active || !go.activeSelf() || (!hiddenByScreens_.empty() && hiddenByScreens_.contains(&go))) {
        // Scope::Shown leaves hidden trees alone, which spares pointer queries the work of placing
        // them.
        if (scope_ != Scope::Shown) LayoutHidden(go, rect);
        return;
    }
    // The recursive call below visits this same object again; the screenRoot test stops it from
    // splitting off another frame without end. Screens in world canvases stay in their canvas's
    // frame.
    if (!f.world && f.screenRoot != &go)
        if (auto* layer = Find<ScreenLayer>(go); layer && layer->enabled()) {
            // The screen's subtree goes to a frame of its own, drawn above every canvas.
            CanvasFrame sf;
            sf.canvas = f.canvas;
            sf.order = f.order;
            sf.registration = f.registration;
            sf.screen = true;
            sf.screenKey = f.screenKey;
            // The key starts as the enclosing frame's key and gains one pair, so a nested screen
            // sorts directly after the screen around it. With keys {(1, 4)}, {(1, 4), (0, 7)} and
            // {(2, 5)}, the nested one stays second despite its lower layer.
            sf.screenKey.emplace_back(layer->layer, layer->openedSerial());
            sf.screenRoot = &go;
            // The object's own groups are folded into the state only by the inner Visit, so
            // whether they block the pointer has to be worked out here in advance.
            bool blocks = st.raycast;
            for (CanvasGroup* g : go.GetComponents<CanvasGroup>())
                if (g->enabled()) blocks = (g->ignoreParentGroups ? true : blocks) && g->blocksRaycasts;
            sf.takesTouches = layer->takesTouches && blocks;
            sf.blocker = MakeItem(rect, m, st, sf);
            Visit(go, rect, m, st, sf);
            screenFrames_.push_back(std::move(sf));
            return;
        }
    // One pass over the components: this runs for every element every frame.
    RectMask2D* mask = nullptr;
    Dropdown* dropdown = nullptr;
    // Marks where this object's items start, so they can be completed after the loop.
    size_t firstGraphic = f.items.size();
    for (const auto& owned : go.components()) {
        Component* c = owned.get();
        if (!c->enabled() || c == &go.transform()) continue;
        const std::string_view type = c->TypeName();
        if (type == CanvasGroup::kTypeName) {
            auto* g = static_cast<CanvasGroup*>(c);
            // With an inherited alpha of 0.5, a group of 0.5 gives 0.25; if it ignores its parents
            // it gives 0.5, and its own raycast flag replaces the inherited one.
            if (g->ignoreParentGroups) {
                st.alpha = g->alpha;
                st.raycast = g->blocksRaycasts;
            } else {
                st.alpha *= g->alpha;
                st.raycast = st.raycast && g->blocksRaycasts;
            }
        } else if (type == RectMask2D::kTypeName) {
            mask = static_cast<RectMask2D*>(c);
        } else if (type == Dropdown::kTypeName) {
            dropdown = static_cast<Dropdown*>(c);
        } else if (Graphic* gr = AsGraphic(c)) {
            // Only a placeholder holding the graphic: a group or mask later in the component list
            // can still change the state it must be drawn with.
            Item item;
            item.graphic = Ref<Graphic>(gr);
            f.items.push_back(std::move(item));
        }
    }
    if (mask) {
        Item box = MakeItem(rect, m, st, f);
        // The clip is the upright box around the four screen corners, so a rotated mask clips to
        // its bounds and not to its slanted edges. Nested masks can only narrow it.
        Vector2 mn = box.corners[0], mx = box.corners[0];
        for (const Vector2& p : box.corners) mn = glm::min(mn, p), mx = glm::max(mx, p);
        const Vector4 clip{mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
        st.clip = st.clipped ? Intersect(st.clip, clip) : clip;
        st.clipped = true;
    }
    if (firstGraphic < f.items.size()) {
        // Groups and masks on the same object apply to its graphics, whatever the order.
        Item shared = MakeItem(rect, m, st, f);
        for (size_t i = firstGraphic; i < f.items.size(); ++i) {
            // Taken aside first, because assigning the shared item overwrites the graphic.
            Ref<Graphic> g = f.items[i].graphic;
            f.items[i] = shared;
            f.items[i].graphic = g;
        }
    }
    // Only the dropdown registered as open gets a list. It is kept apart from the items so that it
    // can be drawn after them and hit before them.
    if (dropdown && dropdown == dropdown_.get() && dropdown->expanded()) {
        State open = st;
        open.clipped = false;  // the list may leave a scrolled viewport
        f.dropdown = MakeItem(dropdown->ListRect(), m, open, f);
        f.hasDropdown = true;
    }
    for (Transform* child : go.transform().children()) {
        GameObject& cg = child->gameObject();
        RectTransform::Rect childRect = rect;
        if (auto* rt = Find<RectTransform>(cg)) {
            // Must come before Trs reads the child's transform below, so that whatever the layout
            // sets is in the matrix.
            rt->ApplyLayout(rect);
            childRect = rt->lastLayoutRect();
        }
        Visit(cg, childRect, m * Trs(*child), st, f);
    }
}

void UiSystem::LayoutNow() {
    // Scope::All also places hidden trees, and without the shortcut in LayoutHidden.
    Layout(Scope::All);
    layoutCurrent_ = true;
}

void UiSystem::EnsureLayout() {
    // A query made from inside Layout does not start a second one; it works with what frame_ holds
    // so far.
    if (!layoutCurrent_ && !inLayout_) LayoutNow();
}

uint64_t UiSystem::ShapeSignature() const {
    uint64_t h = 1469598103934665603ull;
    // Each value is xored in and then multiplied, so order matters and the same canvases
    // registered in another order give another result. BuildDrawList compares the result with the
    // last one to decide whether an unseen frame needs a layout.
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    mix(static_cast<uint64_t>(runtime().screen().width));
    mix(static_cast<uint64_t>(runtime().screen().height));
    for (const auto& ref : canvases_) {
        const Canvas* c = ref.get();
        if (!c) continue;
        mix(reinterpret_cast<uintptr_t>(c));
        mix(c->isActiveAndEnabled() ? 1 : 0);
        mix(c->transform().treeVersion());
    }
    return h;
}

void UiSystem::Layout(Scope scope) {
    // The destructor clears the flag on every way out, exceptions included. A flag left set would
    // keep EnsureLayout from ever running again.
    struct Guard {
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
    } guard{inLayout_};
    scope_ = scope;
    frame_.clear();
    screenFrames_.clear();
    // Dead references go first, since the loops below use the canvases and screens without a null
    // check.
    std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
    std::erase_if(screens_, [](const Ref<ScreenLayer>& s) { return !s; });
    hiddenByScreens_.clear();
    for (const auto& s : screens_)
        if (s->isActiveAndEnabled())
            for (const auto& go : s->hideWhileOpen)
                if (go) hiddenByScreens_.insert(go.get());
    camera_ = Camera::main(runtime());
    // A screen of zero size counts as one pixel, so the sizes below do not start from zero.
    const int w = std::max(runtime().screen().width, 1), h = std::max(runtime().screen().height, 1);
    for (size_t i = 0; i < canvases_.size(); ++i) {
        Canvas* canvas = canvases_[i].get();
        // A canvas nested in another one gets no frame of its own; its objects are reached while
        // visiting the root canvas.
        if (!canvas->isActiveAndEnabled() || RootCanvasOf(canvas->transform()) != canvas) continue;
        CanvasFrame f;
        f.canvas = Ref<Canvas>(canvas);
        f.world = canvas->worldSpace();
        f.order = canvas->sortingOrder;
        f.registration = i;
        Transform& t = canvas->transform();
        RectTransform* rt = canvas->gameObject().GetComponent<RectTransform>();
        Matrix4 m(1);
        RectTransform::Rect rect;
        if (!f.world) {
            // The canvas covers the screen; its transform is driven so world = screen pixels.
            const float s = canvas->ScaleFor(w, h);
            // At scale 0.5 a 1080x1920 screen is 2160x3840 units, centred on the origin. The
            // corner (-1080, -1920) scales to (-540, -960), and adding the centre (540, 960) puts
            // it at pixel (0, 0).
            const Vector2 size{w / s, h / s};
            const Vector3 centre{w * 0.5f, h * 0.5f, 0};
            if (glm::length(t.position() - centre) > 1e-3f) t.SetPosition(centre);
            if (t.localScale() != Vector3(s)) t.SetLocalScale(Vector3(s));
            if (t.localRotation() != Quaternion(1, 0, 0, 0)) t.SetLocalRotation(Quaternion(1, 0, 0, 0));
            if (rt) {
                // Rewritten at every layout, so anchors, pivot or size set by hand on a screen
                // canvas do not last.
                rt->anchorMin = rt->anchorMax = {0, 0};
                rt->pivot = {0.5f, 0.5f};
                rt->sizeDelta = size;
                rt->ApplyLayout({});
            }
            rect = {-size * 0.5f, size * 0.5f};
            m = glm::translate(Matrix4(1), centre) * glm::scale(Matrix4(1), Vector3(s));
        } else {
            // Without a camera the canvas is not laid out and has no frame, so point conversions
            // on its elements return false.
            if (!camera_) continue;  // nothing sees it
            if (rt) {
                rt->ApplyLayout({});
                rect = rt->lastLayoutRect();
            }
            m = t.localToWorldMatrix();
            f.distance = glm::length(t.position() - camera_->transform().position());
        }
        Visit(canvas->gameObject(), rect, m, State{}, f);
        frame_.push_back(std::move(f));
    }
    // Frames are drawn front to back of this list, later ones on top: world canvases first, the
    // farthest leading, then overlays by rising order. The stable sort keeps registration order
    // between equals.
    std::stable_sort(frame_.begin(), frame_.end(), [](const CanvasFrame& a, const CanvasFrame& b) {
        if (a.world != b.world) return a.world;
        if (a.world) return a.distance > b.distance;
        return a.order < b.order;
    });
    std::stable_sort(screenFrames_.begin(), screenFrames_.end(),
                     [](const CanvasFrame& a, const CanvasFrame& b) { return a.screenKey < b.screenKey; });
    // Appended after sorting, which puts open screens above every canvas whatever its sorting
    // order.
    for (CanvasFrame& sf : screenFrames_) frame_.push_back(std::move(sf));
    screenFrames_.clear();
}

// ---- hit testing -----------------------------------------------------------------------------

std::vector<Graphic*> UiSystem::HitAll(Vector2 p, bool& blocked) const {
    std::vector<Graphic*> hits;
    blocked = false;
    // Both loops run against the draw order, so the first hit is the topmost graphic. The Ref
    // check passes over graphics destroyed since the layout was made.
    for (auto f = frame_.rbegin(); f != frame_.rend(); ++f) {
        for (auto it = f->items.rbegin(); it != f->items.rend(); ++it) {
            Graphic* g = it->graphic.get();
            if (!g || !g->raycastTarget || !it->raycast || !it->visible) continue;
            if (it->clipped && !InClip(p, it->clip)) continue;
            if (InQuad(p, it->corners)) hits.push_back(g);
        }
        // Tested after the frame's own items, so the screen's controls are still found while the
        // frames below it are cut off.
        const Item& b = f->blocker;
        if (f->screen && f->takesTouches && b.visible && (!b.clipped || InClip(p, b.clip)) && InQuad(p, b.corners)) {
            blocked = true;
            break;  // nothing under an open screen is reached
        }
    }
    return hits;
}

std::vector<Graphic*> UiSystem::DrawnAt(Vector2 p) {
    // Unlike HitAll, this ignores raycast flags and does not stop at an open screen; it asks only
    // what shows. The alphas are multiplied, so 0.5 on the item and 0.01 on the colour give 0.005,
    // which counts as invisible.
    EnsureLayout();
    std::vector<Graphic*> out;
    for (auto f = frame_.rbegin(); f != frame_.rend(); ++f)
        for (auto it = f->items.rbegin(); it != f->items.rend(); ++it) {
            Graphic* g = it->graphic.get();
            if (!g || !it->visible || it->alpha * g->color.a * g->tint.a <= 0.01f) continue;
            if (it->clipped && !InClip(p, it->clip)) continue;
            if (InQuad(p, it->corners)) out.push_back(g);
        }
    return out;
}

std::vector<Graphic*> UiSystem::RaycastAll(Vector2 p) {
    EnsureLayout();
    // The flag is dropped here, so an empty result can also mean that an open screen took the
    // point.
    bool blocked = false;
    return HitAll(p, blocked);
}

Graphic* UiSystem::Raycast(Vector2 p) {
    auto hits = RaycastAll(p);
    return hits.empty() ? nullptr : hits.front();
}

bool UiSystem::IsPointerOverUi() {
    // BeforeUpdate clears the flag when it skips the work. The first caller then pays for a
    // layout, and later callers share the answer until the next update.
    if (!pointerOverKnown_) {
        const Vector2 p{runtime().input().mousePosition().x, runtime().input().mousePosition().y};
        pointerOverUi_ = IsPointerOverUi(p);
        pointerOverKnown_ = true;
    }
    return pointerOverUi_;
}

bool UiSystem::IsPointerOverUi(Vector2 p) {
    Layout(Scope::Shown);
    bool overList = false, blocked = false;
    DropdownOptionAt(p, overList);
    // A blocking screen counts as interface even where no graphic was hit.
    return overList || !HitAll(p, blocked).empty() || blocked;
}

// A result of -1 alone does not tell a miss from a point on the list without an option; overList
// does.
int UiSystem::DropdownOptionAt(Vector2 p, bool& overList) {
    overList = false;
    Dropdown* d = dropdown_.get();
    if (!d) return -1;
    for (const CanvasFrame& f : frame_) {
        if (!f.hasDropdown || !f.dropdown.visible || !InQuad(p, f.dropdown.corners)) continue;
        overList = true;
        Vector2 local;
        // This call may run a layout that rebuilds frame_, so f must not be used after it.
        if (!ScreenPointToLocalPoint(d->transform(), p, local)) return -1;
        return d->OptionAt(local);
    }
    return -1;
}

Selectable* UiSystem::HandlerFor(Graphic* g) const {
    if (!g) return nullptr;
    // The nearest enabled control at or above the graphic, inside its canvas.
    for (Transform* t = &g->transform(); t; t = t->parent()) {
        // Being interactable is not asked here: a control that is switched off still takes the
        // press, and BeforeUpdate then ignores it, instead of the press reaching a control further
        // up.
        for (Selectable* s : t->gameObject().GetComponents<Selectable>())
            if (s->isActiveAndEnabled()) return s;
        if (auto* c = t->gameObject().GetComponent<Canvas>(); c && RootCanvasOf(*t) == c) break;
    }
    return nullptr;
}

// The same climb as HandlerFor but separate from it, so a press on a button in a scroll view finds
// both the button and the view.
ScrollRect* UiSystem::ScrollRectFor(Graphic* g) const {
    if (!g) return nullptr;
    for (Transform* t = &g->transform(); t; t = t->parent()) {
        if (auto* s = t->gameObject().GetComponent<ScrollRect>(); s && s->isActiveAndEnabled()) return s;
        if (auto* c = t->gameObject().GetComponent<Canvas>(); c && RootCanvasOf(*t) == c) break;
    }
    return nullptr;
}

void UiSystem::Drag(Vector2 from, Vector2 to) {
    ScrollRect* s = dragTarget_.get();
    if (!s) return;
    // The move in the units the content is placed in.
    const RectTransform* content = s->content.get();
    const Transform* space = content && content->transform().parent() ? content->transform().parent() : nullptr;
    // Both points are converted and subtracted, which turns pixels into content units: at a scale
    // of 0.5, a 10 pixel move gives 20 units. If either point fails to convert, the move is
    // dropped.
    Vector2 a, b;
    if (space && ScreenPointToLocalPoint(*space, from, a) && ScreenPointToLocalPoint(*space, to, b)) s->OnDrag(b - a);
}

const UiSystem::CanvasFrame* UiSystem::FrameOf(const Transform& element) const {
    Canvas* root = RootCanvasOf(element);
    // A canvas and the screens split from it share the same canvas reference, so the first match
    // will do for callers that need only the canvas and its kind.
    for (const CanvasFrame& f : frame_)
        if (f.canvas.get() == root) return &f;
    return nullptr;
}

bool UiSystem::ScreenPointToLocalPoint(const Transform& element, Vector2 screen, Vector2& local) {
    EnsureLayout();
    const CanvasFrame* f = FrameOf(element);
    if (!f) return false;
    // The element's matrix from its canvas down.
    Matrix4 m = f->world ? f->canvas->transform().localToWorldMatrix()
                         : glm::translate(Matrix4(1), f->canvas->transform().position()) *
                               glm::scale(Matrix4(1), f->canvas->transform().localScale());
    // Collected from the element upwards, then multiplied from the top down, as each matrix is
    // relative to its parent. The canvas is left out because m starts with it.
    std::vector<const Transform*> chain;
    for (const Transform* t = &element; t && t != &f->canvas->transform(); t = t->parent()) chain.push_back(t);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) m = m * Trs(**it);
    if (!f->world) {
        const Vector3 l = Apply(glm::inverse(m), {screen, 0});
        local = {l.x, l.y};
        return true;
    }
    Camera* cam = camera_.get();
    if (!cam) return false;
    // Where the ray through the point meets the element's plane.
    const Ray ray = cam->ScreenPointToRay({screen, 0});
    // The plane passes through the element's origin, with its local z axis as normal. A ray almost
    // parallel to it, or a meeting point behind the ray's start, gives no result.
    const Vector3 origin = Apply(m, {0, 0, 0});
    const Vector3 normal = glm::normalize(Vector3(m * Vector4(0, 0, 1, 0)));
    const float denom = glm::dot(normal, ray.direction);
    if (std::abs(denom) < 1e-6f) return false;
    const float dist = glm::dot(origin - ray.origin, normal) / denom;
    if (dist < 0) return false;
    const Vector3 l = Apply(glm::inverse(m), ray.GetPoint(dist));
    local = {l.x, l.y};
    return true;
}

bool UiSystem::LocalPointToScreenPoint(const Transform& element, Vector2 local, Vector2& screen) {
    EnsureLayout();
    const CanvasFrame* f = FrameOf(element);
    if (!f) return false;
    if (!f->world) {
        // Layout drives an overlay canvas so that world units are pixels, so the world point is
        // already the screen point.
        const Vector3 p = element.TransformPoint({local, 0});
        screen = {p.x, p.y};
        return true;
    }
    return ToScreen(*f, element.TransformPoint({local, 0}), screen);
}

// ---- pointer dispatch ------------------------------------------------------------------------

bool UiSystem::IsPressed(const Selectable& s) const {
    // pressedOver_ dates from the last BeforeUpdate. Sliding off the control ends the pressed
    // look, and sliding back restores it, because pressed_ itself is kept.
    return pressed_.get() == &s && pressedOver_ && runtime().input().GetMouseButton();
}

void UiSystem::Focus(InputField* field) {
    InputField* old = focused_.get();
    // Stored before the old field is deactivated, so anything that runs from there already sees
    // the new focus. Focusing the same field again does not deactivate it.
    focused_ = field;
    if (old && old != field) old->DeactivateInputField();
}

void UiSystem::TypeText(std::string_view text) {
    // Without a focused field the text is dropped.
    if (InputField* f = focused_.get()) f->AppendText(text);
}

void UiSystem::Backspace() {
    if (InputField* f = focused_.get()) f->Backspace();
}

void UiSystem::Submit() {
    if (InputField* f = focused_.get()) f->DeactivateInputField();
}

void UiSystem::OpenDropdown(Dropdown* d) {
    Dropdown* old = dropdown_.get();
    dropdown_ = d;
    // Only one list is open at a time; passing null closes the current one.
    if (old && old != d) old->Hide();
}

void UiSystem::BeforeUpdate() {
    Input& input = runtime().input();
    const Vector2 p{input.mousePosition().x, input.mousePosition().y};
    // Assumed known from here on; the branch that skips the work takes it back.
    pointerOverKnown_ = true;
    if (canvases_.empty()) {
        pointerOverUi_ = false;
        return;
    }
    // While the pointer rests, the layout drawn last frame answers IsPointerOverUi; a press,
    // a drag or a release gets a fresh one (objects may have come or moved since).
    const bool active = input.GetMouseButton() || input.GetMouseButtonDown() || input.GetMouseButtonUp();
    if (!input.GetMouseButtonDown() && !drawnLayout_ && !pressed_ && !dragTarget_) {
        // No new press and no control or scroll view to carry on with (a finger held on the
        // game itself), and no drawn layout to ask: nothing to dispatch, so whether the pointer
        // is over the interface is worked out only if someone asks.
        pointerOverKnown_ = false;
        if (input.GetMouseButtonUp()) dragging_ = false;
        return;
    }
    // The drawn layout serves one update. Clearing the flag makes the next update lay out afresh
    // unless a frame is drawn in between.
    if (!drawnLayout_ || active) Layout(Scope::Shown);
    drawnLayout_ = false;
    bool overList = false;
    // Looked up before any dispatch, while the list is still open, because the press below hides
    // it before setting the value.
    const int option = DropdownOptionAt(p, overList);
    bool blocked = false;
    const auto hits = HitAll(p, blocked);
    Graphic* hit = hits.empty() ? nullptr : hits.front();
    pointerOverUi_ = overList || hit || blocked;
    Selectable* under = HandlerFor(hit);

    if (input.GetMouseButtonDown()) {
        if (Dropdown* d = dropdown_.get()) {
            // An open list takes the whole press: an option is chosen, anything else closes it.
            d->Hide();
            if (option >= 0) d->SetValue(option);
            pressed_.Reset();
        } else {
            // Pressing anywhere but on the focused field ends its editing; pressing the field
            // itself keeps it. The cast makes both sides Selectable pointers.
            if (InputField* f = focused_.get(); f && static_cast<Selectable*>(f) != under) f->DeactivateInputField();
            pressed_.Reset();
            if (under && under->IsInteractable()) {
                pressed_ = under;
                under->OnPointerDown();
            }
            // Set even when a control took the press, so a drag that starts on a button can still
            // scroll the view around it.
            dragTarget_ = ScrollRectFor(hit);
            dragging_ = false;
            pressPosition_ = lastPosition_ = p;
        }
    }
    if (input.GetMouseButton() && dragTarget_) {
        // Measured from where the press began, so slow moves add up. With a threshold of 10, moves
        // of 6 and then 5 along a line start the drag at 11, and the content moves by the last 5
        // only, since lastPosition_ was kept up to date meanwhile.
        if (!dragging_ && glm::length(p - pressPosition_) >= dragThreshold) {
            // The press becomes a drag: the control it began on gets no click.
            dragging_ = true;
            pressed_.Reset();
            dragTarget_->OnBeginDrag();
        }
        if (dragging_) Drag(lastPosition_, p);
        lastPosition_ = p;
    }
    if (input.GetMouseButtonUp()) {
        // Taken out before the click, so the click handler no longer finds a pressed control. A
        // click needs the release to be over the control that was pressed; a press and release in
        // the same update also click.
        Selectable* s = pressed_.get();
        pressed_.Reset();
        if (s && s == under && s->IsInteractable()) s->OnPointerClick();
        if (ScrollRect* sr = dragTarget_.get(); sr && dragging_) sr->OnEndDrag();
        dragTarget_.Reset();
        dragging_ = false;
    }
    // Worked out last, from what the events above left in pressed_.
    pressedOver_ = pressed_ && pressed_.get() == under;
}

// ---- drawing ---------------------------------------------------------------------------------

void UiSystem::BuildDrawList(DrawList2D& out) {
    if (canvases_.empty()) return;
    if (runtime().system<RenderSystem>().discardingOverlay()) {
        // Nobody sees this frame: lay out only a changed shape (new elements get their places
        // as before); anything else waits for whoever reads the layout next.
        const uint64_t signature = ShapeSignature();
        // The signature covers the screen size and each canvas's address, active state and tree
        // version.
        if (signature != shapeSignature_) {
            shapeSignature_ = signature;
            LayoutNow();
        } else {
            // The next query then lays out through EnsureLayout.
            layoutCurrent_ = false;
        }
        drawnLayout_ = false;
        return;
    }
    Layout(Scope::Drawn);
    layoutCurrent_ = true;
    drawnLayout_ = true;
    Graphic::DrawContext ctx;
    ctx.fonts = &fonts_;
    ctx.sprites = &sprites();
    ctx.time = runtime().time().unscaledTime();
    UiMesh mesh;
    std::vector<Vertex2D> verts;
    // Turns the mesh's vertices into pixels and appends them part by part, multiplying each colour
    // by k.
    auto emit = [&](const CanvasFrame& f, const Item& item, Color k) {
        const Matrix4& m = item.matrix;
        for (const UiMesh::Part& part : mesh.parts()) {
            verts.clear();
            bool ok = true;
            for (const UiVertex& v : part.vertices) {
                Vector2 s;
                if (!f.world) {
                    // Overlay canvases: z plays no part on screen.
                    s = {m[0][0] * v.position.x + m[1][0] * v.position.y + m[3][0],
                         m[0][1] * v.position.x + m[1][1] * v.position.y + m[3][1]};
                } else if (!ToScreen(f, Apply(m, {v.position, 0}), s)) {
                    // One vertex that cannot be projected drops the whole part, not just its
                    // triangle.
                    ok = false;
                    break;
                }
                verts.push_back({s, v.uv, v.color * k});
            }
            if (ok) Append(out, part, verts, item.clipped, item.clip);
        }
    };
    for (const CanvasFrame& f : frame_) {
        for (const Item& item : f.items) {
            Graphic* g = item.graphic.get();
            if (!g || !item.visible || item.alpha <= 0) continue;
            if (item.clipped && (item.clip.z <= 0 || item.clip.w <= 0)) continue;
            mesh.Clear();
            ctx.pixelsPerUnit = item.pixelsPerUnit;
            g->PopulateMesh(mesh, item.rect, ctx);
            // Tint and group alpha multiply: 0.5 and 0.5 draw the graphic at 0.25 of its own
            // alpha.
            Color k = g->tint;
            k.a *= item.alpha;
            emit(f, item, k);
        }
        // Drawn after the frame's items and therefore over them, though later frames still cover
        // the list. White leaves the list's colours as they are and only the alpha applies.
        if (f.hasDropdown && f.dropdown.visible)
            if (Dropdown* d = dropdown_.get()) {
                mesh.Clear();
                ctx.pixelsPerUnit = f.dropdown.pixelsPerUnit;
                d->PopulateList(mesh, ctx);
                emit(f, f.dropdown, Color(1, 1, 1, f.dropdown.alpha));
            }
    }
}

}  // namespace engine
