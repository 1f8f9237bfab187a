#pragma once
// FixedStepLoop: runs a windowed game at a fixed update rate whatever the display does. Each
// displayed frame runs as many updates of one step as the real time since the last one asks
// for, and only the last of them is drawn, so easing that moves a fixed fraction per update plays
// at the same speed on 60, 120 and 144 Hz displays. A long stall (a dragged window, a breakpoint)
// runs at most maxCatchUp updates and drops the rest instead of racing to catch up.

#include <functional>

namespace engine {

class Runtime;

class FixedStepLoop {
public:
    static constexpr double kStep = 1.0 / 120.0;
    static constexpr int kMaxCatchUp = 8;

    explicit FixedStepLoop(Runtime& runtime, double step = kStep, int maxCatchUp = kMaxCatchUp);

    // One pass at real time now (seconds, any monotonic origin). Runs the due updates, the last
    // one drawn. before() is asked ahead of each update and stops the pass when false; after()
    // follows each. Returns how many ran.
    int RunDue(double now, const std::function<bool()>& before = {}, const std::function<void()>& after = {});
    // Seconds from now until the next update is due (0 when one is due already).
    double SecondsToNextStep(double now) const;

    double step() const { return step_; }

private:
    Runtime& runtime_;
    double step_;
    int maxCatchUp_;
    bool started_ = false;
    double last_ = 0;
    double owed_ = 0;  // real seconds not yet turned into updates
};

}  // namespace engine
