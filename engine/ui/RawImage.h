#pragma once
// RawImage: a whole texture (or a part of it) in the rectangle. uvRect is Unity's: x, y,
// width, height with v growing upwards, so (0, 0, 1, 1) shows the texture upright.

#include <memory>
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

class RawImage final : public Graphic {
    COMPONENT(RawImage)
public:
    std::string texture;  // a sprite library name; empty draws a plain rectangle
    Vector4 uvRect{0, 0, 1, 1};

    // A texture made by code (a camera picture, a generated pattern); wins over the name.
    void SetTexture(std::shared_ptr<const Texture> t) { own_ = std::move(t); }
    const std::shared_ptr<const Texture>& ownTexture() const { return own_; }

    void PopulateMesh(UiMesh& mesh, const RectTransform::Rect& rect, const DrawContext& ctx) override;
    void Fields(FieldVisitor& v) override;

private:
    std::shared_ptr<const Texture> own_;
};

}  // namespace engine
