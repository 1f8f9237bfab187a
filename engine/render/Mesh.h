#pragma once
// Generated primitive meshes and the shape record that places one on an object. Every primitive
// fits the unit box [-0.5, 0.5]^3 (a plane lies in it at y = 0), so a shape's size is its
// bounding box: box edges, sphere diameters, capsule/cylinder/cone diameter x height (along Y).

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/math/MathTypes.h"

namespace engine {

enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Cone, Plane };

// Scene files name the kind: "box", "sphere", "capsule", "cylinder", "cone", "plane".
const char* PrimitiveName(PrimitiveType type);
bool ParsePrimitive(std::string_view name, PrimitiveType& out);
void Visit(FieldVisitor& v, const char* name, PrimitiveType& type);

// One primitive placed in an object's local space.
struct MeshShape {
    PrimitiveType mesh = PrimitiveType::Box;
    Vector3 size{1, 1, 1};
    Vector3 offset{0, 0, 0};
    Vector3 rotation{0, 0, 0};  // Euler degrees
    int material = 0;           // material slot of the renderer

    // The shape's placement relative to its object (offset, rotation, size). A capsule keeps
    // round ends: its mesh is generated for its proportions and scaled by the diameter.
    Matrix4 LocalMatrix() const;
    void Fields(FieldVisitor& v);
};

class Mesh {
public:
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<uint32_t> indices;  // triangles; (b - a) x (c - a) points outwards

    static Mesh Box();
    static Mesh Sphere(int rings = 16, int segments = 24);
    // Total height in units of its diameter (>= 1), centred, along Y, diameter 1.
    static Mesh Capsule(float heightInDiameters, int rings = 16, int segments = 24);
    static Mesh Cylinder(int segments = 24);
    static Mesh Cone(int segments = 24);
    static Mesh Plane();

    // The mesh of a shape kind; for capsules, heightInDiameters picks the proportions.
    static Mesh Primitive(PrimitiveType type, float heightInDiameters = 2);
    // Capsule proportions of a shape, quantised so similar capsules share one mesh.
    static float CapsuleProportion(const Vector3& size);

    size_t triangleCount() const { return indices.size() / 3; }

private:
    uint32_t Add(const Vector3& p, const Vector3& n, const Vector2& uv);
    void Triangle(uint32_t a, uint32_t b, uint32_t c);  // turned outwards by its normals
    void RingGrid(const std::vector<std::pair<float, float>>& rings, int segments);
};

}  // namespace engine
