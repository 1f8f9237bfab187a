#include "engine/ui/RawImage.h"

#include "engine/ui/SpriteLibrary.h"

namespace engine {

void RawImage::PopulateMesh(UiMesh& mesh, const RectTransform::Rect& rect, const DrawContext& ctx) {
    std::shared_ptr<const Texture> tex = own_;
    if (!tex && !texture.empty() && ctx.sprites) tex = ctx.sprites->GetTexture(texture);
    // Texture uv has v downwards: the rectangle's top edge takes 1 - (y + height).
    const Vector2 uvTopLeft{uvRect.x, 1 - (uvRect.y + uvRect.w)};
    const Vector2 uvBottomRight{uvRect.x + uvRect.z, 1 - uvRect.y};
    mesh.AddRect(tex, rect.min, rect.max, color, uvTopLeft, uvBottomRight);
}

void RawImage::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    VISIT(v, texture);
    VISIT(v, uvRect);
}

}  // namespace engine
