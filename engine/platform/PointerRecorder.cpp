/*
 * Records pointer changes as JSON lines. Start opens the file and writes the settings,
 * BeforeUpdate compares each frame's pointer with the last one and writes a line when something
 * differs, and Shutdown adds the end line. Start must succeed first, since the other two do
 * nothing without an open file.
 */
#include "engine/platform/PointerRecorder.h"

#include "engine/core/Input.h"
#include "engine/core/Runtime.h"

namespace engine {

namespace {

// Flushed about once a second, so a run that ends badly still leaves most of its input.
constexpr uint64_t kFlushFrames = 120;

}  // namespace

PointerRecorder::PointerRecorder(Runtime& runtime) : System(runtime, SystemOrder::PointerRecord) {}

bool PointerRecorder::Start(const std::filesystem::path& file, const nlohmann::json& settings) {
    file_ = file;
    out_.open(file, std::ios::trunc);
    if (!out_) {
        error_ = "cannot write " + file.string();
        return false;
    }
    out_ << nlohmann::json{{"settings", settings}}.dump() << '\n';
    return true;
}

void PointerRecorder::Line(uint64_t frame, bool down, const Vector2& at) {
    out_ << nlohmann::json{{"frame", frame}, {"x", at.x}, {"y", at.y}, {"down", down}}.dump() << '\n';
}

void PointerRecorder::BeforeUpdate() {
    // A failed write leaves the stream in a failed state, so recording stops here; Shutdown then
    // reports it through error_.
    if (!out_.is_open() || !out_ || finished_) return;
    const Input& input = runtime().input();
    const uint64_t frame = runtime().time().frameCount();
    const bool held = input.GetMouseButton();
    const Vector2 at(input.mousePosition().x, input.mousePosition().y);
    // A press and a release inside one frame: both lines, in the order they happened.
    if (input.GetMouseButtonDown() && !held) Line(frame, true, at);
    // Released and pressed again in one frame: the up line goes first, and the next check adds the
    // down line.
    if (input.GetMouseButtonUp() && held) Line(frame, false, at);
    if (!started_ || held != held_ || at != position_ || input.GetMouseButtonDown() || input.GetMouseButtonUp())
        Line(frame, held, at);
    started_ = true;
    held_ = held;
    position_ = at;
    // Updated on frames without a line too, so "end" also covers an idle tail.
    lastFrame_ = frame;
    if (frame % kFlushFrames == 0) out_.flush();
}

void PointerRecorder::Shutdown() {
    if (!out_.is_open() || finished_) return;
    finished_ = true;
    out_ << nlohmann::json{{"end", lastFrame_}}.dump() << '\n';
    out_.flush();
    if (!out_) error_ = "cannot write " + file_.string();
    out_.close();
}

}  // namespace engine
