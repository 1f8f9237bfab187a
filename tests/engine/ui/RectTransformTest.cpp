#include <gtest/gtest.h>

#include "UiFixture.h"

using namespace engine;

namespace {

void ExpectCorners(const RectTransform& rt, Vector2 min, Vector2 max) {
    const auto c = rt.GetWorldCorners();  // bottom left, top left, top right, bottom right
    EXPECT_NEAR(c[0].x, min.x, 1e-3);
    EXPECT_NEAR(c[0].y, min.y, 1e-3);
    EXPECT_NEAR(c[2].x, max.x, 1e-3);
    EXPECT_NEAR(c[2].y, max.y, 1e-3);
}

TEST(RectTransform, AnchorsAndPivotUnderAScaledReferenceCanvas) {
    uitest::UiFixture f;  // 1080x1920 reference on a 540x960 screen: half scale
    // Stretched with 20-unit margins left and right, 100 units bottom, 50 units top.
    auto& panel = f.Rect("Panel", {0, 0}, {1, 1}, {0, 0});
    auto& prt = *panel.GetComponent<RectTransform>();
    prt.SetOffsetMin({20, 100});
    prt.SetOffsetMax({-20, -50});
    // Fixed 200x100, centred, moved 100 units right.
    auto& centred = f.Rect("Centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {100, 0}, &panel);
    // Fixed 100x100 at the top-right corner, pivot on its own top-right corner.
    auto& corner = f.Rect("Corner", {1, 1}, {1, 1}, {100, 100}, {0, 0}, &panel);
    corner.GetComponent<RectTransform>()->pivot = {1, 1};
    f.ui().LayoutNow();

    ExpectCorners(prt, {10, 50}, {530, 935});
    EXPECT_NEAR(prt.rect().width(), 1040, 1e-3);
    EXPECT_NEAR(prt.rect().height(), 1770, 1e-3);
    const float cx = (10 + 530) / 2.0f + 50, cy = (50 + 935) / 2.0f;
    ExpectCorners(*centred.GetComponent<RectTransform>(), {cx - 50, cy - 25}, {cx + 50, cy + 25});
    ExpectCorners(*corner.GetComponent<RectTransform>(), {480, 885}, {530, 935});
}

TEST(RectTransform, AnchoredPositionSurvivesAScreenChangeAndFollowsTransformWrites) {
    uitest::UiFixture f;
    auto& box = f.Rect("Box", {1, 0}, {1, 0}, {100, 100}, {-60, 60});
    auto& rt = *box.GetComponent<RectTransform>();
    f.ui().LayoutNow();
    ExpectCorners(rt, {485, 5}, {535, 55});

    f.runtime.screen() = {1080, 1920};  // same shape, full reference size
    f.ui().LayoutNow();
    EXPECT_EQ(rt.anchoredPosition(), Vector2(-60, 60));
    ExpectCorners(rt, {970, 10}, {1070, 110});

    // A tween or an animation writing localPosition moves the anchored position with it.
    Vector3 p = box.transform().localPosition();
    box.transform().SetLocalPosition(p + Vector3(-30, 10, 0));
    EXPECT_EQ(rt.anchoredPosition(), Vector2(-90, 70));
    f.ui().LayoutNow();
    EXPECT_EQ(rt.anchoredPosition(), Vector2(-90, 70));
    ExpectCorners(rt, {940, 20}, {1040, 120});
}

TEST(RectTransform, CopiesKeepTheirPlaceUnderANewParent) {
    uitest::UiFixture f;
    auto& left = f.Rect("Left", {0, 0}, {0.5f, 1}, {0, 0});
    auto& right = f.Rect("Right", {0.5f, 0}, {1, 1}, {0, 0});
    auto& item = f.Rect("Item", {0, 1}, {0, 1}, {100, 100}, {80, -80}, &left);
    f.ui().LayoutNow();

    GameObject& copy = f.scene().Instantiate(item, &right.transform());
    auto& crt = *copy.GetComponent<RectTransform>();
    EXPECT_EQ(crt.anchoredPosition(), Vector2(80, -80));
    f.ui().LayoutNow();
    EXPECT_EQ(crt.anchoredPosition(), Vector2(80, -80));
    // The copy sits at the same place in the right half as the original in the left half.
    const auto a = item.GetComponent<RectTransform>()->GetWorldCorners();
    const auto b = crt.GetWorldCorners();
    EXPECT_NEAR(b[0].x - a[0].x, 270, 1e-3);
    EXPECT_NEAR(b[0].y, a[0].y, 1e-3);
}

TEST(RectTransform, OverlayElementsWorldPositionIsInScreenPixels) {
    uitest::UiFixture f;
    auto& box = f.Box("Box", {100, 200}, {50, 50});
    f.ui().LayoutNow();
    const Vector3 p = box.transform().position();
    EXPECT_NEAR(p.x, 100, 1e-3);
    EXPECT_NEAR(p.y, 200, 1e-3);
}

}  // namespace
