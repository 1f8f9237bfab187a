/*
 * Filters log lines to stderr by category, keeps captured lines for searching, and parses the text
 * form of the echo settings. Write applies the echo filter and the capture separately, so a line
 * too low to print can still be found by Contains and Count. The parsers rely on the name tables
 * having the same order as their enums.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <iterator>

namespace engine {

namespace {

// Indexed by Category: a new category needs its name at the same position, and in the error text
// of SetEchoLevels.
constexpr const char* kCategoryNames[] = {"core", "physics", "anim", "render", "ui", "audio", "platform", "game",
                                          "services"};
constexpr const char* kLevelNames[] = {"debug", "info", "warning", "error", "silent"};

}  // namespace

void Log::Write(Level level, std::string_view text, Category c) {
    const Level echo = echoLevel(c);
    if (level >= echo && echo != Level::Silent) {
        static constexpr const char* kPrefix[] = {"debug: ", "", "warning: ", "error: "};
        // The length is passed explicitly because a string_view need not end in a null character.
        std::fprintf(stderr, "%s%.*s\n", kPrefix[static_cast<int>(level)],
                     static_cast<int>(text.size()), text.data());
    }
    if (capture_) lines_.push_back({level, std::string(text), c});
}

bool Log::Contains(std::string_view text) const { return Count(text) > 0; }

// Counts lines, not occurrences: a line containing the text twice adds one.
int Log::Count(std::string_view text) const {
    int n = 0;
    for (const auto& l : lines_)
        if (l.text.find(text) != std::string::npos) ++n;
    return n;
}

bool Log::ParseLevel(std::string_view name, Level& out) {
    for (int i = 0; i <= static_cast<int>(Level::Silent); ++i)
        if (name == kLevelNames[i]) return out = static_cast<Level>(i), true;
    return false;
}

bool Log::ParseCategory(std::string_view name, Category& out) {
    for (int i = 0; i < static_cast<int>(Category::Count); ++i)
        if (name == kCategoryNames[i]) return out = static_cast<Category>(i), true;
    return false;
}

const char* Log::CategoryName(Category c) {
    const auto i = static_cast<size_t>(c);
    return i < std::size(kCategoryNames) ? kCategoryNames[i] : "?";
}

bool Log::SetEchoLevels(std::string_view levels, std::string& error) {
    // Parts are applied to a copy, so an error halfway through leaves the active levels untouched.
    auto echo = echo_;
    if (levels.empty()) return error = "empty log level", false;
    while (!levels.empty()) {
        const size_t comma = levels.find(',');
        const std::string_view part = levels.substr(0, comma);
        // A trailing comma leaves nothing to parse and is accepted, while an empty part before a
        // comma fails as an unknown level.
        levels = comma == std::string_view::npos ? std::string_view() : levels.substr(comma + 1);
        const size_t eq = part.find('=');
        Level level{};
        if (eq == std::string_view::npos) {
            if (!ParseLevel(part, level))
                return error = "unknown log level '" + std::string(part) + "' (debug, info, warning, error, silent)", false;
            // Parts apply left to right: "warning,physics=debug" keeps physics at debug, but in
            // the reverse order the bare level overwrites it.
            echo.fill(level);
            continue;
        }
        Category c{};
        if (!ParseCategory(part.substr(0, eq), c))
            return error = "unknown log category '" + std::string(part.substr(0, eq)) +
                           "' (core, physics, anim, render, ui, audio, platform, game, services)", false;
        if (!ParseLevel(part.substr(eq + 1), level))
            return error = "unknown log level '" + std::string(part.substr(eq + 1)) + "' (debug, info, warning, error, silent)", false;
        echo[static_cast<size_t>(c)] = level;
    }
    echo_ = echo;
    return true;
}

}  // namespace engine
