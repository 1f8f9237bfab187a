#pragma once
// Screen-space drawing: the screen interface fills a DrawList2D each frame, the render backend
// draws it on top of the 3D scene. Positions in pixels, origin at the bottom left.

#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/MathTypes.h"
#include "engine/render/Texture.h"

namespace engine {

struct Vertex2D {
    Vector2 position;
    Vector2 uv;  // (0, 0) is the texture's top left
    Color color;
};

// Triangles that share one texture (null: plain colour) and one clip rectangle.
struct DrawBatch2D {
    std::shared_ptr<const Texture> texture;
    std::vector<Vertex2D> vertices;  // three per triangle
    bool clip = false;
    Vector4 clipRect{0, 0, 0, 0};    // x, y, width, height in pixels
};

struct DrawList2D {
    std::vector<DrawBatch2D> batches;  // drawn in order
    void Clear() {
        batches.clear();
        clip_ = false;
    }
    // Appends a rectangle (two triangles), merging with the last batch when it can: same texture
    // and same clip.
    void AddQuad(const Vector2& min, const Vector2& max, const Color& color,
                 std::shared_ptr<const Texture> texture = nullptr, Vector2 uvMin = {0, 0},
                 Vector2 uvMax = {1, 1});
    // Quads added from now on are clipped to the rectangle (x, y, width, height in pixels).
    void SetClip(const Vector4& rect) {
        clip_ = true;
        clipRect_ = rect;
    }
    void ClearClip() { clip_ = false; }

private:
    bool clip_ = false;
    Vector4 clipRect_{0, 0, 0, 0};
};

}  // namespace engine
