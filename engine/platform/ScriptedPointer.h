#pragma once
// ScriptedPointer: a pointer played from a script, for tests and the --input option. Each line
// is a JSON object {"frame": N, "x": px, "y": px, "down": bool}; from frame N on the pointer is
// at (x, y) (pixels, origin bottom left) and held or not, until a later line. Frames count as
// time().frameCount() does (the first frame is 1; frame 0 applies from the start). Lines for
// the same frame are played in order, so a tap within one frame still shows down and up.
// A recording (PointerRecorder) adds two kinds of line: a first line {"settings": {...}}, what
// the recorded run was started with (seed, screen size; read by the caller), and a last line
// {"end": N}, the frame the recorded run stopped after.
// As an engine system it feeds runtime.input() at BeforeUpdate.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/System.h"
#include "engine/math/MathTypes.h"

namespace engine {

struct ScriptedPointerError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class ScriptedPointer final : public System {
public:
    static constexpr std::size_t kMaxInputBytes = 64 * 1024 * 1024;
    struct Step {
        uint64_t frame = 0;
        Vector2 position{0, 0};
        bool down = false;
    };

    struct Script {
        nlohmann::json settings = nlohmann::json::object();
        std::vector<Step> steps;
        std::optional<uint64_t> endFrame;
    };

    explicit ScriptedPointer(Runtime& runtime);

    // Replaces the script. Throws ScriptedPointerError naming the line of the first problem;
    // the previous script then stays.
    void Load(std::string_view text, std::string_view sourceName = "input");
    void LoadFile(const std::filesystem::path& path);
    static std::vector<Step> Parse(std::string_view text, std::string_view sourceName = "input");
    static Script ParseScript(std::string_view text, std::string_view sourceName = "input");
    static Script ReadFile(const std::filesystem::path& path);
    void Load(Script script);

    bool active() const { return active_; }
    bool finished() const { return next_ >= steps_.size(); }
    const std::vector<Step>& steps() const { return steps_; }

    void BeforeUpdate() override;

private:
    std::vector<Step> steps_;
    size_t next_ = 0;
    bool active_ = false;
    bool held_ = false;
    Vector2 position_{0, 0};
};

}  // namespace engine
