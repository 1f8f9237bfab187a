#pragma once
// Log with levels and categories. Lines go to stderr when their level reaches their category's
// echo level and, while capturing, into a list tests read (every line, whatever the echo level):
// the game's log lines are part of its behaviour.
//
//   runtime().log().Info("Level Complete....");                          // the game's own lines
//   runtime().log().Warning("joint has no body", Log::Category::Physics); // an engine module's

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
public:
    enum class Level { Debug = 0, Info = 1, Warning = 2, Error = 3, Silent = 4 };
    // Who wrote a line: the engine modules, the game, the services layer.
    enum class Category { Core, Physics, Anim, Render, Ui, Audio, Platform, Game, Services, Count };
    struct Line {
        Level level;
        std::string text;
        Category category = Category::Game;
    };

    void Debug(std::string_view text, Category c = Category::Game) { Write(Level::Debug, text, c); }
    void Info(std::string_view text, Category c = Category::Game) { Write(Level::Info, text, c); }
    void Warning(std::string_view text, Category c = Category::Game) { Write(Level::Warning, text, c); }
    void Error(std::string_view text, Category c = Category::Game) { Write(Level::Error, text, c); }
    void Write(Level level, std::string_view text, Category c = Category::Game);

    // The least level echoed to stderr: for every category, or for one.
    void SetEchoLevel(Level level) { echo_.fill(level); }
    void SetEchoLevel(Category c, Level level) { echo_[static_cast<size_t>(c)] = level; }
    Level echoLevel(Category c) const { return echo_[static_cast<size_t>(c)]; }
    // "warning", or per category "physics=debug,ui=error" (a bare level sets every category first).
    // False, with a line naming the bad part, when the text is not understood; nothing changes then.
    bool SetEchoLevels(std::string_view levels, std::string& error);

    void SetCapture(bool on) { capture_ = on; }
    const std::vector<Line>& lines() const { return lines_; }
    bool Contains(std::string_view text) const;  // any captured line containing text
    int Count(std::string_view text) const;
    void Clear() { lines_.clear(); }

    static bool ParseLevel(std::string_view name, Level& out);
    static bool ParseCategory(std::string_view name, Category& out);
    static const char* CategoryName(Category c);

private:
    std::array<Level, static_cast<size_t>(Category::Count)> echo_ = MakeEcho(Level::Info);
    bool capture_ = true;
    std::vector<Line> lines_;

    static std::array<Level, static_cast<size_t>(Category::Count)> MakeEcho(Level level) {
        std::array<Level, static_cast<size_t>(Category::Count)> a{};
        a.fill(level);
        return a;
    }
};

}  // namespace engine
