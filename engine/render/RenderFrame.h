#pragma once
// One frame as the backends draw it: the camera, the light, the meshes with their resolved
// material values, the particles and the 2D overlay. Built by the render system each frame.

#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/MathTypes.h"
#include "engine/render/Draw2D.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace engine {

struct MeshDraw {
    PrimitiveType mesh = PrimitiveType::Box;
    float capsuleProportion = 2;  // capsules: height in diameters
    Matrix4 world{1};
    Color color = Color::White();
    std::shared_ptr<const Texture> texture;
    Color outlineColor = Color::Clear();
    float outlineWidth = 0;  // pixels; 0 draws no outline
    bool transparent = false;
};

struct ParticleQuad {
    Vector3 position;
    float size = 1;
    Color color;
};

struct RenderFrame {
    int width = 1, height = 1;
    bool hasCamera = false;
    Matrix4 view{1};
    Matrix4 projection{1};
    Vector3 cameraPosition{0, 0, 0};
    Color clearColor = Color::Black();
    Vector3 lightDirection{0, -1, 0};  // the way the light travels
    Color lightColor = Color::White();
    Color ambientColor{0.4f, 0.4f, 0.4f, 1};
    std::vector<MeshDraw> meshes;
    std::vector<ParticleQuad> particles;
    DrawList2D overlay;
};

}  // namespace engine
