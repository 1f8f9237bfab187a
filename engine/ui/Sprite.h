#pragma once
// Sprite: a picture for Image: a texture, the part of it used, and the border that a sliced
// image keeps unstretched.

#include <memory>
#include <string>

#include "engine/math/MathTypes.h"
#include "engine/render/Texture.h"

namespace engine {

struct Sprite {
    std::string name;
    std::shared_ptr<const Texture> texture;
    Vector2 uvMin{0, 0}, uvMax{1, 1};  // uv (0, 0) is the texture's top left
    Vector4 border{0, 0, 0, 0};        // left, bottom, right, top, in texture pixels
    float pixelsPerUnit = 100;         // 100: one texture pixel is one canvas unit

    Vector2 pixelSize() const {
        if (!texture) return {0, 0};
        return {(uvMax.x - uvMin.x) * texture->width(), (uvMax.y - uvMin.y) * texture->height()};
    }
};

}  // namespace engine
