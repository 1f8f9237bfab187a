/*
 * Checks the vertex data of the built-in shapes and the matrix that places them. Each kind of mesh
 * must have unit normals, normals and triangles that face outwards, and vertices that just reach
 * the expected half extents. A separate test takes a capsule from its size through proportion,
 * mesh and local matrix to its final height and width.
 */
#include <gtest/gtest.h>

#include "engine/render/Mesh.h"

using namespace engine;

namespace {

struct Kind {
    const char* name;
    PrimitiveType type;
    // Among these kinds only the capsule's extent depends on it: a proportion of 3 gives a half
    // height of 1.5, while a box given 2 stays at 0.5.
    float proportion;
    Vector3 halfExtent;
};

class PrimitiveMesh : public ::testing::TestWithParam<Kind> {};

// Culling and the outline pass rely on every triangle facing outwards and on the shape filling
// the box its size describes.
TEST_P(PrimitiveMesh, TrianglesFaceOutwardsAndFillTheirBox) {
    const Kind k = GetParam();
    Mesh m = Mesh::Primitive(k.type, k.proportion);
    ASSERT_GT(m.triangleCount(), 0u);
    // Whole groups of three let the triangle loop read t + 2 without going past the end.
    ASSERT_EQ(m.indices.size() % 3, 0u);
    // The bounds start inside out and far beyond the shapes, so the first vertex replaces both.
    Vector3 lo(1e9f), hi(-1e9f);
    for (size_t i = 0; i < m.positions.size(); ++i) {
        lo = glm::min(lo, m.positions[i]);
        hi = glm::max(hi, m.positions[i]);
        EXPECT_NEAR(glm::length(m.normals[i]), 1.0f, 1e-4f);
        // The shapes are centred on the origin, so a vertex's own position points outwards. The
        // plane lies at y = 0, where that would be at right angles to its normal, so up is used
        // instead.
        const Vector3 away = k.type == PrimitiveType::Plane ? Vector3(0, 1, 0) : m.positions[i];
        EXPECT_GT(glm::dot(m.normals[i], away), 0) << "lit from outside: vertex " << i;
    }
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(hi[axis], k.halfExtent[axis], 1e-4f) << "axis " << axis;
        EXPECT_NEAR(lo[axis], -k.halfExtent[axis], 1e-4f) << "axis " << axis;
    }
    int inward = 0;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const Vector3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
        // The direction of the cross product follows the index order, so swapping two indices of a
        // triangle would flip it.
        const Vector3 face = glm::cross(b - a, c - a);
        const Vector3 away = k.type == PrimitiveType::Plane ? Vector3(0, 1, 0) : (a + b + c) / 3.0f;
        // A triangle without area has a zero cross product and is counted as a fault too.
        if (glm::dot(face, away) <= 0) ++inward;
    }
    EXPECT_EQ(inward, 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PrimitiveMesh,
                         ::testing::Values(Kind{"box", PrimitiveType::Box, 2, {0.5f, 0.5f, 0.5f}},
                                           Kind{"sphere", PrimitiveType::Sphere, 2, {0.5f, 0.5f, 0.5f}},
                                           Kind{"capsule", PrimitiveType::Capsule, 3, {0.5f, 1.5f, 0.5f}},
                                           Kind{"round_capsule", PrimitiveType::Capsule, 1, {0.5f, 0.5f, 0.5f}},
                                           Kind{"cylinder", PrimitiveType::Cylinder, 2, {0.5f, 0.5f, 0.5f}},
                                           Kind{"cone", PrimitiveType::Cone, 2, {0.5f, 0.5f, 0.5f}},
                                           Kind{"plane", PrimitiveType::Plane, 2, {0.5f, 0, 0.5f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MeshShape, CapsuleSizeIsItsBoundingBox) {
    MeshShape s;
    s.mesh = PrimitiveType::Capsule;
    s.size = {0.2f, 1.0f, 0.2f};
    s.offset = {0, 0.5f, 0};
    const float proportion = Mesh::CapsuleProportion(s.size);
    EXPECT_FLOAT_EQ(proportion, 5);
    Mesh m = Mesh::Capsule(proportion);
    float top = -1e9f, side = -1e9f;
    for (const Vector3& p : m.positions) {
        // A w of 1 makes the matrix apply its offset; with 0 it would be lost.
        const Vector4 placed = s.LocalMatrix() * Vector4(p, 1);
        top = std::max(top, placed.y);
        side = std::max(side, placed.x);
    }
    // At proportion 5 the mesh reaches 2.5 up at a width of 1. Scaled by 0.2 that is 0.5, and the
    // offset of 0.5 lifts the top to 1.
    EXPECT_NEAR(top, 1.0f, 1e-4f);
    EXPECT_NEAR(side, 0.1f, 1e-4f) << "ends stay round: the radius is half the diameter";
}

}  // namespace
