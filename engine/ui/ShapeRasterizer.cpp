/*
 * Turns a JSON description into a sprite by sampling signed distances, negative inside a shape and
 * positive outside. For each shape, Rasterize gets a distance function and bounds from MakeShape,
 * evaluates it at pixel centres and blends the resulting coverage into a float canvas with row 0
 * at the bottom. Once every shape is painted, the canvas is copied upside down into the texture.
 * The readers and shape builders throw BadShape on malformed input, which Rasterize turns into an
 * error string and a null result.
 */
#include "engine/ui/ShapeRasterizer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/math/Color.h"
#include "engine/ui/RichText.h"

namespace engine {

namespace {

using nlohmann::json;
using Sdf = std::function<float(Vector2)>;
// Summed over the shapes of one sprite as pixels visited times Shape::cost. A heart (96 points)
// filling 1024 by 1024 costs about 1.007e8, so the fourth such heart goes over the limit.
constexpr double kMaxWork = 4e8;

// Carries only the reason; Rasterize puts the sprite's name in front of it.
struct BadShape {
    std::string message;
};

// The fallback applies only when the key is absent. A key that is present with the wrong type,
// null included, is an error.
float Number(const json& o, const char* key, float fallback, bool required = false) {
    auto it = o.find(key);
    if (it == o.end()) {
        if (required) throw BadShape{std::string("missing \"") + key + "\""};
        return fallback;
    }
    if (!it->is_number()) throw BadShape{std::string("\"") + key + "\" must be a number"};
    const float f = it->get<float>();
    // The limit also keeps the later casts from float to int within the range of int.
    if (!std::isfinite(f) || std::abs(f) > 1e5f) throw BadShape{std::string("\"") + key + "\" is out of range"};
    return f;
}

Vector2 Point(const json& j, const std::string& what) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
        throw BadShape{what + " must be [x, y]"};
    const Vector2 p{j[0].get<float>(), j[1].get<float>()};
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::abs(p.x) > 1e5f || std::abs(p.y) > 1e5f)
        throw BadShape{what + " is out of range"};
    return p;
}

Vector2 Point(const json& o, const char* key, Vector2 fallback, bool required = false) {
    auto it = o.find(key);
    if (it == o.end()) {
        if (required) throw BadShape{std::string("missing \"") + key + "\""};
        return fallback;
    }
    return Point(*it, std::string("\"") + key + "\"");
}

Color ColorOf(const json& o) {
    auto it = o.find("color");
    if (it == o.end()) return Color::White();
    Color c;
    // A string that does not parse is not an array either, so it falls through to the throw at the
    // end.
    if (it->is_string() && RichText::ParseColor(it->get<std::string>(), c)) return c;
    if (it->is_array() && (it->size() == 3 || it->size() == 4)) {
        // Three components leave alpha at 1.
        float v[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < it->size(); ++i) {
            if (!(*it)[i].is_number()) throw BadShape{"\"color\" components must be numbers"};
            v[i] = std::clamp((*it)[i].get<float>(), 0.0f, 1.0f);
        }
        return {v[0], v[1], v[2], v[3]};
    }
    throw BadShape{"\"color\" must be a colour name, #hex or [r, g, b, a]"};
}

std::vector<Vector2> Points(const json& o) {
    auto it = o.find("points");
    if (it == o.end() || !it->is_array() || it->size() < 3 || it->size() > ShapeRasterizer::kMaxPoints)
        throw BadShape{"\"points\" must list 3 to 1024 points"};
    std::vector<Vector2> pts;
    for (const json& p : *it) pts.push_back(Point(p, "a point"));
    return pts;
}

// Keeps the smallest squared distance to an edge in d and flips s for each edge crossed to the
// right of p, so an odd count means inside. For the square (0,0) (4,0) (4,4) (0,4) and p = (1,2),
// only the right side is crossed and the left side is nearest, giving -1.
float PolygonDistance(const std::vector<Vector2>& v, Vector2 p) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1;
    // j trails i and starts at the last point, so the closing edge is covered without repeating
    // the first point.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        const Vector2 e = v[j] - v[i], w = p - v[i];
        const float ee = glm::dot(e, e);
        // Two equal neighbouring points make an edge of zero length; the ee test avoids dividing
        // by zero and measures to the point itself.
        const Vector2 b = w - e * (ee > 0 ? std::clamp(glm::dot(w, e) / ee, 0.0f, 1.0f) : 0.0f);
        d = std::min(d, glm::dot(b, b));
        // One comparison includes equality and the other does not, so a vertex exactly level with
        // p is not counted for both of its edges.
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// Clamping h to the segment gives lines round ends. When a equals b the result is the distance to
// that point, so such a line is drawn as a dot.
float SegmentDistance(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 pa = p - a, ba = b - a;
    const float bb = glm::dot(ba, ba);
    const float h = bb > 0 ? std::clamp(glm::dot(pa, ba) / bb, 0.0f, 1.0f) : 0.0f;
    return glm::length(pa - ba * h);
}

