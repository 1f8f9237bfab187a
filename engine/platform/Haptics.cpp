/*
 * Records each pulse with its frame number and logs it; while switched off it does neither.
 */
#include "engine/platform/Haptics.h"

#include <algorithm>
#include <string>

#include "engine/core/Runtime.h"

namespace engine {

void Haptics::Pulse(Strength strength) {
    if (!enabled_) return;
    // The oldest record makes room for the new one, so Count covers the kept records, not the
    // whole session: after 1100 pulses without a Clear, the first 76 are gone.
    if (pulses_.size() >= kMaxRecords) pulses_.pop_front();
    pulses_.push_back({strength, runtime().time().frameCount()});
    runtime().log().Debug("haptics: " + std::string(Name(strength)) + " pulse", Log::Category::Platform);
}

int Haptics::Count(Strength strength) const {
    return static_cast<int>(
        std::count_if(pulses_.begin(), pulses_.end(), [&](const Record& r) { return r.strength == strength; }));
}

std::string_view Haptics::Name(Strength strength) {
    switch (strength) {
        case Strength::Light: return "light";
        case Strength::Medium: return "medium";
        case Strength::Heavy: return "heavy";
    }
    return "?";
}

}  // namespace engine
