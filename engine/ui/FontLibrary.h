#pragma once
// The interface's fonts, one face per style, read on first use (DejaVu Sans by default).

#include <array>
#include <filesystem>
#include <memory>

#include "engine/core/EnumRange.h"
#include "engine/ui/Font.h"

namespace engine {

class Log;

class FontLibrary {
public:
    // Unity's FontStyle numbering.
    enum class Style { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
    friend constexpr EnumRange EnumRangeOf(Style) { return {Style::Normal, Style::BoldAndItalic}; }

    explicit FontLibrary(Log* log = nullptr) : log_(log) {}
    // Replaces the face file of a style (before its first use).
    void SetFile(Style style, std::filesystem::path file);
    Font& Get(Style style);
    Font& Get(bool bold, bool italic) {
        return Get(static_cast<Style>((bold ? 1 : 0) | (italic ? 2 : 0)));
    }

private:
    Log* log_;
    std::array<std::filesystem::path, 4> files_{
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf"};
    std::array<std::unique_ptr<Font>, 4> fonts_;
};

}  // namespace engine
