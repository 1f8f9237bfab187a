/*
 * Turns a rectangle into two triangles and appends them to a batch, starting a new batch when the
 * texture or clip differs from the last one, so quads keep the order they were added in.
 */
#include "engine/render/Draw2D.h"

namespace engine {

void DrawList2D::AddQuad(const Vector2& min, const Vector2& max, const Color& color,
                         std::shared_ptr<const Texture> texture, Vector2 uvMin, Vector2 uvMax) {
    // With clipping off on both sides the rectangles are not compared, since ClearClip leaves the
    // old one behind.
    bool merge = !batches.empty() && batches.back().texture == texture && batches.back().clip == clip_ &&
                 (!clip_ || batches.back().clipRect == clipRect_);
    if (!merge) {
        DrawBatch2D batch;
        // Moved after the comparison above has read it.
        batch.texture = std::move(texture);
        batch.clip = clip_;
        batch.clipRect = clipRect_;
        batches.push_back(std::move(batch));
    }
    // Screen y grows upwards while uv v grows downwards: the quad's top edge takes uvMin.y.
    const Vertex2D bl{{min.x, min.y}, {uvMin.x, uvMax.y}, color};
    const Vertex2D br{{max.x, min.y}, {uvMax.x, uvMax.y}, color};
    const Vertex2D tr{{max.x, max.y}, {uvMax.x, uvMin.y}, color};
    const Vertex2D tl{{min.x, max.y}, {uvMin.x, uvMin.y}, color};
    auto& v = batches.back().vertices;
    v.insert(v.end(), {bl, br, tr, bl, tr, tl});
}

}  // namespace engine
