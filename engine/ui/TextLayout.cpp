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

}  // namespace

void TextLayout::Build(std::string_view text, const Settings& s, FontLibrary& fonts) {
    lines.clear();
    glyphs.clear();
    width = height = 0;
    fits = true;

    std::vector<RichText::Run> runs;
    if (s.richText) {
        runs = RichText::Parse(text);
    } else {
        runs.push_back({});
        runs.back().text = std::string(text);
    }
    const bool baseBold = s.style == FontLibrary::Style::Bold || s.style == FontLibrary::Style::BoldAndItalic;
    const bool baseItalic = s.style == FontLibrary::Style::Italic || s.style == FontLibrary::Style::BoldAndItalic;

    std::vector<Char> chars;
    for (const RichText::Run& r : runs) {
        Font& font = fonts.Get(baseBold || r.bold, baseItalic || r.italic);
        const float size = r.size > 0 ? r.size : s.fontSize;
        Color color = r.color ? *r.color : s.color;
        if (r.color) color.a *= s.color.a;
        for (char32_t cp : DecodeUtf8(r.text)) {
            if (cp == '\r') continue;
            if (cp == '\t') cp = ' ';
            chars.push_back({cp, &font, size, color, cp == '\n' ? 0 : font.Advance(cp, size)});
        }
    }

    // Break into lines of character ranges [begin, end).
    struct Range {
        size_t begin, end;
    };
    std::vector<Range> ranges;
    const float maxWidth = std::max(0.0f, s.rectMax.x - s.rectMin.x);
    const float slack = 1e-3f;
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
        if (s.wrap && c.cp != ' ' && i > begin && lineWidth + c.advance > maxWidth + slack) {
            size_t cut = breakAfter != SIZE_MAX ? breakAfter + 1 : i;  // whole words when possible
            if (breakAfter == SIZE_MAX) fits = false;  // a word cut in two does not fit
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

    // Line heights, then the block that fits.
    std::vector<Line> all;
    for (const Range& r : ranges) {
        Line line;
        float size = 0;
        Font* font = &fonts.Get(baseBold, baseItalic);
        for (size_t i = r.begin; i < r.end; ++i)
            if (chars[i].size > size) size = chars[i].size, font = chars[i].font;
        if (size == 0) size = s.fontSize;
        line.height = font->LineHeight(size) * s.lineSpacing;
        line.baseline = font->Ascent(size);  // from the line's top for now
        size_t last = r.end;
        while (last > r.begin && chars[last - 1].cp == ' ') --last;
        for (size_t i = r.begin; i < last; ++i) line.width += chars[i].advance;
        line.firstGlyph = r.begin;
        line.glyphCount = r.end - r.begin;
        all.push_back(line);
    }
    const float maxHeight = s.rectMax.y - s.rectMin.y;
    float used = 0;
    size_t keep = 0;
    for (const Line& l : all) {
        if (s.truncate && used + l.height > maxHeight + slack) {
            fits = false;
            break;
        }
        used += l.height;
        ++keep;
    }

    const int a = static_cast<int>(s.alignment);
    const int column = a % 3, row = a / 3;
    float top = row == 0 ? s.rectMax.y
              : row == 1 ? (s.rectMin.y + s.rectMax.y + used) * 0.5f
                         : s.rectMin.y + used;
    height = used;
    for (size_t li = 0; li < keep; ++li) {
        Line line = all[li];
        if (line.width > maxWidth + slack) fits = false;
        line.left = column == 0 ? s.rectMin.x
                  : column == 1 ? (s.rectMin.x + s.rectMax.x - line.width) * 0.5f
                                : s.rectMax.x - line.width;
        line.baseline = top - line.baseline;
        top -= line.height;
        // Re-index glyphs into the output (line breaks dropped).
        const size_t from = line.firstGlyph, count = line.glyphCount;
        line.firstGlyph = glyphs.size();
        float x = line.left;
        for (size_t i = from; i < from + count; ++i) {
            const Char& c = chars[i];
            glyphs.push_back({c.cp, {x, line.baseline}, c.size, c.font, c.color});
            x += c.advance;
        }
        width = std::max(width, line.width);
        lines.push_back(line);
    }
}

}  // namespace engine
