#pragma once
// Draws a sprite from a shape description into a texture, with anti-aliased edges:
//
//   {"name": "coin", "size": [128, 128], "border": [l, b, r, t], "pixelsPerUnit": 100,
//    "shapes": [{"type": "circle", "center": [64, 64], "radius": 60, "color": "#FFD700"},
//               {"type": "ring", "center": [64, 64], "inner": 44, "outer": 50, "color": "orange"},
//               {"type": "circle", "center": [64, 64], "radius": 10, "op": "cut"}]}
//
// Coordinates are texture pixels with the origin at the bottom left, y up. Shapes paint in
// order; "op": "cut" erases instead; "stroke": w draws only an outline of width w; "blur": w
// softens the edge over w pixels (glows, shadows).
// Types: circle (center, radius), ellipse (center, radii), rect (min, max, radius for rounded
// corners), ring (center, inner, outer; from/to in degrees for an arc with round ends), line
// (from, to, width), polygon (points), star (center, points, outer, inner, rotation),
// heart (center, size).

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/ui/Sprite.h"

namespace engine {

class ShapeRasterizer {
public:
    static constexpr int kMaxSize = 1024;
    static constexpr size_t kMaxShapes = 512;
    static constexpr size_t kMaxPoints = 1024;

    // Null with a message naming the problem when the description is malformed.
    static std::shared_ptr<Sprite> Rasterize(const nlohmann::json& description, std::string& error);
};

}  // namespace engine
