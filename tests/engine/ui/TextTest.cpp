/*
 * Checks what a Text component hands to the renderer and how it picks a font size. The drawing
 * tests place a label with UiFixture, build a DrawList2D and inspect the vertices, six per visible
 * glyph, in the order they are drawn. The best-fit test calls Layout directly with the label's
 * rectangle. The fixture's screen is half the reference size, so font sizes and outline widths in
 * canvas units come out halved in pixels.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

bool FontsInstalled(uitest::UiFixture& f) { return f.ui().fonts().Get(FontLibrary::Style::Normal).loaded(); }

TEST(TextDrawing, AnOutlineIsDrawnUnderTheGlyphsAllRound) {
    uitest::UiFixture f;
    if (!FontsInstalled(f)) GTEST_SKIP() << "DejaVu Sans is not installed";
    auto& go = f.Box("Label", {270, 480}, {200, 50});
    Text& text = go.AddComponent<Text>();
    text.text = "<color=green>TA</color>P";
    text.fontSize = 40;
    text.color = Color::White();
    text.outlineColor = Color(0, 0, 0, 0.5f);
    text.outlineWidth = 4;  // 2 pixels

    DrawList2D list;
    f.ui().BuildDrawList(list);
    // Outline and glyphs must share one batch, so vertex order alone decides what lies on top.
    ASSERT_EQ(list.batches.size(), 1u);
    const auto& v = list.batches[0].vertices;
    ASSERT_EQ(v.size(), 9u * 3u * 6u);  // eight outline copies, then the glyphs
    // Three glyphs of six vertices make 18 per copy, so the eight outline copies fill 0 to 143 and
    // the real glyphs start at 144.
    const size_t glyphs = 8u * 3u * 6u;
    for (size_t i = 0; i < glyphs; ++i) ASSERT_EQ(v[i].color, Color(0, 0, 0, 0.5f)) << i;
    EXPECT_EQ(v[glyphs].color, Color(0, 0.5f, 0, 1));
    // Twelve vertices further on, past the green T and A, is the white P.
    EXPECT_EQ(v[glyphs + 12].color, Color::White());
    // The first copy is the glyphs moved 2 pixels right.
    EXPECT_NEAR(v[0].position.x - v[glyphs].position.x, 2, 1e-3);
    EXPECT_NEAR(v[0].position.y - v[glyphs].position.y, 0, 1e-3);
}

TEST(TextDrawing, GlyphsComeFromAnAtlasAtScreenSizeInTheirRunColours) {
    uitest::UiFixture f;
    if (!FontsInstalled(f)) GTEST_SKIP() << "DejaVu Sans is not installed";
    auto& go = f.Box("Label", {270, 480}, {200, 50});
    Text& text = go.AddComponent<Text>();
    text.text = "<color=green>x3</color> Enemies";
    text.fontSize = 40;  // 20 pixels on this half-size screen
    text.color = Color::White();
    text.alignment = TextAnchor::MiddleCenter;

    DrawList2D list;
    f.ui().BuildDrawList(list);
    ASSERT_EQ(list.batches.size(), 1u);
    const DrawBatch2D& b = list.batches[0];
    ASSERT_TRUE(b.texture);
    EXPECT_EQ(b.texture->name, "font atlas 20");
    // Nine visible characters, two of them green.
    ASSERT_EQ(b.vertices.size(), 9u * 6u);
    EXPECT_EQ(b.vertices[0].color, Color(0, 0.5f, 0, 1));
    EXPECT_EQ(b.vertices[6].color, Color(0, 0.5f, 0, 1));
    EXPECT_EQ(b.vertices[12].color, Color::White());
    // The box is 200 by 50 pixels around (270, 480), so it spans 170 to 370 across and 455 to 505
    // up, and no vertex may leave it.
    for (const Vertex2D& v : b.vertices) {
        EXPECT_GT(v.position.x, 170);
        EXPECT_LT(v.position.x, 370);
        EXPECT_GT(v.position.y, 455);
        EXPECT_LT(v.position.y, 505);
    }
}

TEST(TextDrawing, BestFitShrinksUntilTheTextFits) {
    uitest::UiFixture f;
    if (!FontsInstalled(f)) GTEST_SKIP() << "DejaVu Sans is not installed";
    auto& go = f.Box("Label", {270, 480}, {100, 40});  // 200 x 80 units
    Text& text = go.AddComponent<Text>();
    text.resizeTextForBestFit = true;
    text.resizeTextMinSize = 10;
    text.resizeTextMaxSize = 60;
    text.text = "OK";
    // Layout has to run before the rectangle is read, since the text is fitted to that rectangle's
    // size.
    f.ui().LayoutNow();
    const auto& rect = go.GetComponent<RectTransform>()->rect();
    text.Layout(rect, f.ui().fonts());
    // Short text takes the maximum size; best fit only shrinks from there.
    EXPECT_EQ(text.fontSizeUsed(), 60);

    text.text = "Will Attack 5 Enemies At Once";
    const TextLayout& layout = text.Layout(rect, f.ui().fonts());
    EXPECT_LT(text.fontSizeUsed(), 60);
    EXPECT_GE(text.fontSizeUsed(), 10);
    EXPECT_TRUE(layout.fits);
    EXPECT_LE(layout.height, rect.height());

    // One long word shrinks onto its line rather than being cut in two.
    text.text = "CONFIDENTIALITE";
    const TextLayout& word = text.Layout(rect, f.ui().fonts());
    EXPECT_TRUE(word.fits);
    // Checked besides fits because a word cut in two could still fit the height of 80 units.
    EXPECT_EQ(word.lines.size(), 1u);
}

}  // namespace
