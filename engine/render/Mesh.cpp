/*
 * Generates the primitive meshes in code and converts their kinds to and from scene file names.
 * The builders append vertices with Add and pass index triples to Triangle, which drops empty
 * triangles and fixes the winding from the vertex normals, so builders need not care about corner
 * order but must supply outward normals. Sphere and capsule describe themselves as a list of rings
 * and share one grid builder; the others place their corners directly. Vertices are duplicated
 * wherever normals or texture coordinates must differ.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/SceneFile.h"
#include "engine/math/Mathf.h"

namespace engine {

namespace {

struct PrimitiveEntry {
    PrimitiveType type;
    const char* name;
};
// One table serves both directions, so a name given out by PrimitiveName is also accepted by
// ParsePrimitive. A new kind needs an entry here and a case in Mesh::Primitive, as both fall back
// to a box.
constexpr PrimitiveEntry kPrimitives[] = {
    {PrimitiveType::Box, "box"},           {PrimitiveType::Sphere, "sphere"}, {PrimitiveType::Capsule, "capsule"},
    {PrimitiveType::Cylinder, "cylinder"}, {PrimitiveType::Cone, "cone"},     {PrimitiveType::Plane, "plane"},
};

}  // namespace

const char* PrimitiveName(PrimitiveType type) {
    for (const auto& e : kPrimitives)
        if (e.type == type) return e.name;
    return "box";
}

bool ParsePrimitive(std::string_view name, PrimitiveType& out) {
    for (const auto& e : kPrimitives) {
        if (name == e.name) {
            out = e.type;
            return true;
        }
    }
    return false;
}

// The field passes through the visitor as text. The current kind is filled in first, so a visitor
// that leaves the text alone keeps it; an unknown name throws and leaves type unchanged, because
// ParsePrimitive writes its output just on a match.
void Visit(FieldVisitor& v, const char* name, PrimitiveType& type) {
    std::string text = PrimitiveName(type);
    v.Value(name, text);
    if (!ParsePrimitive(text, type))
        throw SceneFileError(std::string("field '") + (name ? name : "mesh") + "': unknown mesh '" + text +
                             "' (box, sphere, capsule, cylinder, cone or plane)");
}

Matrix4 MeshShape::LocalMatrix() const {
    // Read right to left for a vertex: it is scaled first, then rotated, then moved, so size does
    // not stretch the offset.
    Matrix4 m = glm::translate(Matrix4(1), offset) * glm::mat4_cast(Quat::Euler(rotation));
    if (mesh == PrimitiveType::Capsule) {
        // The capsule mesh already has the proportions; scale by the diameter on every axis.
        float d = size.x;
        return glm::scale(m, Vector3(d, d, size.z));
    }
    return glm::scale(m, size);
}

void MeshShape::Fields(FieldVisitor& v) {
    VISIT(v, mesh);
    VISIT(v, size);
    VISIT(v, offset);
    VISIT(v, rotation);
    VISIT(v, material);
}

// The three arrays grow together, so the returned index is valid in each of them.
uint32_t Mesh::Add(const Vector3& p, const Vector3& n, const Vector2& uv) {
    positions.push_back(p);
    normals.push_back(n);
    uvs.push_back(uv);
    return static_cast<uint32_t>(positions.size() - 1);
}

void Mesh::Triangle(uint32_t a, uint32_t b, uint32_t c) {
    const Vector3 face = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    // The cross product's squared length is compared with a small limit rather than zero, because
    // sin(PI) in float is not exactly 0 and the vertices of the bottom pole do not quite coincide.
    if (glm::dot(face, face) < 1e-14f) return;  // degenerate (poles, apex)
    const Vector3 outward = normals[a] + normals[b] + normals[c];
    // The summed normals tell which side is outside; swapping two corners reverses the face
    // direction.
    if (glm::dot(face, outward) < 0) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
}

Mesh Mesh::Box() {
    Mesh m;
    struct Face {
        Vector3 n, u, v;  // u x v = n
    };
    const Face faces[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    // Each face has its own four vertices, so edges stay sharp: 24 vertices and 12 triangles in
    // all. For the first face (+X) the corners run (0.5, -0.5, -0.5), (0.5, 0.5, -0.5), (0.5, 0.5,
    // 0.5), (0.5, -0.5, 0.5).
    for (const Face& f : faces) {
        const Vector3 c = f.n * 0.5f, u = f.u * 0.5f, v = f.v * 0.5f;
        uint32_t a = m.Add(c - u - v, f.n, {0, 1});
        uint32_t b = m.Add(c + u - v, f.n, {1, 1});
        uint32_t d = m.Add(c + u + v, f.n, {1, 0});
        uint32_t e = m.Add(c - u + v, f.n, {0, 0});
        m.Triangle(a, b, d);
        m.Triangle(a, d, e);
    }
    return m;
}

// Rings of a sphere of radius 0.5 from the top pole down (polar angle, shift along Y).
void Mesh::RingGrid(const std::vector<std::pair<float, float>>& rings, int segments) {
    const uint32_t first = static_cast<uint32_t>(positions.size());
    const uint32_t cols = static_cast<uint32_t>(segments + 1);
    for (size_t r = 0; r < rings.size(); ++r) {
        const float theta = rings[r].first, shift = rings[r].second;
        // The last column repeats the position of the first, up to rounding, but has u = 1 instead
        // of 0, so a texture closes at the seam instead of running backwards across it.
        for (int s = 0; s <= segments; ++s) {
            const float phi = 2 * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
            const Vector3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            Add(n * 0.5f + Vector3(0, shift, 0), n,
                {static_cast<float>(s) / static_cast<float>(segments),
                 static_cast<float>(r) / static_cast<float>(rings.size() - 1)});
        }
    }
    for (uint32_t r = 0; r + 1 < rings.size(); ++r) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            // Corners of one grid cell: a and b on this ring, c and d below them. With 24 segments
            // cols is 25, so in an empty mesh r = 1, s = 2 gives a = 27, b = 28, c = 52, d = 53.
            // At a pole one of the two triangles has no area and Triangle drops it.
            const uint32_t a = first + r * cols + s;
            const uint32_t b = a + 1, c = a + cols, d = a + cols + 1;
            Triangle(a, c, d);
            Triangle(a, d, b);
        }
    }
}

Mesh Mesh::Sphere(int rings, int segments) {
    Mesh m;
    std::vector<std::pair<float, float>> rows;
    // The defaults give 17 rows of 25 vertices; row 8 is the equator, and no row is shifted.
    for (int r = 0; r <= rings; ++r) rows.emplace_back(Mathf::PI * static_cast<float>(r) / static_cast<float>(rings), 0.0f);
    m.RingGrid(rows, segments);
    return m;
}

Mesh Mesh::Capsule(float heightInDiameters, int rings, int segments) {
    Mesh m;
    const float height = std::max(heightInDiameters, 1.0f);
    // Half the length of the straight part, by which each cap moves from the centre. A height of 2
    // gives 0.5: the top pole sits at 0.5 + 0.5 = 1 and the bottom one at -1.
    const float shift = (height - 1.0f) * 0.5f;
    std::vector<std::pair<float, float>> rows;
    const int half = std::max(rings / 2, 1);
    for (int r = 0; r <= half; ++r) rows.emplace_back(0.5f * Mathf::PI * static_cast<float>(r) / static_cast<float>(half), shift);
    // The equator appears twice, once with each shift, and the cells between these two rings form
    // the straight side. At height 1 the two rings coincide, those cells vanish and a sphere
    // remains.
    for (int r = 0; r <= half; ++r)
        rows.emplace_back(0.5f * Mathf::PI + 0.5f * Mathf::PI * static_cast<float>(r) / static_cast<float>(half), -shift);
    m.RingGrid(rows, segments);
    return m;
}

Mesh Mesh::Cylinder(int segments) {
    Mesh m;
    for (int s = 0; s < segments; ++s) {
        const float p0 = 2 * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
        const float p1 = 2 * Mathf::PI * static_cast<float>(s + 1) / static_cast<float>(segments);
        const Vector3 n0{std::cos(p0), 0, std::sin(p0)}, n1{std::cos(p1), 0, std::sin(p1)};
        const Vector3 up{0, 0.5f, 0};
        const float u0 = static_cast<float>(s) / static_cast<float>(segments);
        const float u1 = static_cast<float>(s + 1) / static_cast<float>(segments);
        uint32_t a = m.Add(n0 * 0.5f - up, n0, {u0, 1}), b = m.Add(n1 * 0.5f - up, n1, {u1, 1});
        uint32_t c = m.Add(n1 * 0.5f + up, n1, {u1, 0}), d = m.Add(n0 * 0.5f + up, n0, {u0, 0});
        m.Triangle(a, b, c);
        m.Triangle(a, c, d);
        // Caps use their own vertices, because their normals point along Y while the side's point
        // outwards. The texture coordinates map the unit circle into [0, 1]: x = -1 gives 0 and x
        // = 1 gives 1.
        for (float side : {1.0f, -1.0f}) {
            const Vector3 n{0, side, 0};
            uint32_t centre = m.Add(n * 0.5f, n, {0.5f, 0.5f});
            uint32_t e = m.Add(n0 * 0.5f + n * 0.5f, n, {0.5f + n0.x * 0.5f, 0.5f + n0.z * 0.5f});
            uint32_t f = m.Add(n1 * 0.5f + n * 0.5f, n, {0.5f + n1.x * 0.5f, 0.5f + n1.z * 0.5f});
            m.Triangle(centre, e, f);
        }
    }
    return m;
}

Mesh Mesh::Cone(int segments) {
    Mesh m;
    const Vector3 apex{0, 0.5f, 0}, base{0, -0.5f, 0};
    for (int s = 0; s < segments; ++s) {
        const float p0 = 2 * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
        const float p1 = 2 * Mathf::PI * static_cast<float>(s + 1) / static_cast<float>(segments);
        const float pm = 0.5f * (p0 + p1);
        const Vector3 r0{std::cos(p0), 0, std::sin(p0)}, r1{std::cos(p1), 0, std::sin(p1)};
        // Side normal of a cone of radius 0.5 and height 1: outward 1, upward 0.5.
        auto sideNormal = [](float phi) { return glm::normalize(Vector3(std::cos(phi), 0.5f, std::sin(phi))); };
        uint32_t a = m.Add(base + r0 * 0.5f, sideNormal(p0), {0, 1});
        uint32_t b = m.Add(base + r1 * 0.5f, sideNormal(p1), {1, 1});
        // The apex has no single normal, so each segment gets its own apex vertex with the normal
        // of its middle angle.
        uint32_t c = m.Add(apex, sideNormal(pm), {0.5f, 0});
        m.Triangle(a, b, c);
        const Vector3 down{0, -1, 0};
        uint32_t centre = m.Add(base, down, {0.5f, 0.5f});
        uint32_t e = m.Add(base + r0 * 0.5f, down, {0.5f + r0.x * 0.5f, 0.5f + r0.z * 0.5f});
        uint32_t f = m.Add(base + r1 * 0.5f, down, {0.5f + r1.x * 0.5f, 0.5f + r1.z * 0.5f});
        m.Triangle(centre, e, f);
    }
    return m;
}

Mesh Mesh::Plane() {
    Mesh m;
    const Vector3 n{0, 1, 0};
    uint32_t a = m.Add({-0.5f, 0, -0.5f}, n, {0, 1}), b = m.Add({0.5f, 0, -0.5f}, n, {1, 1});
    uint32_t c = m.Add({0.5f, 0, 0.5f}, n, {1, 0}), d = m.Add({-0.5f, 0, 0.5f}, n, {0, 0});
    // In this order the face points down: (1, 0, 0) x (1, 0, 1) = (0, -1, 0). Triangle therefore
    // stores a, c, b, and the plane faces +Y, on one side only.
    m.Triangle(a, b, c);
    m.Triangle(a, c, d);
    return m;
}

Mesh Mesh::Primitive(PrimitiveType type, float heightInDiameters) {
    switch (type) {
        case PrimitiveType::Box: return Box();
        case PrimitiveType::Sphere: return Sphere();
        case PrimitiveType::Capsule: return Capsule(heightInDiameters);
        case PrimitiveType::Cylinder: return Cylinder();
        case PrimitiveType::Cone: return Cone();
        case PrimitiveType::Plane: return Plane();
    }
    return Box();
}

// The height to diameter ratio, at least 1 and rounded to one decimal. Size (0.3, 1, 0.3) gives
// 3.33, rounded to 3.3, so the drawn height is 3.3 * 0.3 = 0.99 rather than 1. A width near zero
// returns 1 to avoid the division.
float Mesh::CapsuleProportion(const Vector3& size) {
    if (size.x <= 1e-6f) return 1.0f;
    const float p = std::max(size.y / size.x, 1.0f);
    return std::round(p * 10.0f) / 10.0f;
}

}  // namespace engine