// The bounds enclose the plain shape; Rasterize widens them for stroke and blur. A shape reaching
// outside its bounds would be clipped.
struct Shape {
    Sdf sdf;
    Vector2 min, max;  // bounds
    size_t cost = 1;   // work per pixel
};

Shape Bounded(Sdf f, Vector2 c, Vector2 half) { return {std::move(f), c - half, c + half}; }

Shape PolygonShape(std::vector<Vector2> pts) {
    Vector2 mn = pts[0], mx = pts[0];
    for (auto& p : pts) mn = glm::min(mn, p), mx = glm::max(mx, p);
    // Read before the capture below moves pts away. PolygonDistance visits every point for every
    // pixel, hence the cost.
    const size_t cost = pts.size();
    return {[pts = std::move(pts)](Vector2 p) { return PolygonDistance(pts, p); }, mn, mx, cost};
}

// Each branch reads its own keys and returns a distance function that owns copies of its values,
// so the JSON is not needed afterwards. Star and heart are turned into polygons.
Shape MakeShape(const json& o) {
    if (!o.is_object()) throw BadShape{"a shape must be an object"};
    auto t = o.find("type");
    if (t == o.end() || !t->is_string()) throw BadShape{"a shape needs a \"type\""};
    const std::string type = t->get<std::string>();
    constexpr float kPi = 3.14159265358979f;
    if (type == "circle") {
        const Vector2 c = Point(o, "center", {}, true);
        const float r = Number(o, "radius", 0, true);
        return Bounded([c, r](Vector2 p) { return glm::length(p - c) - r; }, c, Vector2(r));
    }
    if (type == "ellipse") {
        const Vector2 c = Point(o, "center", {}, true);
        // The lower limit avoids a division by zero in the distance below.
        const Vector2 r = glm::max(Point(o, "radii", {}, true), Vector2(1e-3f));
        // An approximation: exact zero on the outline, but too small beyond the ends of the longer
        // axis. With radii 40 and 10, a point 4 pixels past the right end gives (44 / 40 - 1) * 10
        // = 1, so edges there come out softer.
        return Bounded([c, r](Vector2 p) { return (glm::length((p - c) / r) - 1) * std::min(r.x, r.y); }, c, r);
    }
    if (type == "rect") {
        const Vector2 mn = Point(o, "min", {}, true), mx = Point(o, "max", {}, true);
        // Taking the absolute value lets the two corners be given in either order.
        const Vector2 c = (mn + mx) * 0.5f, b = glm::abs(mx - mn) * 0.5f;
        const float r = std::clamp(Number(o, "radius", 0), 0.0f, std::min(b.x, b.y));
        return Bounded(
            [c, b, r](Vector2 p) {
                // q is measured from the box shrunk by r, which is what rounds the corners. The
                // length term covers points outside that inner box, the min term those within it.
                // With b = (10, 5) and r = 2 the centre has q = (-8, -3) and the result is -3 - 2
                // = -5, the distance to the nearest side.
                const Vector2 q = glm::abs(p - c) - b + Vector2(r);
                return glm::length(glm::max(q, Vector2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
            },
            c, b);
    }
    if (type == "ring") {
        const Vector2 c = Point(o, "center", {}, true);
        const float inner = Number(o, "inner", 0, true), outer = Number(o, "outer", 0, true);
        // A ring is a band around its middle circle: inner 44 and outer 50 give mid 47 and half 3.
        const float mid = (inner + outer) * 0.5f, half = std::abs(outer - inner) * 0.5f;
        const bool arc = o.contains("from") || o.contains("to");
        const float from = Number(o, "from", 0), to = Number(o, "to", 360);
        // Wrapped into [0, 360), so an arc may pass through zero: from 350 to 20 gives -330, which
        // becomes 30. From 0 to 360 gives 0, which the test below treats as a full ring.
        const float span = std::fmod(std::fmod(to - from, 360.0f) + 360.0f, 360.0f);
        const Vector2 e1 = c + mid * Vector2(std::cos(from * kPi / 180), std::sin(from * kPi / 180));
        const Vector2 e2 = c + mid * Vector2(std::cos(to * kPi / 180), std::sin(to * kPi / 180));
        return Bounded(
            [=](Vector2 p) {
                if (arc && span > 0) {
                    float a = std::atan2(p.y - c.y, p.x - c.x) * 180 / kPi - from;
                    a = std::fmod(std::fmod(a, 360.0f) + 360.0f, 360.0f);
                    // Past the end of the sweep the nearest part is one of the two round caps,
                    // centred on the middle circle at e1 and e2.
                    if (a > span) return std::min(glm::length(p - e1), glm::length(p - e2)) - half;
                }
                return std::abs(glm::length(p - c) - mid) - half;
            },
            c, Vector2(outer));
    }
    if (type == "line") {
        const Vector2 a = Point(o, "from", {}, true), b = Point(o, "to", {}, true);
        const float w = Number(o, "width", 1) * 0.5f;
        return {[a, b, w](Vector2 p) { return SegmentDistance(p, a, b) - w; }, glm::min(a, b) - Vector2(w),
                glm::max(a, b) + Vector2(w)};
    }
    if (type == "polygon") return PolygonShape(Points(o));
    if (type == "star") {
        const Vector2 c = Point(o, "center", {}, true);
        const int n = static_cast<int>(Number(o, "points", 5));
        if (n < 2 || n > 100) throw BadShape{"a star has 2 to 100 points"};
        const float outer = Number(o, "outer", 0, true), inner = Number(o, "inner", outer * 0.5f);
        const float rot = Number(o, "rotation", 0);
        std::vector<Vector2> pts;
        for (int i = 0; i < 2 * n; ++i) {
            // Starts straight up and alternates outer and inner points. With n = 5 there are 10
            // vertices, 36 degrees apart.
            const float a = (90 + rot + i * 180.0f / n) * kPi / 180;
            const float r = i % 2 ? inner : outer;
            pts.push_back(c + r * Vector2(std::cos(a), std::sin(a)));
        }
        return PolygonShape(std::move(pts));
    }
    if (type == "heart") {
        const Vector2 c = Point(o, "center", {}, true), size = Point(o, "size", {}, true);
        std::vector<Vector2> raw;
        Vector2 mn(1e9f), mx(-1e9f);
        for (int i = 0; i < 96; ++i) {
            const float s = i * 2 * kPi / 96;
            // The sine is negative for half of the samples; pow accepts that because the exponent
            // is a whole number.
            const Vector2 p{16 * std::pow(std::sin(s), 3.0f),
                            13 * std::cos(s) - 5 * std::cos(2 * s) - 2 * std::cos(3 * s) - std::cos(4 * s)};
            raw.push_back(p);
            mn = glm::min(mn, p), mx = glm::max(mx, p);
        }
        std::vector<Vector2> pts;
        // Scaling by the sampled extent makes the heart fill size exactly, centred on c, whatever
        // the curve's own proportions.
        for (auto& p : raw) pts.push_back(c + ((p - mn) / (mx - mn) - Vector2(0.5f)) * size);
        return PolygonShape(std::move(pts));
    }
    throw BadShape{"unknown shape type '" + type + "'"};
}

}  // namespace

std::shared_ptr<Sprite> ShapeRasterizer::Rasterize(const json& d, std::string& error) {
    // Read outside the try block because both handlers use it in their messages.
    const std::string name = d.is_object() && d.contains("name") && d["name"].is_string()
                                 ? d["name"].get<std::string>()
                                 : std::string();
    try {
        if (name.empty()) throw BadShape{"a sprite needs a \"name\""};
        const Vector2 size = Point(d, "size", {64, 64});
        // Fractions are cut off, so 64.9 becomes 64 and 0.5 becomes 0, which is rejected.
        const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
        if (w < 1 || h < 1 || w > kMaxSize || h > kMaxSize) throw BadShape{"\"size\" must be 1 to 1024 pixels"};
        auto shapes = d.find("shapes");
        // An empty list is accepted and gives a fully transparent sprite.
        if (shapes == d.end() || !shapes->is_array() || shapes->size() > kMaxShapes)
            throw BadShape{"\"shapes\" must be a list of at most 512 shapes"};

        std::vector<Color> px(static_cast<size_t>(w) * h, Color::Clear());  // row 0 at the bottom
        double work = 0;  // a bound on the time a description may take
        for (const json& o : *shapes) {
            Shape shape = MakeShape(o);
            const Color color = ColorOf(o);
            // An "op" that is not a string makes value() throw a json exception, which the second
            // handler reports.
            const bool cut = o.value("op", std::string("add")) == "cut";
            if (o.contains("op") && !cut && o["op"] != "add") throw BadShape{"\"op\" is \"add\" or \"cut\""};
            const float stroke = Number(o, "stroke", 0);
            // The minimum of one pixel is what anti-aliases ordinary edges.
            const float blur = std::max(1.0f, Number(o, "blur", 1));
            // Half the stroke lies outside the outline and the blur fades beyond that; the rest is
            // margin.
            const float grow = stroke * 0.5f + blur + 2;
            const int x0 = std::max(0, static_cast<int>(std::floor(shape.min.x - grow)));
            // Shapes may be anywhere; only the part on the sprite is drawn.
            const int y0 = std::max(0, static_cast<int>(std::floor(shape.min.y - grow)));
            const int x1 = std::min(w - 1, static_cast<int>(std::ceil(shape.max.x + grow)));
            const int y1 = std::min(h - 1, static_cast<int>(std::ceil(shape.max.y + grow)));
            // A shape wholly off the sprite has an empty range and adds nothing. The sum is
            // checked before drawing, so the shape that exceeds the limit is never started.
            work += std::max(0.0, double(x1 - x0 + 1)) * std::max(0.0, double(y1 - y0 + 1)) * double(shape.cost);
            if (work > kMaxWork) throw BadShape{"too many shapes and points to draw"};
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    float sd = shape.sdf({x + 0.5f, y + 0.5f});
                    // Turns the filled shape into a band around its outline. With stroke 4, a
                    // point 1 pixel from the outline gets -1 and is painted, while one 5 pixels
                    // deep gets 3 and is not.
                    if (stroke > 0) sd = std::abs(sd) - stroke * 0.5f;
                    // A linear ramp centred on the edge. With blur 4, a distance of -2 gives 1, 0
                    // gives 0.5 and 2 gives 0.
                    const float cover = std::clamp(0.5f - sd / blur, 0.0f, 1.0f);
                    if (cover <= 0) continue;
                    Color& dst = px[static_cast<size_t>(y) * w + x];
                    if (cut) {
                        // Only alpha is reduced; the colour stays, and the cutting shape's own
                        // colour has no effect.
                        dst.a *= 1 - cover;
                        continue;
                    }
                    // Source-over blending with colours not premultiplied, hence the division by
                    // oa. Opaque white at half cover over opaque black gives sa = 0.5, k = 0.5, oa
                    // = 1 and a grey of 0.5. Over an empty pixel the shape's colour comes out
                    // unchanged, so edges get no dark fringe.
                    const float sa = color.a * cover;
                    const float oa = sa + dst.a * (1 - sa);
                    if (oa <= 0) continue;
                    const float k = dst.a * (1 - sa);
                    dst = {(color.r * sa + dst.r * k) / oa, (color.g * sa + dst.g * k) / oa,
                           (color.b * sa + dst.b * k) / oa, oa};
                }
        }

        auto texture = std::make_shared<Texture>(w, h);
        texture->name = name;
        // Texture rows run from the top, so canvas row 0 goes to row h - 1.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) texture->SetPixel(x, h - 1 - y, px[static_cast<size_t>(y) * w + x]);
        auto sprite = std::make_shared<Sprite>();
        sprite->name = name;
        sprite->texture = texture;
        if (auto b = d.find("border"); b != d.end()) {
            if (!b->is_array() || b->size() != 4) throw BadShape{"\"border\" must be [left, bottom, right, top]"};
            for (int i = 0; i < 4; ++i) {
                if (!(*b)[i].is_number()) throw BadShape{"\"border\" must hold numbers"};
                sprite->border[i] = std::clamp((*b)[i].get<float>(), 0.0f, static_cast<float>(std::max(w, h)));
            }
        }
        sprite->pixelsPerUnit = Number(d, "pixelsPerUnit", 100);
        if (sprite->pixelsPerUnit <= 0) throw BadShape{"\"pixelsPerUnit\" must be positive"};
        return sprite;
    } catch (const BadShape& bad) {
        error = "sprite '" + (name.empty() ? std::string("?") : name) + "': " + bad.message;
    } catch (const json::exception& e) {
        error = "sprite '" + (name.empty() ? std::string("?") : name) + "': " + e.what();
    }
    // Reached only from the handlers, so error is set whenever null is returned.
    return nullptr;
}

}  // namespace engine
