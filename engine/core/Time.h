/*
 * Holds the values of the game clock. Outside code reads them through the getters and can set just
 * the time scale, the fixed step and the target frame rate. Nothing here advances time: the other
 * fields can be written only by Runtime, a friend.
 */
#pragma once
// Time: scaled and unscaled frame time, fixed step, counters. Owned by the runtime.

#include <cstdint>

namespace engine {

class Time {
public:
    static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

    float deltaTime() const { return deltaTime_; }           // scaled, capped; fixed step inside FixedUpdate
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float timeScale() const { return timeScale_; }
    // A negative scale is stored as 0, so scaled time can stop but not be told to run backwards.
    void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void SetFixedDeltaTime(float dt) { fixedDeltaTime_ = dt; }
    double time() const { return time_; }                      // scaled seconds since start
    double unscaledTime() const { return unscaledTime_; }
    double fixedTime() const { return fixedTime_; }
    double realtimeSinceStartup() const { return realtime_; }
    uint64_t frameCount() const { return frameCount_; }
    uint64_t fixedStepCount() const { return fixedStepCount_; }
    bool inFixedStep() const { return inFixedStep_; }
    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

private:
    friend class Runtime;
    float deltaTime_ = 0;
    float frameDeltaTime_ = 0;  // deltaTime outside fixed steps
    float unscaledDeltaTime_ = 0;
    float timeScale_ = 1;
    float fixedDeltaTime_ = 0.02f;
    // Running totals are double: past 131072 seconds a float moves in steps of 1/64 s, about a
    // whole frame at 60 Hz.
    double time_ = 0;
    double unscaledTime_ = 0;
    double fixedTime_ = 0;
    double realtime_ = 0;
    double fixedAccumulator_ = 0;
    uint64_t frameCount_ = 0;
    uint64_t fixedStepCount_ = 0;
    bool inFixedStep_ = false;
    int targetFrameRate_ = -1;
};

}  // namespace engine
