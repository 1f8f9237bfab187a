#pragma once
// Rich-text markup of interface texts: <color=green>, <color=#FF0000>, <b>, <i>, <size=N> and
// their closing tags. A tag that is not understood stays in the text as typed; an unclosed tag
// styles the text up to its end; closing tags may come in any order, each closes the latest
// open tag of its own kind.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

class RichText {
public:
    struct Run {
        std::string text;
        std::optional<Color> color;  // unset: the text's own colour
        bool bold = false;
        bool italic = false;
        float size = 0;  // 0: the text's own size
    };

    // Splits the text into runs of one style; neighbouring runs always differ in style.
    static std::vector<Run> Parse(std::string_view text);
    // The text without its tags (what Parse shows), e.g. for measuring.
    static std::string Strip(std::string_view text);
    // Colour values of the markup: the named colours and #RGB, #RGBA, #RRGGBB, #RRGGBBAA.
    static bool ParseColor(std::string_view value, Color& out);
};

}  // namespace engine
