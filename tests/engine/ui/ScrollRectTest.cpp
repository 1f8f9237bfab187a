#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"

using namespace engine;

namespace {

// A 200 x 200 pixel viewport in the middle of the screen over a 600 pixel tall list whose first
// row is a button (canvas units are twice the pixels).
struct ListScene : uitest::UiFixture {
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    int clicks = 0;

    ListScene() {
        auto& view = Box("View", {270, 480}, {200, 200});
        view.AddComponent<Image>();
        view.AddComponent<RectMask2D>();
        auto& c = Rect("Content", {0, 1}, {1, 1}, {0, 1200}, {0, 0}, &view);
        content = c.GetComponent<RectTransform>();
        content->pivot = {0.5f, 1};
        auto& row = Rect("Row", {0, 1}, {1, 1}, {0, 100}, {0, -50}, &c);
        row.AddComponent<Image>();
        row.AddComponent<Button>().onClick.AddListener([this] { ++clicks; });
        scroll = &view.AddComponent<ScrollRect>();
        scroll->content = content;
        scroll->inertia = false;
        runtime.Tick();
    }
    void Drag(Vector2 from, Vector2 to, int steps = 5) {
        Frame(true, from);
        for (int i = 1; i <= steps; ++i) Frame(true, from + (to - from) * (static_cast<float>(i) / steps));
        Frame(false, to);
    }
};

TEST(ScrollRect, DragScrollsWithinTheContentAndCancelsTheClick) {
    ListScene f;
    const Vector2 row{270, 555};  // the first row, just under the viewport's top (580)
    f.Tap(row);
    EXPECT_EQ(f.clicks, 1);

    // A small wobble under the threshold is still a tap.
    f.Frame(true, row);
    f.Frame(true, row + Vector2(0, 4));
    f.Frame(false, row + Vector2(0, 4));
    EXPECT_EQ(f.clicks, 2);
    EXPECT_NEAR(f.content->anchoredPosition().y, 0, 1e-3);

    f.Drag(row, row + Vector2(30, 100));  // up and a little sideways
    EXPECT_EQ(f.clicks, 2);
    EXPECT_NEAR(f.content->anchoredPosition().y, 200, 1e-3);
    EXPECT_NEAR(f.content->anchoredPosition().x, 0, 1e-3);  // vertical only

    // Far past either end the list stops at its ends.
    f.Drag({270, 450}, {270, 2000});
    EXPECT_NEAR(f.content->anchoredPosition().y, 800, 1e-3);  // 1200 tall in a 400 view
    f.Drag({270, 500}, {270, -2000});
    EXPECT_NEAR(f.content->anchoredPosition().y, 0, 1e-3);
}

TEST(ScrollRect, RowsScrolledOutOfTheViewportTakeNoTaps) {
    ListScene f;
    f.Drag({270, 450}, {270, 550});  // the first row is now above the viewport
    const Vector2 rowNow{270, 555 + 100};
    f.Tap(rowNow);
    EXPECT_EQ(f.clicks, 0);
    EXPECT_FALSE(f.ui().IsPointerOverUi(rowNow));
}

TEST(ScrollRect, AFlickCarriesOnAfterRelease) {
    ListScene f;
    f.scroll->inertia = true;
    f.Drag({270, 420}, {270, 500}, 2);
    const float atRelease = f.content->anchoredPosition().y;
    for (int i = 0; i < 10; ++i) f.runtime.Tick();
    EXPECT_GT(f.content->anchoredPosition().y, atRelease);
    EXPECT_LE(f.content->anchoredPosition().y, 800 + 1e-3);
}

}  // namespace
