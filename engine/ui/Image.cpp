/*
 * Turns an image's rectangle into triangles for one of four looks: plain, nine-slice, repeated or
 * partly filled. PopulateMesh resolves the sprite first, fits the rectangle to its shape if asked,
 * then hands over to Sliced, Tiled or Filled, or adds a single quad. Positions have y up while v
 * grows downward, so the helpers pair the lower edge with the larger v. A sprite looked up by name
 * is cached between draws.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/ui/SpriteLibrary.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kMaxTiles = 4096;

// Maps positions of the rectangle [mn, mx] to the uv rectangle [uv0 top left, uv1 bottom right].
struct UvMap {
    Vector2 mn, mx, uv0, uv1;
    UiVertex At(Vector2 p, Color c) const {
        const float tx = mx.x > mn.x ? (p.x - mn.x) / (mx.x - mn.x) : 0;
        // ty runs up from the bottom while uv0 is the top, so ty = 0 lands on uv1.y. An empty side
        // maps to 0 instead of dividing by zero.
        const float ty = mx.y > mn.y ? (p.y - mn.y) / (mx.y - mn.y) : 0;
        return {p, {uv0.x + (uv1.x - uv0.x) * tx, uv1.y + (uv0.y - uv1.y) * ty}, c};
    }
};

// Where a ray from c at angle a (degrees) leaves the rectangle.
Vector2 RayExit(Vector2 c, float degrees, Vector2 mn, Vector2 mx) {
    const Vector2 d{std::cos(degrees * kPi / 180), std::sin(degrees * kPi / 180)};
    float t = 1e30f;
    // The nearest side in the ray's direction wins. The threshold matters because the cosine of 90
    // degrees comes out slightly off zero; from a centre on the left edge, dividing by it could
    // end the ray at once.
    if (d.x > 1e-6f) t = std::min(t, (mx.x - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (mn.x - c.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (mx.y - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (mn.y - c.y) / d.y);
    return c + d * std::max(t, 0.0f);
}

float Wrap360(float a) { return std::fmod(std::fmod(a, 360.0f) + 360.0f, 360.0f); }

}  // namespace

void Image::SetSprite(std::shared_ptr<const Sprite> s) {
    own_ = std::move(s);
    if (own_) sprite = own_->name;
}

std::shared_ptr<const Sprite> Image::ResolveSprite(SpriteLibrary* library) {
    // The own sprite counts only while sprite still holds its name; writing another name drops it.
    if (own_ && own_->name == sprite) return own_;
    own_.reset();
    if (sprite.empty()) return nullptr;
    if (resolvedName_ != sprite) {
        resolvedName_ = sprite;
        resolved_ = library ? library->Get(sprite) : nullptr;
    }
    return resolved_;
}

void Image::PopulateMesh(UiMesh& mesh, const RectTransform::Rect& rect, const DrawContext& ctx) {
    const auto s = ResolveSprite(ctx.sprites);
    const std::shared_ptr<const Texture> tex = s ? s->texture : nullptr;
    const Vector2 uv0 = s ? s->uvMin : Vector2(0, 0), uv1 = s ? s->uvMax : Vector2(1, 1);
    Vector2 mn = rect.min, mx = rect.max;
    const bool aspectKind = type == Type::Simple || type == Type::Filled;
    if (preserveAspect && aspectKind && s && s->pixelSize().x > 0 && s->pixelSize().y > 0) {
        // Shrink to the sprite's shape, keeping the pivot where it is.
        const Vector2 size = mx - mn;
        const float aspect = s->pixelSize().x / s->pixelSize().y;
        Vector2 fitted = size;
        if (size.y > 0 && size.x / size.y > aspect) fitted.x = size.y * aspect;
        else if (aspect > 0) fitted.y = size.x / aspect;
        // The pivot is the origin of these coordinates, so its fraction is -min / size: min -50 of
        // width 200 gives 0.25, and a fitted width of 100 runs from -25 to 75.
        const Vector2 pivot{size.x != 0 ? -mn.x / size.x : 0.5f, size.y != 0 ? -mn.y / size.y : 0.5f};
        mn += (size - fitted) * pivot;
        mx = mn + fitted;
    }
    switch (type) {
        case Type::Sliced:
            if (s && s->border != Vector4(0)) return Sliced(mesh, *s, mn, mx, color);
            break;
        case Type::Tiled:
            if (s) return Tiled(mesh, *s, mn, mx, color);
            break;
        case Type::Filled:
            return Filled(mesh, tex, mn, mx, uv0, uv1, color);
        case Type::Simple:
            break;
    }
    mesh.AddRect(tex, mn, mx, color, uv0, uv1);
}

void Image::Filled(UiMesh& mesh, const std::shared_ptr<const Texture>& tex, Vector2 mn, Vector2 mx,
                   Vector2 uv0, Vector2 uv1, Color c) const {
    const float f = Mathf::Clamp01(fillAmount);
    if (f <= 0) return;
    const UvMap map{mn, mx, uv0, uv1};
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
        Vector2 a = mn, b = mx;
        // At 0.25 of a 200-wide image, 50 units remain; map.At crops the picture to them rather
        // than squeezing it.
        const float extent = (mx[axis] - mn[axis]) * f;
        if (fillOrigin == 1) a[axis] = mx[axis] - extent;
        else b[axis] = mn[axis] + extent;
        mesh.AddQuad(tex, map.At({a.x, a.y}, c), map.At({b.x, a.y}, c), map.At({b.x, b.y}, c),
                     map.At({a.x, b.y}, c));
        return;
    }

    // Radial fills: a fan around a centre, swept from a start angle.
    const int o = ((fillOrigin % 4) + 4) % 4;
    Vector2 centre;
    float startClockwise = 0, range = 360;
    if (fillMethod == FillMethod::Radial90) {
        const Vector2 corners[4] = {{mn.x, mn.y}, {mn.x, mx.y}, {mx.x, mx.y}, {mx.x, mn.y}};
        const float starts[4] = {90, 0, -90, 180};
        centre = corners[o], startClockwise = starts[o], range = 90;
    } else if (fillMethod == FillMethod::Radial180) {
        const Vector2 mid = (mn + mx) * 0.5f;
        const Vector2 edges[4] = {{mid.x, mn.y}, {mn.x, mid.y}, {mid.x, mx.y}, {mx.x, mid.y}};
        const float starts[4] = {180, 90, 0, -90};
        centre = edges[o], startClockwise = starts[o], range = 180;
    } else {
        const float starts[4] = {-90, 0, 90, 180};
        centre = (mn + mx) * 0.5f, startClockwise = starts[o], range = 360;
    }
    const float dir = fillClockwise ? -1.0f : 1.0f;
    // The tables hold clockwise starts. A counter-clockwise fill enters the same range from its
    // other end: in the bottom-left corner 90 becomes 0. A full circle starts at the same place
    // both ways.
    const float start = fillClockwise || range == 360 ? startClockwise : startClockwise - range;
    const float sweep = range * f;

    std::vector<std::pair<float, Vector2>> rim;  // (angle travelled, point)
    rim.push_back({0, RayExit(centre, start, mn, mx)});
    const Vector2 corners[4] = {{mn.x, mn.y}, {mx.x, mn.y}, {mx.x, mx.y}, {mn.x, mx.y}};
    for (const Vector2& k : corners) {
        // A corner at the centre has no angle, as with Radial90.
        if (glm::length(k - centre) < 1e-4f) continue;
        const float phi = std::atan2(k.y - centre.y, k.x - centre.x) * 180 / kPi;
        // u is how far the fill must turn to reach this corner. Corners strictly inside the sweep
        // become rim points; without them a triangle would cut straight across the rectangle's
        // corner.
        const float u = Wrap360(dir > 0 ? phi - start : start - phi);
        if (u > 0 && u < sweep) rim.push_back({u, k});
    }
    // The start point stays first and the end point is added afterwards, so only the corners need
    // sorting. A full Radial90 on a square gives angles 0, 45, 90 and two triangles.
    std::sort(rim.begin() + 1, rim.end(), [](auto& a, auto& b) { return a.first < b.first; });
    rim.push_back({sweep, RayExit(centre, start + dir * sweep, mn, mx)});
    const UiVertex cv = map.At(centre, c);
    for (size_t i = 0; i + 1 < rim.size(); ++i) {
        const UiVertex a = map.At(rim[i].second, c), b = map.At(rim[i + 1].second, c);
        // Counter-clockwise triangles whichever way the fill turns.
        if (dir > 0) mesh.AddTriangle(tex, cv, a, b);
        else mesh.AddTriangle(tex, cv, b, a);
    }
}

void Image::Sliced(UiMesh& mesh, const Sprite& s, Vector2 mn, Vector2 mx, Color c) const {
    // Borders are in texture pixels: 20 pixels at 200 pixels per unit take 10 units.
    const float unit = 100.0f / s.pixelsPerUnit;
    float l = s.border.x * unit, b = s.border.y * unit, r = s.border.z * unit, t = s.border.w * unit;
    const Vector2 size = mx - mn;
    // Borders too wide for the image shrink in proportion: 30 + 30 in a width of 40 become 20 +
    // 20, and the middle column vanishes.
    if (l + r > size.x && l + r > 0) {
        const float k = std::max(size.x, 0.0f) / (l + r);
        l *= k, r *= k;
    }
    if (b + t > size.y && b + t > 0) {
        const float k = std::max(size.y, 0.0f) / (b + t);
        b *= k, t *= k;
    }
    const float tw = static_cast<float>(s.texture ? s.texture->width() : 1);
    const float th = static_cast<float>(s.texture ? s.texture->height() : 1);
    const float xs[4] = {mn.x, mn.x + l, mx.x - r, mx.x};
    const float ys[4] = {mn.y, mn.y + b, mx.y - t, mx.y};
    // The uv cuts use the unshrunk borders, so squeezed corners still show all their art.
    const float us[4] = {s.uvMin.x, s.uvMin.x + s.border.x / tw, s.uvMax.x - s.border.z / tw, s.uvMax.x};
    const float vs[4] = {s.uvMax.y, s.uvMax.y - s.border.y / th, s.uvMin.y + s.border.w / th, s.uvMin.y};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter) continue;
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            mesh.AddRect(s.texture, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, c, {us[i], vs[j + 1]},
                         {us[i + 1], vs[j]});
        }
}

void Image::Tiled(UiMesh& mesh, const Sprite& s, Vector2 mn, Vector2 mx, Color c) const {
    const Vector2 tile = s.pixelSize() * (100.0f / s.pixelsPerUnit);
    const Vector2 size = mx - mn;
    // Beyond kMaxTiles one stretched quad is drawn: 10-unit tiles on 1000x1000 would need 10000.
    // The size checks also keep the loops from stepping by zero.
    if (tile.x <= 0 || tile.y <= 0 || size.x <= 0 || size.y <= 0 ||
        std::ceil(size.x / tile.x) * std::ceil(size.y / tile.y) > kMaxTiles) {
        mesh.AddRect(s.texture, mn, mx, c, s.uvMin, s.uvMax);
        return;
    }
    // The small tolerance stops rounding from adding a sliver of a tile at the far edge.
    for (float y = mn.y; y < mx.y - 1e-4f; y += tile.y)
        for (float x = mn.x; x < mx.x - 1e-4f; x += tile.x) {
            const Vector2 a{x, y}, b{std::min(x + tile.x, mx.x), std::min(y + tile.y, mx.y)};
            const Vector2 part = (b - a) / tile;  // fraction of the tile shown
            // Tiles start at the lower left, so a row cut to a quarter shows the bottom quarter of
            // the sprite.
            const Vector2 uvA{s.uvMin.x, s.uvMax.y - (s.uvMax.y - s.uvMin.y) * part.y};
            const Vector2 uvB{s.uvMin.x + (s.uvMax.x - s.uvMin.x) * part.x, s.uvMax.y};
            mesh.AddRect(s.texture, a, b, c, uvA, uvB);
        }
}

void Image::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    VISIT(v, sprite);
    // "type" names the component in scene files.
    Visit(v, "imageType", type);
    VISIT(v, fillMethod);
    VISIT(v, fillAmount);
    VISIT(v, fillOrigin);
    VISIT(v, fillClockwise);
    VISIT(v, fillCenter);
    VISIT(v, preserveAspect);
}

}  // namespace engine
