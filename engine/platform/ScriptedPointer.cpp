/*
 * Turns JSON lines into pointer steps and plays them into the runtime's input. ParseScript checks
 * the whole text and returns a Script, Load takes over its steps and rewinds, and BeforeUpdate
 * moves a single cursor forward by frame number. That cursor relies on the steps being in frame
 * order, which the parser enforces.
 */
#include "engine/platform/ScriptedPointer.h"

#include "engine/platform/AtomicFile.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"

namespace engine {

using json = nlohmann::json;

ScriptedPointer::ScriptedPointer(Runtime& runtime) : System(runtime, SystemOrder::PointerSource) {}

std::vector<ScriptedPointer::Step> ScriptedPointer::Parse(std::string_view text, std::string_view sourceName) {
    return ParseScript(text, sourceName).steps;
}

ScriptedPointer::Script ScriptedPointer::ParseScript(std::string_view text, std::string_view sourceName) {
    Script script;
    std::vector<Step>& steps = script.steps;
    bool anyLine = false;
    size_t lineNumber = 0, start = 0;
    // The <= lets an empty text, or the empty piece after a final newline, pass through once as a
    // blank line and end the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) {
            if (end == text.size()) break;
            continue;
        }
        auto fail = [&](const std::string& what) {
            throw ScriptedPointerError(std::string(sourceName) + " line " + std::to_string(lineNumber) + ": " + what);
        };
        // Parsing with exceptions off returns a discarded value, so bad JSON is reported by fail
        // with its line number.
        json j = json::parse(line, nullptr, false);
        if (j.is_discarded()) fail("not valid JSON");
        if (!j.is_object()) fail("expected {\"frame\": N, \"x\": px, \"y\": px, \"down\": true|false}");
        // Blank lines were skipped above, so they may still follow "end"; any other line is
        // refused.
        if (script.endFrame) fail("nothing may follow the \"end\" line");
        const bool first = !anyLine;
        anyLine = true;
        if (j.contains("settings")) {
            if (!first) fail("\"settings\" may only be the first line");
            if (!j["settings"].is_object()) fail("\"settings\" must be an object");
            script.settings = std::move(j["settings"]);
            if (end == text.size()) break;
            continue;
        }
        if (j.contains("end")) {
            const json& last = j["end"];
            if (!last.is_number_integer() || last.get<int64_t>() < 0) fail("\"end\" must be a whole number >= 0");
            script.endFrame = last.get<uint64_t>();
            // Equal is allowed: with a last step at frame 50, "end" 50 passes and 49 fails.
            if (!steps.empty() && *script.endFrame < steps.back().frame) fail("\"end\" comes before the last frame");
            if (end == text.size()) break;
            continue;
        }
        for (const char* key : {"frame", "x", "y", "down"})
            if (!j.contains(key)) fail(std::string("missing \"") + key + "\"");
        const json& frame = j["frame"];
        if (!frame.is_number_integer() || frame.get<int64_t>() < 0) fail("\"frame\" must be a whole number >= 0");
        if (!j["x"].is_number() || !j["y"].is_number()) fail("\"x\" and \"y\" must be numbers");
        if (!j["down"].is_boolean()) fail("\"down\" must be true or false");
        Step step;
        step.frame = frame.get<uint64_t>();
        step.position = {j["x"].get<float>(), j["y"].get<float>()};
        // Checked after narrowing to float, because a number such as 1e300 is finite in JSON but
        // not as a float.
        if (!std::isfinite(step.position.x) || !std::isfinite(step.position.y)) fail("\"x\" and \"y\" must be finite");
        step.down = j["down"].get<bool>();
        // Equal frames are allowed, so a tap can put its down and up lines on one frame.
        if (!steps.empty() && step.frame < steps.back().frame)
            fail("frame " + std::to_string(step.frame) + " comes after frame " + std::to_string(steps.back().frame));
        steps.push_back(step);
        if (end == text.size()) break;
    }
    return script;
}

void ScriptedPointer::Load(std::string_view text, std::string_view sourceName) {
    // ParseScript throws before any member changes, which is how the previous script survives a
    // bad one.
    Load(ParseScript(text, sourceName));
}

// Keeps only the steps; a caller that needs settings or endFrame must read them from the Script
// first. position_ holds its old value until the first step is due.
void ScriptedPointer::Load(Script script) {
    steps_ = std::move(script.steps);
    next_ = 0;
    held_ = false;
    active_ = true;
}

ScriptedPointer::Script ScriptedPointer::ReadFile(const std::filesystem::path& path) {
    // A directory, FIFO or device is refused, not read or waited on.
    std::string text;
    try {
        text = AtomicFile::Read(path, kMaxInputBytes);
    } catch (const std::exception& e) {
        // Rethrown so that callers have one error type to catch for both reading and parsing.
        throw ScriptedPointerError(e.what());
    }
    return ParseScript(text, path.string());
}

void ScriptedPointer::LoadFile(const std::filesystem::path& path) { Load(ReadFile(path)); }

void ScriptedPointer::BeforeUpdate() {
    if (!active_) return;
    const uint64_t frame = runtime().time().frameCount();
    bool wentDown = false, wentUp = false;
    // Plays every step that is due, including those of skipped frames. With down and up both at
    // frame 5, both flags end up true and held_ false.
    while (next_ < steps_.size() && steps_[next_].frame <= frame) {
        const Step& s = steps_[next_++];
        if (s.down && !held_) wentDown = true;
        if (!s.down && held_) wentUp = true;
        held_ = s.down;
        position_ = s.position;
    }
    // Sent even when no step was due, so the last position and button state persist after the
    // script runs out.
    runtime().input().SetPointerEvents(held_, wentDown, wentUp, position_);
}

}  // namespace engine
