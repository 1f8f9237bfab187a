#pragma once
// Image: a sprite (or a plain colour without one) drawn in the rectangle: simple, sliced (the
// sprite's border kept unstretched), tiled, or filled part way (horizontal, vertical or radial
// fills as a progress bar or a cooldown clock).

#include <memory>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

class Image final : public Graphic {
    COMPONENT(Image)
public:
    // Unity's numbering.
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    friend constexpr EnumRange EnumRangeOf(Type) { return {Type::Simple, Type::Filled}; }
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
    friend constexpr EnumRange EnumRangeOf(FillMethod) { return {FillMethod::Horizontal, FillMethod::Radial360}; }
    // fillOrigin per method: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
    // Radial90 0 bottom left, 1 top left, 2 top right, 3 bottom right (the fill's centre);
    // Radial180 0 bottom, 1 left, 2 top, 3 right (the centre's edge); Radial360 0 bottom,
    // 1 right, 2 top, 3 left (where the sweep starts).

    std::string sprite;  // name in the sprite library; empty draws a plain rectangle
    Type type = Type::Simple;  // stored as "imageType": "type" names the component in scene files
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool fillCenter = true;
    bool preserveAspect = false;

    // A sprite made by code; takes precedence over the name until set to null.
    void SetSprite(std::shared_ptr<const Sprite> s);
    std::shared_ptr<const Sprite> ResolveSprite(SpriteLibrary* library);

    void PopulateMesh(UiMesh& mesh, const RectTransform::Rect& rect, const DrawContext& ctx) override;
    void Fields(FieldVisitor& v) override;

private:
    void Filled(UiMesh& mesh, const std::shared_ptr<const Texture>& tex, Vector2 mn, Vector2 mx,
                Vector2 uv0, Vector2 uv1, Color c) const;
    void Sliced(UiMesh& mesh, const Sprite& s, Vector2 mn, Vector2 mx, Color c) const;
    void Tiled(UiMesh& mesh, const Sprite& s, Vector2 mn, Vector2 mx, Color c) const;

    std::shared_ptr<const Sprite> own_;
    std::shared_ptr<const Sprite> resolved_;
    std::string resolvedName_;
};

}  // namespace engine
