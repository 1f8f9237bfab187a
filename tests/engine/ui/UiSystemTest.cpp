#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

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

TEST(UiPointer, ClickNeedsPressAndReleaseOnTheSameButton) {
    uitest::UiFixture f;
    Clicks a, b;
    MakeButton(f, "A", {100, 100}, {80, 80}, a);
    MakeButton(f, "B", {300, 100}, {80, 80}, b);

    f.Tap({100, 100});
    EXPECT_EQ(a.count, 1);

    // Down on A, dragged onto B, released there: nobody clicks.
    f.Frame(true, {100, 100});
    f.Frame(true, {300, 100});
    f.Frame(false, {300, 100});
    EXPECT_EQ(a.count, 1);
    EXPECT_EQ(b.count, 0);

    // Dragged off and back on before the release still clicks.
    f.Frame(true, {300, 100});
    f.Frame(true, {500, 500});
    f.Frame(true, {300, 100});
    f.Frame(false, {300, 100});
    EXPECT_EQ(b.count, 1);

    // A tap between two frames (down and up in one frame) clicks once.
    f.runtime.input().SetPointerEvents(false, true, true, {100, 100});
    f.runtime.Tick();
    EXPECT_EQ(a.count, 2);
}

TEST(UiPointer, TopmostGraphicTakesThePress) {
    uitest::UiFixture f;
    Clicks below, above, child, overlay;
    MakeButton(f, "Below", {200, 200}, {200, 200}, below);
    MakeButton(f, "Above", {250, 250}, {200, 200}, above);  // later sibling: drawn over Below

    f.Tap({120, 120});  // only Below here
    f.Tap({230, 230});  // both: Above wins
    EXPECT_EQ(below.count, 1);
    EXPECT_EQ(above.count, 1);

    // A label inside a button hands the click to the button.
    auto& label = f.Box("Label", {0, 0}, {40, 40}, f.scene().Find("Above"));
    label.GetComponent<RectTransform>()->anchorMin = label.GetComponent<RectTransform>()->anchorMax = {0.5f, 0.5f};
    label.GetComponent<RectTransform>()->SetAnchoredPosition({0, 0});
    label.AddComponent<Text>().text = "OK";
    f.Tap({250, 250});
    EXPECT_EQ(above.count, 2);

    // A plain panel over everything blocks; with raycastTarget off it lets the press through.
    auto& blocker = f.Box("Blocker", {270, 480}, {540, 960});
    auto& image = blocker.AddComponent<Image>();
    f.Tap({120, 120});
    EXPECT_EQ(below.count, 1);
    EXPECT_TRUE(f.ui().IsPointerOverUi());
    image.raycastTarget = false;
    f.Tap({120, 120});
    EXPECT_EQ(below.count, 2);

    // A second canvas with a higher sorting order is above the first.
    auto& top = f.scene().CreateGameObject("Top");
    top.AddComponent<RectTransform>();
    top.AddComponent<Canvas>().sortingOrder = 5;
    Button& ob = MakeButton(f, "OnTop", {120, 120}, {40, 40}, overlay, &top);
    (void)ob;
    f.Tap({120, 120});
    EXPECT_EQ(overlay.count, 1);
    EXPECT_EQ(below.count, 2);
    f.scene().Find("Top")->GetComponent<Canvas>()->sortingOrder = -5;
    f.Tap({120, 120});
    EXPECT_EQ(overlay.count, 1);
    EXPECT_EQ(below.count, 3);
}

TEST(UiPointer, DisabledControlsGetNothingAndStillBlock) {
    uitest::UiFixture f;
    Clicks below, button;
    MakeButton(f, "Below", {200, 200}, {200, 200}, below);
    Button& b = MakeButton(f, "Button", {200, 200}, {100, 100}, button);

    b.interactable = false;
    f.Tap({200, 200});
    EXPECT_EQ(button.count, 0);
    EXPECT_EQ(below.count, 0);  // the disabled button is still on top

    // Released after being switched off while held: no click.
    b.interactable = true;
    f.Frame(true, {200, 200});
    b.interactable = false;
    f.Frame(false, {200, 200});
    EXPECT_EQ(button.count, 0);

    // A canvas group above it switches it off too, or lets presses through.
    b.interactable = true;
    auto& group = b.gameObject().AddComponent<CanvasGroup>();
    group.interactable = false;
    f.Tap({200, 200});
    EXPECT_EQ(button.count, 0);
    group.interactable = true;
    group.blocksRaycasts = false;
    f.Tap({200, 200});
    EXPECT_EQ(button.count, 0);
    EXPECT_EQ(below.count, 1);

    // A hidden button is not there at all.
    group.blocksRaycasts = true;
    b.gameObject().SetActive(false);
    f.Tap({200, 200});
    EXPECT_EQ(button.count, 0);
    EXPECT_EQ(below.count, 2);
}

TEST(UiPointer, PressedButtonIsTintedWhilePressedAndOver) {
    uitest::UiFixture f;
    Clicks c;
    Button& b = MakeButton(f, "B", {100, 100}, {80, 80}, c);
    Graphic& g = *b.gameObject().GetComponent<Image>();
    f.Frame(true, {100, 100});
    EXPECT_EQ(g.tint, b.pressedColor);
    f.Frame(true, {400, 400});
    EXPECT_EQ(g.tint, b.normalColor);
    f.Frame(false, {400, 400});
    b.interactable = false;
    f.runtime.Tick();
    EXPECT_EQ(g.tint, b.disabledColor);
}

TEST(UiPointer, DrawListFollowsSiblingOrderInScreenPixels) {
    uitest::UiFixture f;
    auto& back = f.Box("Back", {100, 100}, {100, 50});
    back.AddComponent<Image>().color = Color::Red();
    auto& front = f.Box("Front", {120, 100}, {100, 50});
    front.AddComponent<Image>().color = Color::Blue();
    auto& group = front.AddComponent<CanvasGroup>();
    group.alpha = 0.5f;

    DrawList2D list;
    f.ui().BuildDrawList(list);
    ASSERT_EQ(list.batches.size(), 1u);  // same (no) texture: one batch
    const auto& v = list.batches[0].vertices;
    ASSERT_EQ(v.size(), 12u);
    EXPECT_EQ(v[0].color, Color::Red());
    EXPECT_NEAR(v[0].position.x, 50, 1e-3);
    EXPECT_NEAR(v[0].position.y, 75, 1e-3);
    EXPECT_EQ(v[6].color, Color(0, 0, 1, 0.5f));
    EXPECT_NEAR(v[6].position.x, 70, 1e-3);

    // Moving Back last puts it on top.
    back.transform().SetAsLastSibling();
    f.ui().BuildDrawList(list = {});
    EXPECT_EQ(list.batches[0].vertices[0].color, Color(0, 0, 1, 0.5f));
}

}  // namespace
