#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <string>

#include "engine/ui/RichText.h"

namespace engine {

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || (extra > 0 && i + extra >= s.size())) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok || cp > 0x10FFFF) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

namespace {

struct Char {
    char32_t cp;
    Font* font;
    float size;
    Color color;
    float advance;
};

// A line as a range of characters [begin, end).
struct Range {
    size_t begin, end;
};

constexpr float kSlack = 1e-3f;

bool IsBold(FontLibrary::Style s) { return s == FontLibrary::Style::Bold || s == FontLibrary::Style::BoldAndItalic; }
bool IsItalic(FontLibrary::Style s) {
    return s == FontLibrary::Style::Italic || s == FontLibrary::Style::BoldAndItalic;
}

// Each character with its font, size, colour and advance; tabs read as spaces, CRs go.
std::vector<Char> StyledChars(std::string_view text, const TextLayout::Settings& s, FontLibrary& fonts) {
    std::vector<RichText::Run> runs;
    if (s.richText) {
        runs = RichText::Parse(text);
    } else {
        runs.push_back({});
        runs.back().text = std::string(text);
    }
    std::vector<Char> chars;
    for (const RichText::Run& r : runs) {
        Font& font = fonts.Get(IsBold(s.style) || r.bold, IsItalic(s.style) || r.italic);
        const float size = r.size > 0 ? r.size : s.fontSize;
        Color color = r.color ? *r.color : s.color;
        if (r.color) color.a *= s.color.a;
        for (char32_t cp : DecodeUtf8(r.text)) {
            if (cp == '\r') continue;
            if (cp == '\t') cp = ' ';
            chars.push_back({cp, &font, size, color, cp == '\n' ? 0 : font.Advance(cp, size)});
        }
    }
    return chars;
}

// Explicit breaks, then (when wrapping) whole words moved down once a line is too wide; a word
// wider than the line is cut where it overflows, and cutWord says so.
std::vector<Range> BreakLines(const std::vector<Char>& chars, bool wrap, float maxWidth, bool& cutWord) {
    std::vector<Range> ranges;
    size_t begin = 0;
    float lineWidth = 0;
    size_t breakAfter = SIZE_MAX;  // index of the last space on this line
    for (size_t i = 0; i < chars.size(); ++i) {
        const Char& c = chars[i];
        if (c.cp == '\n') {
            ranges.push_back({begin, i});
            begin = i + 1;
            lineWidth = 0;
            breakAfter = SIZE_MAX;
            continue;
        }
        if (wrap && c.cp != ' ' && i > begin && lineWidth + c.advance > maxWidth + kSlack) {
            size_t cut = breakAfter != SIZE_MAX ? breakAfter + 1 : i;
            if (breakAfter == SIZE_MAX) cutWord = true;
            ranges.push_back({begin, cut});
            begin = cut;
            lineWidth = 0;
            for (size_t k = begin; k < i; ++k) lineWidth += chars[k].advance;
            breakAfter = SIZE_MAX;
        }
        if (c.cp == ' ') breakAfter = i;
        lineWidth += c.advance;
    }
    ranges.push_back({begin, chars.size()});
    return ranges;
}

// A line's height and ascent from its largest character (the base font for an empty line),
// and its width without trailing spaces. The baseline is measured from the line's top here.
TextLayout::Line MeasureLine(const std::vector<Char>& chars, Range r, const TextLayout::Settings& s,
                             FontLibrary& fonts) {
    TextLayout::Line line;
    float size = 0;
    Font* font = &fonts.Get(IsBold(s.style), IsItalic(s.style));
    for (size_t i = r.begin; i < r.end; ++i)
        if (chars[i].size > size) size = chars[i].size, font = chars[i].font;
    if (size == 0) size = s.fontSize;
    line.height = font->LineHeight(size) * s.lineSpacing;
    line.baseline = font->Ascent(size);
    size_t last = r.end;
    while (last > r.begin && chars[last - 1].cp == ' ') --last;
    for (size_t i = r.begin; i < last; ++i) line.width += chars[i].advance;
    line.firstGlyph = r.begin;
    line.glyphCount = r.end - r.begin;
    return line;
}

// How many lines fit the rectangle's height (all of them when not truncating), and their height.
size_t LinesThatFit(const std::vector<TextLayout::Line>& lines, const TextLayout::Settings& s, float& used) {
    const float maxHeight = s.rectMax.y - s.rectMin.y;
    used = 0;
    size_t keep = 0;
    for (const TextLayout::Line& l : lines) {
        if (s.truncate && used + l.height > maxHeight + kSlack) break;
        used += l.height;
        ++keep;
    }
    return keep;
}

// Aligns the kept lines in the rectangle and writes them and their glyphs into the layout
// (the glyphs re-indexed, line breaks dropped).
void Place(const std::vector<Char>& chars, const std::vector<TextLayout::Line>& kept, const TextLayout::Settings& s,
           float maxWidth, TextLayout& out) {
    const int a = static_cast<int>(s.alignment);
    const int column = a % 3, row = a / 3;
    float top = row == 0 ? s.rectMax.y
              : row == 1 ? (s.rectMin.y + s.rectMax.y + out.height) * 0.5f
                         : s.rectMin.y + out.height;
    for (TextLayout::Line line : kept) {
        if (line.width > maxWidth + kSlack) out.fits = false;
        line.left = column == 0 ? s.rectMin.x
                  : column == 1 ? (s.rectMin.x + s.rectMax.x - line.width) * 0.5f
                                : s.rectMax.x - line.width;
        line.baseline = top - line.baseline;
        top -= line.height;
        const size_t from = line.firstGlyph, count = line.glyphCount;
        line.firstGlyph = out.glyphs.size();
        float x = line.left;
        for (size_t i = from; i < from + count; ++i) {
            const Char& c = chars[i];
            out.glyphs.push_back({c.cp, {x, line.baseline}, c.size, c.font, c.color});
            x += c.advance;
        }
        out.width = std::max(out.width, line.width);
        out.lines.push_back(line);
    }
}

}  // namespace

void TextLayout::Build(std::string_view text, const Settings& s, FontLibrary& fonts) {
    lines.clear();
    glyphs.clear();
    width = height = 0;

    const std::vector<Char> chars = StyledChars(text, s, fonts);
    const float maxWidth = std::max(0.0f, s.rectMax.x - s.rectMin.x);
    bool cutWord = false;
    std::vector<Line> measured;
    for (const Range& r : BreakLines(chars, s.wrap, maxWidth, cutWord))
        measured.push_back(MeasureLine(chars, r, s, fonts));
    const size_t keep = LinesThatFit(measured, s, height);
    // Fits: no word cut in two, nothing truncated (and, in Place, no line wider than the box).
    fits = !cutWord && keep == measured.size();
    measured.resize(keep);
    Place(chars, measured, s, maxWidth, *this);
}

}  // namespace engine
