#pragma once
// MeshRenderer: draws one generated primitive on its object with material slot 0.
//   {"type": "MeshRenderer", "mesh": "capsule", "size": [0.3, 1, 0.3], "offset": [0, 0.5, 0],
//    "sharedMaterials": ["EnemyBody"]}

#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer final : public Renderer {
    COMPONENT(MeshRenderer)
public:
    PrimitiveType mesh = PrimitiveType::Box;
    Vector3 size{1, 1, 1};
    Vector3 offset{0, 0, 0};
    Vector3 rotation{0, 0, 0};  // Euler degrees

    MeshShape shape() const;
    void CollectShapes(std::vector<WorldShape>& out) const override;
    void Fields(FieldVisitor& v) override;
};

}  // namespace engine
