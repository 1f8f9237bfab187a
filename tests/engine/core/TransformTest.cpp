// World values of a transform are kept between reads: every change above or at a transform must
// still reach what it reports.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "TestComponents.h"
#include "engine/math/Mathf.h"

using namespace engine;

namespace {

// The world matrix worked out from the local values alone.
Matrix4 Expected(const Transform& t) {
    // Matrices apply from right to left: scale first, then rotation, then translation. The
    // parent's matrix goes on the left, and the recursion ends at a root, whose parent is null.
    Matrix4 local = glm::translate(Matrix4(1), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                    glm::scale(Matrix4(1), t.localScale());
    return t.parent() ? Expected(*t.parent()) * local : local;
}

Quaternion ExpectedRotation(const Transform& t) {
    // Multiplies rotations alone, leaving scale out, so the result remains a pure rotation.
    return t.parent() ? ExpectedRotation(*t.parent()) * t.localRotation() : t.localRotation();
}

// Points both ways and the matrix; these hold under any scale, sheared or not.
void ExpectPoints(const Transform& t, const std::string& after) {
    const Matrix4 m = Expected(t);
    // glm stores matrices by column, and column 3 holds the translation.
    EXPECT_LT(glm::length(t.position() - Vector3(m[3])), 1e-4f) << after;
    EXPECT_LT(glm::length(t.TransformPoint({1, 2, 3}) - Vector3(m * Vector4(1, 2, 3, 1))), 1e-4f) << after;
    // Needs a matrix that can be inverted, so this helper does not suit a parent with a zero
    // scale.
    EXPECT_LT(glm::length(t.InverseTransformPoint({1, 2, 3}) - Vector3(glm::inverse(m) * Vector4(1, 2, 3, 1))), 1e-4f)
        << after;
    for (int c = 0; c < 4; ++c) EXPECT_LT(glm::length(t.localToWorldMatrix()[c] - m[c]), 1e-4f) << after;
}

// Adds rotation and forward direction to the point checks. These match only without shear, which
// is why the stretched case calls ExpectPoints alone.
void ExpectCurrent(const Transform& t, const std::string& after) {
    ExpectPoints(t, after);
    const Matrix4 m = Expected(t);
    // A quaternion and its negative are the same rotation, so the dot product may be near 1 or -1;
    // the absolute value accepts both.
    EXPECT_GT(std::abs(glm::dot(t.rotation(), ExpectedRotation(t))), 1 - 1e-5f) << after;
    // The zero in w drops the translation. What remains is as long as the z scale, so under a root
    // scaled by 2 it is halved to get a unit vector.
    EXPECT_LT(glm::length(t.forward() - Vector3(m * Vector4(0, 0, 1, 0)) / t.lossyScale().z), 1e-4f) << after;
}

}  // namespace

TEST(Transform, WorldValuesFollowEveryChangeAboveThem) {
    Runtime runtime{coretest::MakeRuntime()};
    Scene& scene = runtime.activeScene();
    GameObject& root = scene.CreateGameObject("root");
    GameObject& mid = scene.CreateGameObject("mid", &root.transform());
    GameObject& leaf = scene.CreateGameObject("leaf", &mid.transform());
    GameObject& other = scene.CreateGameObject("other");
    other.transform().SetLocalPosition({-4, 1, 2});
    other.transform().SetLocalEulerAngles({0, 90, 0});
    mid.transform().SetLocalPosition({0, 1, 0});
    leaf.transform().SetLocalPosition({0, 0, 2});
    Transform& t = leaf.transform();

    // The steps build on one another, so their order matters: the old root can be moved without
    // effect only after the middle has left it, and "back under the first root" needs the step
    // that detached it. With true, SetParent keeps the world place; with false, the local values.
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"root moved", [&] { root.transform().SetLocalPosition({3, 0, 0}); }},
        {"root turned", [&] { root.transform().SetLocalEulerAngles({0, 45, 0}); }},
        {"root scaled", [&] { root.transform().SetLocalScale({2, 2, 2}); }},
        {"middle placed in the world", [&] { mid.transform().SetPositionAndRotation({1, 5, 1}, Quat::Euler({30, 0, 0})); }},
        {"middle rotated", [&] { mid.transform().Rotate({0, 0, 20}); }},
        {"leaf itself moved", [&] { t.Translate({0, 1, 0}); }},
        {"middle moved under another parent", [&] { mid.transform().SetParent(&other.transform(), true); }},
        {"new parent moved", [&] { other.transform().SetLocalPosition({7, 0, 0}); }},
        {"old root moved (no longer above)", [&] { root.transform().SetLocalPosition({-9, 0, 0}); }},
        {"middle made a root, not kept in place", [&] { mid.transform().SetParent(nullptr, false); }},
        {"back under the first root", [&] { mid.transform().SetParent(&root.transform(), false); }},
        {"root moved again", [&] { root.transform().SetLocalPosition({0, -2, 0}); }},
    };
    ExpectCurrent(t, "at the start");
    for (const auto& [name, change] : changes) {
        // Read everything first, so stale values would be kept if a change did not reach them.
        (void)t.position(), (void)t.rotation(), (void)t.lossyScale(), (void)t.localToWorldMatrix();
        (void)t.InverseTransformPoint({1, 2, 3});
        (void)mid.transform().position(), (void)mid.transform().rotation();
        (void)mid.transform().InverseTransformPoint({0, 0, 0});
        change();
        ExpectCurrent(t, name);
        ExpectCurrent(mid.transform(), name);
    }
}

