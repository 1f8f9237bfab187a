#include "engine/core/FixedStepLoop.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"

namespace engine {

FixedStepLoop::FixedStepLoop(Runtime& runtime, double step, int maxCatchUp)
    : runtime_(runtime), step_(step > 0 ? step : kStep), maxCatchUp_(std::max(1, maxCatchUp)) {}

int FixedStepLoop::RunDue(double now, const std::function<bool()>& before, const std::function<void()>& after) {
    if (!started_) {
        // The first pass draws the first frame at once.
        started_ = true;
        last_ = now;
        owed_ = step_;
    }
    owed_ += std::max(0.0, now - last_);
    last_ = now;
    // A hair of tolerance so a display whose period is a whole number of steps never slips one.
    int due = static_cast<int>(std::floor(owed_ / step_ + 1e-6));
    if (due > maxCatchUp_) {
        owed_ = maxCatchUp_ * step_;
        due = maxCatchUp_;
    }
    int ran = 0;
    for (int i = 0; i < due; ++i) {
        if (before && !before()) break;
        owed_ -= step_;
        runtime_.Tick(static_cast<float>(step_), i == due - 1);
        if (after) after();
        ++ran;
    }
    owed_ = std::max(owed_, 0.0);
    return ran;
}

double FixedStepLoop::SecondsToNextStep(double now) const {
    if (!started_) return 0;
    const double owed = owed_ + std::max(0.0, now - last_);
    return std::max(0.0, step_ - owed);
}

}  // namespace engine
