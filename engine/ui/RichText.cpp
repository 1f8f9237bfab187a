/*
 * Turns marked-up text into styled runs in one pass from left to right. Parse cuts the text at
 * angle brackets, ApplyTag changes the current Style for each tag it knows, and every literal
 * piece takes a snapshot of that style. Whatever ApplyTag refuses goes back into the output as
 * plain text.
 */
#include "engine/ui/RichText.h"

#include <cstdlib>

namespace engine {

namespace {

// The styles open at the current point. Colours and sizes are stacks because closing one restores
// the one before: sizes 20, then 30, then a close give 20 again. Bold and italic need only a depth
// count.
struct Style {
    std::vector<Color> colors;
    int bold = 0;
    int italic = 0;
    std::vector<float> sizes;

    RichText::Run Empty() const {
        RichText::Run r;
        if (!colors.empty()) r.color = colors.back();
        r.bold = bold > 0;
        r.italic = italic > 0;
        r.size = sizes.empty() ? 0 : sizes.back();
        return r;
    }
};

bool SameStyle(const RichText::Run& a, const RichText::Run& b) {
    return a.color == b.color && a.bold == b.bold && a.italic == b.italic && a.size == b.size;
}

std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// The whole value must be a number, so "12px" is refused, and so are zero, negatives, NaN and
// sizes above 1000. The output is written only on success.
bool ParseSize(std::string_view v, float& out) {
    std::string s(Unquote(v));
    if (s.empty()) return false;
    char* end = nullptr;
    float f = std::strtof(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !(f > 0) || f > 1000) return false;
    out = f;
    return true;
}

// Applies one tag (the text between '<' and '>') to the style; false when it is not markup.
bool ApplyTag(std::string_view tag, Style& style) {
    // Tags match exactly, case and spaces included. A closing tag with nothing open returns false
    // and so stays visible.
    if (tag == "b") return ++style.bold, true;
    if (tag == "i") return ++style.italic, true;
    if (tag == "/b") return style.bold > 0 ? (--style.bold, true) : false;
    if (tag == "/i") return style.italic > 0 ? (--style.italic, true) : false;
    if (tag == "/color") {
        if (style.colors.empty()) return false;
        style.colors.pop_back();
        return true;
    }
    if (tag == "/size") {
        if (style.sizes.empty()) return false;
        style.sizes.pop_back();
        return true;
    }
    if (tag.starts_with("color=")) {
        Color c;
        if (!RichText::ParseColor(tag.substr(6), c)) return false;
        style.colors.push_back(c);
        return true;
    }
    if (tag.starts_with("size=")) {
        float s = 0;
        if (!ParseSize(tag.substr(5), s)) return false;
        style.sizes.push_back(s);
        return true;
    }
    return false;
}

}  // namespace

bool RichText::ParseColor(std::string_view value, Color& out) {
    value = Unquote(value);
    if ((value.size() == 4 || value.size() == 5) && value[0] == '#') {
        // Short hex: each digit doubled.
        std::string longForm = "#";
        // For example, #0F8 becomes #00FF88.
        for (char ch : value.substr(1)) longForm += std::string(2, ch);
        return Color::Parse(longForm, out);
    }
    return Color::Parse(value, out);
}

std::vector<RichText::Run> RichText::Parse(std::string_view text) {
    std::vector<Run> runs;
    Style style;
    auto append = [&](std::string_view piece) {
        if (piece.empty()) return;
        Run current = style.Empty();
        // Merging keeps neighbouring runs different even when tags cancel out: "a<b></b>c" yields
        // the single run "ac".
        if (!runs.empty() && SameStyle(runs.back(), current)) {
            runs.back().text += piece;
        } else {
            current.text = std::string(piece);
            runs.push_back(std::move(current));
        }
    };
    size_t i = 0;
    while (i < text.size()) {
        size_t open = text.find('<', i);
        if (open == std::string_view::npos) {
            append(text.substr(i));
            break;
        }
        append(text.substr(i, open - i));
        size_t close = text.find('>', open + 1);
        size_t nextOpen = text.find('<', open + 1);
        // In "1 < 2 <b>x</b>" the first bracket meets another "<" before any ">", so it is
        // literal, and scanning resumes right after it to find the real tag.
        if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close)) {
            // Not a tag: keep the '<' and go on after it.
            append(text.substr(open, 1));
            i = open + 1;
            continue;
        }
        std::string_view tag = text.substr(open + 1, close - open - 1);
        if (!ApplyTag(tag, style)) append(text.substr(open, close - open + 1));
        i = close + 1;
    }
    return runs;
}

std::string RichText::Strip(std::string_view text) {
    std::string out;
    // Going through Parse keeps refused tags in the result, just as they are shown.
    for (const Run& r : Parse(text)) out += r.text;
    return out;
}

}  // namespace engine