TEST(Transform, CopiesAndNewChildrenStartFromTheirOwnPlace) {
    Runtime runtime{coretest::MakeRuntime()};
    Scene& scene = runtime.activeScene();
    GameObject& root = scene.CreateGameObject("root");
    GameObject& child = scene.CreateGameObject("child", &root.transform());
    root.transform().SetLocalPosition({1, 2, 3});
    child.transform().SetLocalPosition({0, 1, 0});
    // Reads the child's world values before the copy, so that a copy wrongly taking them over
    // would report the original's place.
    ExpectCurrent(child.transform(), "before copying");

    GameObject& copy = scene.Instantiate(root, {10, 0, 0}, Quat::Euler({0, 180, 0}));
    Transform& copiedChild = *copy.transform().GetChild(0);
    ExpectCurrent(copiedChild, "the copy's child");
    // The child sits at (0, 1, 0), on the axis of the half turn, so the turn does not move it:
    // (10, 0, 0) plus (0, 1, 0).
    EXPECT_LT(glm::length(copiedChild.position() - Vector3(10, 1, 0)), 1e-4f);

    GameObject& late = scene.CreateGameObject("late", &child.transform());
    ExpectCurrent(late.transform(), "a child created under a kept parent");
    // The new object adds no offset: root (1, 2, 3) plus child (0, 1, 0) gives (1, 3, 3).
    EXPECT_LT(glm::length(late.transform().position() - Vector3(1, 3, 3)), 1e-4f);
}

TEST(Transform, PointsGoBothWaysUnderStretchedAndFlattenedParents) {
    Runtime runtime{coretest::MakeRuntime()};
    Scene& scene = runtime.activeScene();
    GameObject& root = scene.CreateGameObject("root");
    GameObject& mid = scene.CreateGameObject("mid", &root.transform());
    GameObject& leaf = scene.CreateGameObject("leaf", &mid.transform());
    root.transform().SetLocalScale({1, 3, 0.5f});
    root.transform().SetLocalEulerAngles({0, 0, 30});
    mid.transform().SetLocalEulerAngles({40, 10, 0});  // turned inside a stretch: a shear
    mid.transform().SetLocalPosition({1, 2, 3});
    leaf.transform().SetLocalPosition({0.5f, -1, 2});
    Transform& t = leaf.transform();
    ExpectPoints(t, "under a stretch");
    // Going there and back adds up rounding from both directions, hence the wider tolerance, with
    // one point far from the origin.
    for (Vector3 p : {Vector3(0), Vector3(1, 2, 3), Vector3(-40, 7, 0.25f)})
        EXPECT_LT(glm::length(t.InverseTransformPoint(t.TransformPoint(p)) - p), 1e-3f);

    // A root flattened to nothing along y: no inverse, yet points come back finite, the flat
    // axis read as zero in the root's space.
    mid.transform().SetLocalEulerAngles({0, 0, 0});
    root.transform().SetLocalEulerAngles({0, 0, 0});
    root.transform().SetLocalScale({2, 0, 2});
    const Vector3 local = t.InverseTransformPoint({4, 9, 6});
    EXPECT_TRUE(std::isfinite(local.x) && std::isfinite(local.y) && std::isfinite(local.z));
    // In the root's space (4, 9, 6) becomes (2, 0, 3), with y read as zero. Taking off the
    // middle's (1, 2, 3) and the leaf's (0.5, -1, 2) leaves (0.5, -1, -2).
    EXPECT_LT(glm::length(local - Vector3(0.5f, -1, -2)), 1e-5f);
    root.transform().SetLocalScale({2, 2, 2});
    // With y restored, 9 / 2 - 2 + 1 = 3.5, which also shows that nothing worked out for the flat
    // scale was kept.
    EXPECT_LT(glm::length(t.InverseTransformPoint({4, 9, 6}) - Vector3(0.5f, 3.5f, -2)), 1e-5f);
}
