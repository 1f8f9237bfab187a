#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/render/Draw2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScreenLayer.h"

using namespace engine;

namespace {

struct Clicks {
    int count = 0;
};

Button& MakeButton(uitest::UiFixture& f, const std::string& name, Vector2 centre, Vector2 size, Clicks& clicks,
                   GameObject* parent = nullptr) {
    auto& go = f.Box(name, centre, size, parent);
    go.AddComponent<Image>();
    auto& b = go.AddComponent<Button>();
    b.onClick.AddListener([&clicks] { ++clicks.count; });
    return b;
}

GameObject& MakeCanvas(uitest::UiFixture& f, const std::string& name, int order) {
    auto& go = f.scene().CreateGameObject(name);
    go.AddComponent<RectTransform>();
    go.AddComponent<Canvas>().sortingOrder = order;
    return go;
}

// A screen without graphics of its own: a box that only holds its contents.
GameObject& MakeScreen(uitest::UiFixture& f, const std::string& name, Vector2 centre, Vector2 size,
                       GameObject* parent = nullptr) {
    auto& go = f.Box(name, centre, size, parent);
    go.AddComponent<ScreenLayer>();
    return go;
}

}  // namespace

// The home menu lives on a canvas drawn above the canvas of the screen it opens, as content
// happens to be written; the open screen still wins.
TEST(ScreenLayer, OpenScreenIsAboveHigherCanvasesAndTakesEveryTouchInside) {
    uitest::UiFixture f;  // canvas order 0
    GameObject& home = MakeCanvas(f, "Home", 10);
    Clicks play, ok, outside;
    MakeButton(f, "Play", {270, 300}, {200, 100}, play, &home).gameObject().GetComponent<Image>()->color = Color::Red();
    MakeButton(f, "Outside", {270, 900}, {100, 40}, outside, &home);
    GameObject& screen = MakeScreen(f, "Popup", {270, 400}, {400, 500});
    MakeButton(f, "Ok", {100, 100}, {120, 60}, ok, &screen).gameObject().GetComponent<Image>()->color = Color::Blue();

    f.Tap({270, 300});  // Play's middle: inside the popup, on no popup graphic
    EXPECT_EQ(play.count, 0);
    EXPECT_TRUE(f.ui().IsPointerOverUi());
    // Ok (popup from 70, 150; Ok 110..230 x 220..280) overlaps Play (170..370 x 250..350).
    ASSERT_NE(f.ui().Raycast({200, 265}), nullptr);
    EXPECT_EQ(f.ui().Raycast({200, 265})->gameObject().name(), "Ok");
    f.Tap({200, 265});
    EXPECT_EQ(ok.count, 1);
    EXPECT_EQ(play.count, 0);
    f.Tap({270, 900});  // outside the popup the home canvas still works
    EXPECT_EQ(outside.count, 1);

    // The popup's graphics are drawn after every graphic of the home canvas.
    DrawList2D list;
    f.ui().BuildDrawList(list);
    std::vector<Color> order;
    for (const auto& batch : list.batches)
        for (size_t i = 0; i < batch.vertices.size(); i += 6) order.push_back(batch.vertices[i].color);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order.back(), Color::Blue());

    screen.SetActive(false);  // closed: Play is back
    f.Tap({270, 300});
    EXPECT_EQ(play.count, 1);
}

TEST(ScreenLayer, StackingFollowsLayerThenOpeningThenNesting) {
    uitest::UiFixture f;
    Clicks a, b, inner;
    GameObject& first = MakeScreen(f, "First", {270, 480}, {540, 960});
    MakeButton(f, "A", {270, 480}, {100, 100}, a, &first);
    GameObject& second = MakeScreen(f, "Second", {270, 480}, {540, 960});
    MakeButton(f, "B", {270, 480}, {100, 100}, b, &second);

    f.Tap({270, 480});
    EXPECT_EQ(b.count, 1);  // opened last
    first.SetActive(false);
    first.SetActive(true);  // reopened: now on top though earlier in content order
    f.Tap({270, 480});
    EXPECT_EQ(a.count, 1);

    second.GetComponent<ScreenLayer>()->layer = 1;  // a higher layer beats a later opening
    f.Tap({270, 480});
    EXPECT_EQ(b.count, 2);

    // A screen inside another stays above it, even when the outer one opens again later.
    GameObject& nested = MakeScreen(f, "Nested", {270, 480}, {200, 200}, &second);
    f.Box("Pad", {0, 0}, {0, 0}, &nested);
    MakeButton(f, "Inner", {100, 100}, {100, 100}, inner, &nested);
    second.SetActive(false);
    second.SetActive(true);
    f.Tap({270, 480});
    EXPECT_EQ(inner.count, 1);
    EXPECT_EQ(b.count, 2);
}

TEST(ScreenLayer, HidesWhatItSwitchesOffAndCanLetTouchesThrough) {
    uitest::UiFixture f;
    Clicks tab, below;
    Button& tabButton = MakeButton(f, "Tab", {270, 900}, {100, 40}, tab);
    MakeButton(f, "Below", {270, 300}, {100, 100}, below);
    GameObject& screen = MakeScreen(f, "Panel", {270, 300}, {300, 300});
    auto* layer = screen.GetComponent<ScreenLayer>();
    layer->hideWhileOpen.push_back(Ref<GameObject>(&tabButton.gameObject()));

    f.Tap({270, 900});
    EXPECT_EQ(tab.count, 0);  // not drawn, not hit, though outside the panel
    EXPECT_TRUE(tabButton.gameObject().activeSelf());  // its own flag is left alone
    EXPECT_EQ(f.ui().Raycast({270, 900}), nullptr);

    // A screen that only draws on top (a fade) passes touches on.
    layer->takesTouches = false;
    f.Tap({270, 300});
    EXPECT_EQ(below.count, 1);

    screen.SetActive(false);
    f.Tap({270, 900});
    EXPECT_EQ(tab.count, 1);
}
