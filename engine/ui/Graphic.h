#pragma once
// Graphic: what draws in an interface tree (Image, RawImage, Text). The interface system asks it
// for its triangles in its own rectangle's coordinates and hit-tests its rectangle against the
// pointer when raycastTarget is set.

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiMesh.h"

namespace engine {

class FontLibrary;
class SpriteLibrary;

class Graphic : public Component {
public:
    struct DrawContext {
        float pixelsPerUnit = 1;  // screen pixels per unit of the graphic's rectangle
        FontLibrary* fonts = nullptr;
        SpriteLibrary* sprites = nullptr;
        double time = 0;  // unscaled seconds
    };

    Color color = Color::White();
    bool raycastTarget = true;
    // Multiplied into the colour by controls (pressed and disabled looks); not stored.
    Color tint = Color::White();

    virtual void PopulateMesh(UiMesh& mesh, const RectTransform::Rect& rect, const DrawContext& ctx) = 0;

    void Fields(FieldVisitor& v) override;
};

}  // namespace engine
