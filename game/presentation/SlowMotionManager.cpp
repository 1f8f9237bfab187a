/*
 * Eases the runtime's time scale from a coroutine, with slowMotionRunning blocking a second start
 * until the scale is back at 1.
 */
#include "game/presentation/SlowMotionManager.h"

#include "engine/core/Runtime.h"

void SlowMotionManager::Awake() {
    SceneInstance::Awake();
    runtime().time().SetTimeScale(1);
}

void SlowMotionManager::StartSlowMotion() {
    if (slowMotionRunning) return;
    slowMotionRunning = true;
    StartCoroutine(SlowMotion());
}

engine::Routine SlowMotionManager::SlowMotion() {
    engine::Time& t = runtime().time();
    for (;;) {
        // Starting at 1, the first step gives 0.937, and the loop ends below 0.15 after about 40
        // frames.
        float scale = t.timeScale() + (0.1f - t.timeScale()) * 0.07f;
        t.SetTimeScale(scale);
        if (scale - 0.1f < 0.05f) break;
        co_await engine::NextFrame();
    }
    for (;;) {
        co_await engine::NextFrame();
        float scale = t.timeScale() + (1 - t.timeScale()) * 0.1f;
        // Easing by a fraction never quite reaches 1, so the last 0.05 is closed in one step.
        if (1 - scale < 0.05f) {
            t.SetTimeScale(1);
            slowMotionRunning = false;
            co_return;
        }
        t.SetTimeScale(scale);
    }
}

void SlowMotionManager::Fields(engine::FieldVisitor& v) { VISIT(v, slowMotionRunning); }

void SlowMotionManager::Methods(engine::MethodList& m) { METHOD(m, StartSlowMotion); }
