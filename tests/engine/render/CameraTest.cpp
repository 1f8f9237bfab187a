/*
 * Checks the camera's conversions between screen pixels and world points, and which camera counts
 * as the main one. One test runs over several poses, going from a pixel to a ray to a world point
 * and back. The others fix the directions of the axes, the origin of the pixels, the meaning of
 * depth and field of view, and the choice among tagged cameras.
 */
#include <gtest/gtest.h>

#include "RenderTestScene.h"
#include "engine/math/Mathf.h"

using namespace engine;

namespace {

struct Pose {
    const char* name;
    Vector3 position;
    Vector3 euler;
    float fov;
    bool orthographic;
};

class CameraProjection : public ::testing::TestWithParam<Pose> {};

// Screen points and rays must agree both ways, or taps land on the wrong body part.
TEST_P(CameraProjection, ScreenPointRayAndWorldPointInvertEachOther) {
    rendertest::RenderScene s;
    // Width and height differ, so mixing them up would show in the results.
    s.runtime.screen() = {540, 960};
    Camera& cam = s.MainCamera(GetParam().position);
    cam.transform().SetEulerAngles(GetParam().euler);
    cam.fieldOfView = GetParam().fov;
    cam.orthographic = GetParam().orthographic;

    const Vector3 screenPoints[] = {{270, 480, 0}, {0, 0, 0}, {540, 960, 0}, {100.5f, 800.25f, 0}, {500, 30, 0}};
    for (const Vector3& sp : screenPoints) {
        SCOPED_TRACE(testing::Message() << "screen " << sp.x << "," << sp.y);
        Ray ray = cam.ScreenPointToRay(sp);
        // With a unit direction, GetPoint(distance) moves by that many world units.
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        for (float distance : {1.0f, 7.5f, 40.0f}) {
            const Vector3 world = ray.GetPoint(distance);
            // The ray starts on the near plane while depth is counted from the camera, so back.z
            // is not the same as distance. That is why back.z goes into ScreenToWorldPoint below.
            const Vector3 back = cam.WorldToScreenPoint(world);
            EXPECT_NEAR(back.x, sp.x, 0.05f);
            EXPECT_NEAR(back.y, sp.y, 0.05f);
            // And the point at that depth is the same world point.
            const Vector3 again = cam.ScreenToWorldPoint({sp.x, sp.y, back.z});
            // The allowed error grows with the distance, from 0.001 at 1 unit to 0.04 at 40.
            EXPECT_NEAR(glm::distance(again, world), 0.0f, 1e-3f * distance);
        }
    }
}

// The last argument turns each pose's name into part of the test name, so names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Poses, CameraProjection,
                         ::testing::Values(Pose{"straight", {0, 0, -5}, {0, 0, 0}, 60, false},
                                           Pose{"turned", {2, 3, -4}, {20, -35, 5}, 45, false},
                                           Pose{"wide", {0, 1.6f, 0}, {10, 180, 0}, 90, false},
                                           Pose{"ortho", {1, 2, -10}, {0, 30, 0}, 60, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Camera, FollowsTheLeftHandedForwardAndBottomLeftOrigin) {
    rendertest::RenderScene s;
    s.runtime.screen() = {540, 960};
    Camera& cam = s.MainCamera({0, 0, -5});
    // Straight ahead is the screen centre; +X is to the right; +Y is up; the depth is the distance.
    Vector3 centre = cam.WorldToScreenPoint({0, 0, 5});
    EXPECT_NEAR(centre.x, 270, 1e-3);
    EXPECT_NEAR(centre.y, 480, 1e-3);
    // The camera is at z = -5 and the point at z = 5, which makes a depth of 10.
    EXPECT_NEAR(centre.z, 10, 1e-4);
    EXPECT_GT(cam.WorldToScreenPoint({1, 0, 0}).x, 270);
    EXPECT_GT(cam.WorldToScreenPoint({0, 1, 0}).y, 480);
    // The top edge of the view sits at half the field of view.
    const float half = std::tan(30 * Mathf::Deg2Rad) * 10;
    // Half is tan(30 degrees) * 10, about 5.77: the height of the view above its axis at depth 10.
    // The test sets no field of view, so it relies on a default of 60 degrees.
    EXPECT_NEAR(cam.WorldToScreenPoint({0, half, 5}).y, 960, 0.05);
    Ray ray = cam.ScreenPointToRay({270, 480, 0});
    EXPECT_NEAR(ray.direction.z, 1, 1e-5);
    EXPECT_NEAR(ray.origin.z, -5 + cam.nearClipPlane, 1e-4);
}

TEST(Camera, MainIsTheActiveCameraTaggedMainCamera) {
    rendertest::RenderScene s;
    EXPECT_EQ(Camera::main(s.runtime), nullptr);
    auto& untagged = s.Make("Other").AddComponent<Camera>();
    EXPECT_EQ(Camera::main(s.runtime), nullptr);
    Camera& first = s.MainCamera();
    Camera& second = s.MainCamera();
    // With two active tagged cameras, the one made first wins.
    EXPECT_EQ(Camera::main(s.runtime), &first);
    first.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(s.runtime), &second);
    s.scene().Destroy(second.gameObject());
    // The destroyed object is checked after a Tick, which gives the scene the chance to remove it.
    s.runtime.Tick();
    // The first camera is still switched off, and the untagged one must not stand in for it.
    EXPECT_EQ(Camera::main(s.runtime), nullptr);
    first.gameObject().SetActive(true);
    EXPECT_EQ(Camera::main(s.runtime), &first);
    (void)untagged;
}

}  // namespace
