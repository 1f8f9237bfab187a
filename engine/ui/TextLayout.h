#pragma once
// TextLayout: places the characters of a (rich) text in a rectangle: explicit line breaks,
// word wrapping, the nine alignments and vertical truncation. Coordinates are the rectangle's
// own units, y up; sizes come from the fonts' metrics, independent of any screen resolution.

#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/MathTypes.h"
#include "engine/core/EnumRange.h"
#include "engine/ui/FontLibrary.h"

namespace engine {

// Unity's TextAnchor numbering.
enum class TextAnchor {
    UpperLeft = 0, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};
constexpr EnumRange EnumRangeOf(TextAnchor) { return {TextAnchor::UpperLeft, TextAnchor::LowerRight}; }

class TextLayout {
public:
    struct Settings {
        float fontSize = 14;
        FontLibrary::Style style = FontLibrary::Style::Normal;
        Color color = Color::White();
        TextAnchor alignment = TextAnchor::UpperLeft;
        float lineSpacing = 1;
        bool richText = true;
        bool wrap = true;      // break lines wider than the rectangle (else they overflow)
        bool truncate = true;  // drop lines below the rectangle (else they overflow)
        Vector2 rectMin{0, 0}, rectMax{100, 100};
        bool operator==(const Settings&) const = default;
    };
    struct Glyph {
        char32_t character;
        Vector2 pen;  // on the baseline
        float size;
        Font* font;
        Color color;
    };
    struct Line {
        float width = 0;     // without trailing spaces
        float left = 0;      // x of its first character
        float baseline = 0;
        float height = 0;
        size_t firstGlyph = 0, glyphCount = 0;
    };

    std::vector<Line> lines;
    std::vector<Glyph> glyphs;  // spaces included, line breaks not
    float width = 0;   // widest line
    float height = 0;  // all lines laid out
    bool fits = true;  // nothing was truncated, no line overflows the width, no word was cut

    void Build(std::string_view text, const Settings& settings, FontLibrary& fonts);
};

// UTF-8 to codepoints; a malformed byte reads as U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace engine
