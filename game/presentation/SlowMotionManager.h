#pragma once
// The kill slow motion: eases the global time scale down to 0.1 and back to 1, a fixed fraction
// per frame (frame time itself shrinks with the scale, so scaling the easing would stall it).

#include "engine/core/SceneInstance.h"

class SlowMotionManager : public engine::SceneInstance<SlowMotionManager> {
    COMPONENT(SlowMotionManager)
public:
    bool slowMotionRunning = false;

    void Awake() override;
    // Starts unless one is running: a second kill does not restart it.
    void StartSlowMotion();

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;

private:
    engine::Routine SlowMotion();
};
