#pragma once
// Log with levels. Lines go to stderr (above the echo level) and, while capturing, into a list
// tests read: the game's log lines are part of its behaviour.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
public:
    enum class Level { Debug = 0, Info = 1, Warning = 2, Error = 3, Silent = 4 };
    struct Line {
        Level level;
        std::string text;
    };

    void Debug(std::string_view text) { Write(Level::Debug, text); }
    void Info(std::string_view text) { Write(Level::Info, text); }
    void Warning(std::string_view text) { Write(Level::Warning, text); }
    void Error(std::string_view text) { Write(Level::Error, text); }
    void Write(Level level, std::string_view text);

    void SetEchoLevel(Level level) { echo_ = level; }
    void SetCapture(bool on) { capture_ = on; }
    const std::vector<Line>& lines() const { return lines_; }
    bool Contains(std::string_view text) const;  // any captured line containing text
    int Count(std::string_view text) const;
    void Clear() { lines_.clear(); }

private:
    Level echo_ = Level::Info;
    bool capture_ = true;
    std::vector<Line> lines_;
};

}  // namespace engine
