#pragma once
// SkinnedMeshRenderer: a body drawn as one primitive per bone. Shape i follows bones[i] (a
// shape past the end of the bone list follows the renderer's own object; a destroyed bone's
// shape is not drawn) and takes the material of its slot (the doll: 0 body, 1 head).
//   {"type": "SkinnedMeshRenderer", "sharedMaterials": ["DollBody", "DollHead"],
//    "bones": ["rig/Hips", "rig/Hips/Spine"],
//    "boneShapes": [{"mesh": "box", "size": [0.3, 0.2, 0.2]}, {"mesh": "capsule", ...}]}

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"

namespace engine {

class SkinnedMeshRenderer final : public Renderer {
    COMPONENT(SkinnedMeshRenderer)
public:
    std::vector<Ref<Transform>> bones;
    std::vector<MeshShape> boneShapes;
    Ref<Transform> rootBone;

    void CollectShapes(std::vector<WorldShape>& out) const override;
    void Fields(FieldVisitor& v) override;
};

}  // namespace engine
