// Hidden elements keep being laid out each frame, however their tree changes, and a headless
// frame (nothing drawn) still leaves a layout that hit tests and an explicit frame can use.

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Image.h"

using namespace engine;

namespace {

void ExpectCorners(const GameObject& go, Vector2 min, Vector2 max) {
    const auto c = go.GetComponent<RectTransform>()->GetWorldCorners();  // bottom left ... top right third
    EXPECT_NEAR(c[0].x, min.x, 1e-3) << go.name();
    EXPECT_NEAR(c[0].y, min.y, 1e-3) << go.name();
    EXPECT_NEAR(c[2].x, max.x, 1e-3) << go.name();
    EXPECT_NEAR(c[2].y, max.y, 1e-3) << go.name();
}

}  // namespace

TEST(HiddenLayout, HiddenElementsFollowScreenAndTreeChanges) {
    uitest::UiFixture f;  // 1080x1920 reference on a 540x960 screen: half scale
    auto& panel = f.Rect("Panel", {0, 0}, {1, 1}, {0, 0});
    panel.SetActive(false);
    auto& corner = f.Rect("Corner", {1, 1}, {1, 1}, {100, 100}, {0, 0}, &panel);
    corner.GetComponent<RectTransform>()->pivot = {1, 1};
    f.runtime.Tick();
    ExpectCorners(corner, {490, 910}, {540, 960});

    f.runtime.screen() = {1080, 1920};
    f.runtime.Tick();
    ExpectCorners(corner, {980, 1820}, {1080, 1920});

    // Added under the hidden tree, and moved into it from a shown parent.
    auto& added = f.Rect("Added", {0, 0}, {0, 0}, {100, 100}, {0, 0}, &corner);
    auto& moved = f.Rect("Moved", {0, 0}, {0, 0}, {200, 200}, {100, 100});
    f.runtime.Tick();
    ExpectCorners(added, {930, 1770}, {1030, 1870});
    ExpectCorners(moved, {0, 0}, {200, 200});
    moved.transform().SetParent(&corner.transform(), false);
    f.runtime.Tick();
    ExpectCorners(moved, {980, 1820}, {1180, 2020});

    // A destroyed element leaves the rest laid out.
    f.scene().Destroy(added);
    f.runtime.Tick();
    f.runtime.screen() = {540, 960};
    f.runtime.Tick();
    ExpectCorners(corner, {490, 910}, {540, 960});
    ExpectCorners(moved, {490, 910}, {590, 1010});

    // Shown again, it is hit and drawn where the layout put it.
    panel.SetActive(true);
    moved.AddComponent<Image>();
    f.runtime.Tick();
    EXPECT_EQ(f.ui().Raycast({560, 980}), moved.GetComponent<Image>());
    EXPECT_FALSE(f.ui().IsPointerOverUi({100, 100}));
}

TEST(HiddenLayout, HeadlessFramesSkipMeshesButAnExplicitFrameHasThem) {
    uitest::UiFixture f;
    f.Box("Box", {100, 100}, {100, 50}).AddComponent<Image>().color = Color::Red();
    RenderSystem& render = f.runtime.system<RenderSystem>();
    bool sawDiscarding = false;
    render.AddOverlayProvider([&](DrawList2D&) { sawDiscarding = render.discardingOverlay(); });
    f.runtime.Tick();
    EXPECT_TRUE(sawDiscarding);
    EXPECT_NE(f.ui().Raycast({100, 100}), nullptr);

    RenderFrame frame = render.BuildFrame();
    EXPECT_FALSE(sawDiscarding);
    ASSERT_EQ(frame.overlay.batches.size(), 1u);
    ASSERT_EQ(frame.overlay.batches[0].vertices.size(), 6u);
    EXPECT_EQ(frame.overlay.batches[0].vertices[0].color, Color::Red());
    EXPECT_NEAR(frame.overlay.batches[0].vertices[0].position.x, 50, 1e-3);
}

// Frames nobody sees lay out only a changed shape; whoever reads the layout afterwards still gets
// every change made since, shown or hidden.
TEST(HiddenLayout, ReadsAfterHeadlessFramesSeeEveryChange) {
    uitest::UiFixture f;  // half scale: 1080x1920 reference units on 540x960 pixels
    auto& shown = f.Rect("Shown", {0, 0}, {0, 0}, {100, 100}, {0, 0});
    auto& panel = f.Rect("Panel", {0, 0}, {1, 1}, {0, 0});
    auto& inner = f.Rect("Inner", {0, 0}, {0, 0}, {100, 100}, {0, 0}, &panel);
    shown.GetComponent<RectTransform>()->pivot = inner.GetComponent<RectTransform>()->pivot = {0, 0};
    panel.SetActive(false);
    f.runtime.Tick();
    ExpectCorners(shown, {0, 0}, {50, 50});

    shown.GetComponent<RectTransform>()->sizeDelta = {200, 100};
    inner.GetComponent<RectTransform>()->anchorMin = inner.GetComponent<RectTransform>()->anchorMax = {1, 1};
    f.runtime.Tick();
    f.runtime.Tick();
    ExpectCorners(shown, {0, 0}, {100, 50});
    ExpectCorners(inner, {540, 960}, {590, 1010});
}
