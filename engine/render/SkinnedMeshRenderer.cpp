/*
 * Walks boneShapes by index and appends an entry for each shape it can place to the caller's list,
 * which it does not clear. Bone transforms are read afresh on every call, so no pose is cached.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/Transform.h"

namespace engine {

void SkinnedMeshRenderer::CollectShapes(std::vector<WorldShape>& out) const {
    const Matrix4 own = transform().localToWorldMatrix();
    for (size_t i = 0; i < boneShapes.size(); ++i) {
        Matrix4 base = own;
        if (i < bones.size()) {
            Transform* bone = bones[i].get();
            if (!bone) continue;
            base = bone->localToWorldMatrix();
        }
        out.push_back({boneShapes[i], base * boneShapes[i].LocalMatrix()});
    }
}

void SkinnedMeshRenderer::Fields(FieldVisitor& v) {
    Renderer::Fields(v);
    VISIT(v, bones);
    VISIT(v, boneShapes);
    VISIT(v, rootBone);
}

}  // namespace engine
