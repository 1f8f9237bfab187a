#pragma once
// PointerRecorder: writes the pointer the game sees, frame by frame, in ScriptedPointer's
// format, so a run a player found odd can be played again exactly with --input. The first line
// holds the settings the caller gives (the seed, the screen size: what else a replay needs),
// then one line per change of the pointer, and at shutdown the {"end": N} line.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/System.h"
#include "engine/math/MathTypes.h"

namespace engine {

class PointerRecorder final : public System {
public:
    explicit PointerRecorder(Runtime& runtime);
    // Opens (replaces) the file and records from the next frame on; false, with error(), when
    // it cannot be written.
    bool Start(const std::filesystem::path& file, const nlohmann::json& settings);

    void BeforeUpdate() override;
    void Shutdown() override;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

private:
    void Line(uint64_t frame, bool down, const Vector2& at);

    std::filesystem::path file_;
    std::ofstream out_;
    std::string error_;
    bool started_ = false;
    bool held_ = false;
    Vector2 position_{0, 0};
    uint64_t lastFrame_ = 0;
    bool finished_ = false;
};

}  // namespace engine
