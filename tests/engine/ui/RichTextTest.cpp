/*
 * Feeds strings with inline markup to RichText::Parse and compares the runs it returns, in order,
 * by text, colour, bold flag and size. The first test is a table in which each row pairs one input
 * with the runs wanted, so a new rule can be covered by adding a row. The second checks the plain
 * text that Strip leaves.
 */
#include <gtest/gtest.h>

#include "engine/ui/RichText.h"

using engine::Color;
using engine::RichText;

namespace {

// One wanted run. The defaults stand for a run with no style in force: no colour, not bold and
// size 0, so a row spells out only what its tags change.
struct Expect {
    Expect(std::string t, std::optional<Color> c = {}, bool b = false, float sz = 0)
        : text(std::move(t)), color(c), bold(b), size(sz) {}
    std::string text;
    std::optional<Color> color;
    bool bold;
    float size;
};

struct Case {
    const char* name;
    const char* input;
    std::vector<Expect> runs;
};

// The colour name green is expected as half-intensity green, 0.5 and not 1.
const Color kGreen{0, 0.5f, 0, 1};
const Color kRed{1, 0, 0, 1};

TEST(RichText, ParsesColourRuns) {
    const Case cases[] = {
        {"plain", "LVL 3", {{"LVL 3"}}},
        {"upgrade line", "Will Affect \n <color=green>x3</color> Enemies",
         {{"Will Affect \n "}, {"x3", kGreen}, {" Enemies"}}},
        {"hex colour", "<color=#FF0000>hot</color>", {{"hot", kRed}}},
        {"short hex and quotes", "<color=\"#F00\">a</color>", {{"a", kRed}}},
        {"nested colour returns to the outer one", "<color=red>a<color=green>b</color>c</color>d",
         {{"a", kRed}, {"b", kGreen}, {"c", kRed}, {"d"}}},
        {"bold inside colour", "<color=red>a<b>b</b></color><b>c</b>",
         {{"a", kRed}, {"b", kRed, true}, {"c", {}, true}}},
        {"crossed closing tags close their own kind", "<b><color=red>a</b>b</color>",
         {{"a", kRed, true}, {"b", kRed}}},
        {"size", "<size=40>big</size>", {{"big", {}, false, 40}}},
        {"unclosed tag styles to the end", "x<color=green>rest", {{"x"}, {"rest", kGreen}}},
        {"unknown tag kept literally", "<blink>hi</blink>", {{"<blink>hi</blink>"}}},
        {"bad colour kept literally", "<color=notacolour>a</color>", {{"<color=notacolour>a</color>"}}},
        {"stray closing tag kept literally", "a</color>b", {{"a</color>b"}}},
        {"lone angle brackets", "1 < 2 > 0 <", {{"1 < 2 > 0 <"}}},
        {"empty tag contents", "<color=red></color>", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto runs = RichText::Parse(c.input);
        // Stops this test on a wrong count, since the loop below indexes both lists by the same i.
        ASSERT_EQ(runs.size(), c.runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.runs[i].text);
            EXPECT_EQ(runs[i].color.has_value(), c.runs[i].color.has_value());
            // A mismatch above doesn't end the test, so both optionals are checked before they are
            // read.
            if (runs[i].color && c.runs[i].color) {
                EXPECT_NEAR(runs[i].color->r, c.runs[i].color->r, 1e-3);
                EXPECT_NEAR(runs[i].color->g, c.runs[i].color->g, 1e-3);
                EXPECT_NEAR(runs[i].color->b, c.runs[i].color->b, 1e-3);
            }
            EXPECT_EQ(runs[i].bold, c.runs[i].bold);
            EXPECT_EQ(runs[i].size, c.runs[i].size);
        }
    }
}

// Recognised tags vanish, italics included, while the unknown u tag stays as literal text.
TEST(RichText, StripShowsWhatIsDrawn) {
    EXPECT_EQ(RichText::Strip("<color=green>LVL3</color> <b>now</b> <i>x</i> <u>y</u>"), "LVL3 now x <u>y</u>");
}

}  // namespace
