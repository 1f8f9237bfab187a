/*
 * Checks that a canvas placed in the world is drawn, clipped and tapped through the main camera.
 * The fixture builds a bar above an enemy, and the tests project known world points with the same
 * camera to get the expected pixels. The draw test compares those pixels with the draw list's
 * vertices, while the tap test feeds them back in as pointer positions.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

using namespace engine;

namespace {

// A health bar: a 100 x 20 world-space canvas scaled to 1 x 0.2 world units above an enemy.
struct HealthBarScene : uitest::UiFixture {
    Camera* camera = nullptr;
    GameObject* bar = nullptr;
    Image* fill = nullptr;

    HealthBarScene() {
        auto& cam = scene().CreateGameObject("Main Camera");
        cam.SetTag("MainCamera");
        cam.transform().SetPosition({0, 1, -10});
        camera = &cam.AddComponent<Camera>();

        auto& enemy = scene().CreateGameObject("Enemy");
        enemy.transform().SetPosition({1, 0, 0});
        bar = &scene().CreateGameObject("HealthBar", &enemy.transform());
        bar->transform().SetLocalPosition({0, 2, 0});
        // At 0.01 the 100 x 20 bar is centred on world (1, 2, 0) and spans x 0.5 to 1.5 and y 1.9
        // to 2.1.
        bar->transform().SetLocalScale(Vector3(0.01f));
        bar->AddComponent<RectTransform>().sizeDelta = {100, 20};
        bar->AddComponent<Canvas>().renderMode = Canvas::RenderMode::WorldSpace;
        auto& f = Rect("Fill", {0, 0}, {1, 1}, {0, 0}, {0, 0}, bar);
        fill = &f.AddComponent<Image>();
        fill->type = Image::Type::Filled;
        fill->fillMethod = Image::FillMethod::Horizontal;
        fill->fillAmount = 0.5f;
        fill->color = Color::Red();
    }
    // Keeps only the pixel position and drops the depth in z.
    Vector2 Screen(Vector3 world) const {
        const Vector3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
};

TEST(WorldCanvas, ProjectsThroughTheMainCameraAndDrawsBelowOverlays) {
    HealthBarScene f;
    auto& hud = f.Box("Hud", {270, 480}, {10, 10});  // on the overlay canvas
    hud.AddComponent<Image>().color = Color::Blue();

    DrawList2D list;
    f.ui().BuildDrawList(list);
    ASSERT_EQ(list.batches.size(), 1u);
    const auto& v = list.batches[0].vertices;
    ASSERT_EQ(v.size(), 12u);
    EXPECT_EQ(v[0].color, Color::Red());  // world space first
    EXPECT_EQ(v[6].color, Color::Blue());

    // Half filled from the left: from the bar's left edge to its middle, in projected pixels.
    Vector2 mn = v[0].position, mx = v[0].position;
    // The first six vertices are the fill's quad. Taking their bounds keeps the check independent
    // of corner order.
    for (int i = 0; i < 6; ++i) mn = glm::min(mn, v[i].position), mx = glm::max(mx, v[i].position);
    const Vector2 left = f.Screen({0.5f, 1.9f, 0}), right = f.Screen({1.0f, 2.1f, 0});
    EXPECT_NEAR(mn.x, left.x, 0.05);
    EXPECT_NEAR(mn.y, left.y, 0.05);
    EXPECT_NEAR(mx.x, right.x, 0.05);
    EXPECT_NEAR(mx.y, right.y, 0.05);

    // Behind the camera it is not drawn at all.
    f.scene().Find("Enemy")->transform().SetPosition({0, 0, -30});
    // The bar follows its enemy to z -30 while the camera stays at z -10, so only the Hud's six
    // vertices remain.
    DrawList2D behind;
    f.ui().BuildDrawList(behind);
    ASSERT_EQ(behind.batches.size(), 1u);
    EXPECT_EQ(behind.batches[0].vertices.size(), 6u);
}

TEST(WorldCanvas, ButtonsOnItTakeTapsWhereTheyAreSeen) {
    HealthBarScene f;
    int clicks = 0;
    f.fill->gameObject().AddComponent<Button>().onClick.AddListener([&] { ++clicks; });
    // World x 0.8 lies within the filled half (0.5 to 1.0), while 2.0 is past the bar's right edge
    // at 1.5.
    const Vector2 onBar = f.Screen({0.8f, 2.0f, 0});
    const Vector2 beside = f.Screen({2.0f, 2.0f, 0});
    f.Tap(beside);
    EXPECT_EQ(clicks, 0);
    f.Tap(onBar);
    EXPECT_EQ(clicks, 1);

    Vector2 local;
    ASSERT_TRUE(f.ui().ScreenPointToLocalPoint(f.fill->transform(), onBar, local));
    EXPECT_NEAR(local.x, -20, 0.1);  // 0.2 world units left of the centre, at 100 units per world unit
    EXPECT_NEAR(local.y, 0, 0.1);
}

}  // namespace
