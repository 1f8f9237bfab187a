/*
 * Collects the triangles of a graphic into runs that share a texture, and measures them. The Add
 * methods end in PartFor, which picks the run to extend; entries of parts_ from used_ onwards are
 * spares kept for their storage.
 */
#include "engine/ui/UiMesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Textures A, B, A give three parts, not two. The reference holds only until the next call, which
// may grow parts_.
UiMesh::Part& UiMesh::PartFor(const std::shared_ptr<const Texture>& texture) {
    // Keep draw order: only the latest part may take more triangles.
    if (used_ > 0 && parts_[used_ - 1].texture == texture) return parts_[used_ - 1];
    if (used_ == parts_.size()) parts_.push_back({});
    Part& p = parts_[used_++];
    p.texture = texture;
    p.vertices.clear();
    return p;
}

void UiMesh::AddTriangle(const std::shared_ptr<const Texture>& texture, const UiVertex& a,
                         const UiVertex& b, const UiVertex& c) {
    auto& v = PartFor(texture).vertices;
    v.insert(v.end(), {a, b, c});
}

void UiMesh::AddQuad(const std::shared_ptr<const Texture>& texture, const UiVertex& bl,
                     const UiVertex& br, const UiVertex& tr, const UiVertex& tl) {
    auto& v = PartFor(texture).vertices;
    // Two triangles sharing the diagonal from bottom left to top right.
    v.insert(v.end(), {bl, br, tr, bl, tr, tl});
}

void UiMesh::AddRect(const std::shared_ptr<const Texture>& texture, Vector2 min, Vector2 max,
                     Color color, Vector2 uvMin, Vector2 uvMax) {
    // Positions grow upwards but v grows downwards, so the bottom corners take uvMax.y.
    AddQuad(texture, {{min.x, min.y}, {uvMin.x, uvMax.y}, color}, {{max.x, min.y}, {uvMax.x, uvMax.y}, color},
            {{max.x, max.y}, {uvMax.x, uvMin.y}, color}, {{min.x, max.y}, {uvMin.x, uvMin.y}, color});
}

float UiMesh::Area() const {
    float area = 0;
    for (const Part& p : parts())
        for (size_t i = 0; i + 2 < p.vertices.size(); i += 3) {
            const Vector2 a = p.vertices[i].position, b = p.vertices[i + 1].position,
                          c = p.vertices[i + 2].position;
            // The absolute value makes winding irrelevant; overlapping triangles count twice.
            area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
        }
    return area;
}

bool UiMesh::Bounds(Vector2& min, Vector2& max) const {
    bool any = false;
    for (const Part& p : parts())
        for (const UiVertex& v : p.vertices) {
            // The first vertex seeds both bounds; without one, min and max stay untouched.
            if (!any) min = max = v.position;
            min = glm::min(min, v.position);
            max = glm::max(max, v.position);
            any = true;
        }
    return any;
}

}  // namespace engine
