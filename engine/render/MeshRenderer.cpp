/*
 * Packs the component's fields into one shape and places it in the world.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Transform.h"

namespace engine {

MeshShape MeshRenderer::shape() const {
    MeshShape s;
    s.mesh = mesh;
    s.size = size;
    s.offset = offset;
    s.rotation = rotation;
    return s;
}

void MeshRenderer::CollectShapes(std::vector<WorldShape>& out) const {
    MeshShape s = shape();
    // The local matrix applies first, so offset and rotation are relative to the object and follow
    // its transform.
    out.push_back({s, transform().localToWorldMatrix() * s.LocalMatrix()});
}

void MeshRenderer::Fields(FieldVisitor& v) {
    Renderer::Fields(v);
    VISIT(v, mesh);
    VISIT(v, size);
    VISIT(v, offset);
    VISIT(v, rotation);
}

}  // namespace engine
