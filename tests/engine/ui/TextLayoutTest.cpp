/*
 * Lays out short strings with TextLayout::Build and checks line breaks, positions, the fits flag
 * and glyph colours. Expected widths and heights are computed from the same FontLibrary the layout
 * uses, not written as fixed numbers, so they follow the installed font's metrics. Coordinates
 * have y pointing up, with the box's bottom left corner at the origin.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/FontLibrary.h"
#include "engine/ui/TextLayout.h"

using namespace engine;

namespace {

class TextLayoutTest : public testing::Test {
protected:
    // A skip raised in SetUp also keeps the test body from running, so the tests below can assume
    // a loaded normal face.
    void SetUp() override {
        if (!fonts.Get(FontLibrary::Style::Normal).loaded()) GTEST_SKIP() << "DejaVu Sans is not installed";
    }
    // Adds up the advances with no adjustment between pairs of letters. It takes one byte as one
    // character, so it suits ASCII only; the cast keeps a byte above 127 from turning negative.
    float Width(const std::string& s, float size = 20, FontLibrary::Style style = FontLibrary::Style::Normal) {
        float w = 0;
        for (char c : s) w += fonts.Get(style).Advance(static_cast<unsigned char>(c), size);
        return w;
    }
    // Rebuilds a line from its slice of the shared glyph array, which shows exactly which
    // characters, trailing spaces included, were assigned to it.
    std::string LineText(const TextLayout& l, size_t i) {
        std::string s;
        for (size_t k = 0; k < l.lines[i].glyphCount; ++k)
            s += static_cast<char>(l.glyphs[l.lines[i].firstGlyph + k].character);
        return s;
    }
    TextLayout::Settings Box(float w, float h, TextAnchor a = TextAnchor::UpperLeft) {
        TextLayout::Settings s;
        s.fontSize = 20;
        s.alignment = a;
        s.rectMin = {0, 0};
        s.rectMax = {w, h};
        return s;
    }
    FontLibrary fonts;
};

TEST_F(TextLayoutTest, WrapsAtWordsAndKeepsExplicitBreaks) {
    // The extra 1 is slack against rounding, too little to let the next word in.
    const float w = Width("Will Attack 3") + 1;  // room for three words, not four
    TextLayout l;
    l.Build("Will Attack 3 Enemies At", Box(w, 500), fonts);
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_EQ(LineText(l, 0), "Will Attack 3 ");
    EXPECT_EQ(LineText(l, 1), "Enemies At");
    EXPECT_NEAR(l.lines[0].width, Width("Will Attack 3"), 1e-3);  // the trailing space does not count
    for (const auto& line : l.lines) EXPECT_LE(line.width, w);
    EXPECT_TRUE(l.fits);

    // An explicit break, and a word longer than the line broken by characters.
    l.Build("Will Affect \n x3 Enemies", Box(1000, 500), fonts);
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_EQ(LineText(l, 1), " x3 Enemies");
    l.Build("Supercalifragilistic", Box(Width("Supercal") + 1, 500), fonts);
    // Eight characters fit on the first line, and the other twelve need two more.
    ASSERT_EQ(l.lines.size(), 3u);
    EXPECT_EQ(LineText(l, 0), "Supercal");

    // Without wrapping a long line overflows and says so.
    TextLayout::Settings s = Box(50, 500);
    s.wrap = false;
    l.Build("a rather long caption", s, fonts);
    EXPECT_EQ(l.lines.size(), 1u);
    EXPECT_FALSE(l.fits);
}

TEST_F(TextLayoutTest, NineAlignments) {
    const float lineHeight = fonts.Get(FontLibrary::Style::Normal).LineHeight(20);
    const float w = Width("LVL 5");
    struct Case {
        TextAnchor anchor;
        float left;
        float top;  // of the first line
    };
    // In a box 300 wide and 100 high, the top of a single line is at 100 for upper, half a line
    // above the middle at 50 for middle, and one line height above the bottom for lower.
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0, 100},
        {TextAnchor::UpperCenter, (300 - w) / 2, 100},
        {TextAnchor::UpperRight, 300 - w, 100},
        {TextAnchor::MiddleLeft, 0, 50 + lineHeight / 2},
        {TextAnchor::MiddleCenter, (300 - w) / 2, 50 + lineHeight / 2},
        {TextAnchor::MiddleRight, 300 - w, 50 + lineHeight / 2},
        {TextAnchor::LowerLeft, 0, lineHeight},
        {TextAnchor::LowerCenter, (300 - w) / 2, lineHeight},
        {TextAnchor::LowerRight, 300 - w, lineHeight},
    };
    const float ascent = fonts.Get(FontLibrary::Style::Normal).Ascent(20);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        TextLayout l;
        l.Build("LVL 5", Box(300, 100, c.anchor), fonts);
        ASSERT_EQ(l.lines.size(), 1u);
        EXPECT_NEAR(l.lines[0].left, c.left, 1e-3);
        // The baseline sits one ascent below the line's top.
        EXPECT_NEAR(l.lines[0].baseline, c.top - ascent, 1e-3);
        EXPECT_NEAR(l.glyphs.front().pen.x, c.left, 1e-3);
    }

    // Each line of a centred block is centred on its own width.
    TextLayout l;
    l.Build("LVL 5\nWill Affect", Box(300, 100, TextAnchor::UpperCenter), fonts);
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_NEAR(l.lines[1].left, (300 - Width("Will Affect")) / 2, 1e-3);
    EXPECT_NEAR(l.lines[0].baseline - l.lines[1].baseline, lineHeight, 1e-3);
}

TEST_F(TextLayoutTest, TruncatesLinesBelowTheBoxAndMeasuresMarkup) {
    const float lineHeight = fonts.Get(FontLibrary::Style::Normal).LineHeight(20);
    TextLayout l;
    // Two and a half line heights hold two whole lines. The third would be cut, so it is dropped
    // and fits turns false; with truncate off it is kept.
    l.Build("one\ntwo\nthree", Box(300, lineHeight * 2.5f), fonts);
    EXPECT_EQ(l.lines.size(), 2u);
    EXPECT_FALSE(l.fits);
    TextLayout::Settings s = Box(300, lineHeight * 2.5f);
    s.truncate = false;
    l.Build("one\ntwo\nthree", s, fonts);
    EXPECT_EQ(l.lines.size(), 3u);

    // Tags take no room; bold is measured with the bold face; colours reach the glyphs.
    l.Build("<color=green>x3</color> <b>Enemies</b>", Box(1000, 100), fonts);
    EXPECT_NEAR(l.width, Width("x3 ") + Width("Enemies", 20, FontLibrary::Style::Bold), 1e-3);
    EXPECT_EQ(l.glyphs[0].color, Color(0, 0.5f, 0, 1));
    // Glyphs 0 to 2 are x, 3 and the space, so index 3 is the E after the closing colour tag, back
    // in the default white.
    EXPECT_EQ(l.glyphs[3].color, Color::White());
    EXPECT_GT(Width("Enemies", 20, FontLibrary::Style::Bold), Width("Enemies"));
}

}  // namespace
