#pragma once
// Haptics: the device's haptic feedback. One global switch (the game's vibration setting) and
// pulses of named strength. A desktop has no motor: pulses are logged at debug level and
// recorded (the most recent kMaxRecords) so tests can read them. With the switch off, pulses
// do nothing at all.
//
//   runtime.system<engine::Haptics>().Pulse(engine::Haptics::Strength::Medium);

#include <cstdint>
#include <deque>
#include <string_view>

#include "engine/core/System.h"

namespace engine {

class Haptics final : public System {
public:
    enum class Strength { Light, Medium, Heavy };
    struct Record {
        Strength strength;
        uint64_t frame;
    };
    static constexpr size_t kMaxRecords = 1024;

    explicit Haptics(Runtime& runtime) : System(runtime) {}

    void SetEnabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }

    void Pulse(Strength strength);
    void Light() { Pulse(Strength::Light); }
    void Medium() { Pulse(Strength::Medium); }

    const std::deque<Record>& pulses() const { return pulses_; }
    int Count(Strength strength) const;
    void Clear() { pulses_.clear(); }

    static std::string_view Name(Strength strength);

private:
    bool enabled_ = true;
    std::deque<Record> pulses_;
};

}  // namespace engine
