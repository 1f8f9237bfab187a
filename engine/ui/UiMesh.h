#pragma once
// UiMesh: the triangles of one graphic in its own rectangle's coordinates (y up), grouped by
// texture. The interface system maps them to the screen and appends them to the draw list.

#include <memory>
#include <span>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/MathTypes.h"
#include "engine/render/Texture.h"

namespace engine {

struct UiVertex {
    Vector2 position;
    Vector2 uv;  // (0, 0) is the texture's top left
    Color color;
};

class UiMesh {
public:
    struct Part {
        std::shared_ptr<const Texture> texture;  // null: plain colour
        std::vector<UiVertex> vertices;          // three per triangle
    };

    // Keeps the storage, so a mesh rebuilt every frame stops allocating.
    void Clear() {
        for (size_t i = 0; i < used_; ++i) parts_[i].vertices.clear();
        used_ = 0;
    }
    bool empty() const { return used_ == 0; }
    std::span<const Part> parts() const { return {parts_.data(), used_}; }

    void AddTriangle(const std::shared_ptr<const Texture>& texture, const UiVertex& a, const UiVertex& b,
                     const UiVertex& c);
    // Corners in order bottom left, bottom right, top right, top left.
    void AddQuad(const std::shared_ptr<const Texture>& texture, const UiVertex& bl, const UiVertex& br,
                 const UiVertex& tr, const UiVertex& tl);
    // An axis-aligned rectangle; uvMin is the texture point at the rectangle's top left.
    void AddRect(const std::shared_ptr<const Texture>& texture, Vector2 min, Vector2 max, Color color,
                 Vector2 uvMin = {0, 0}, Vector2 uvMax = {1, 1});

    // Area covered by the triangles (for tests and culling).
    float Area() const;
    // Bounds of every vertex; false when empty.
    bool Bounds(Vector2& min, Vector2& max) const;

private:
    Part& PartFor(const std::shared_ptr<const Texture>& texture);
    std::vector<Part> parts_;
    size_t used_ = 0;
};

}  // namespace engine
