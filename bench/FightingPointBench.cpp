// A fighting point as it is in play: five real Enemy rigs on the ground, three of them killed
// limp and left to settle, one held by a body part and dragged about, one alive and standing.
// The time is the physics step alone (body sync, the Bullet step, contact callbacks) in thread
// CPU time, taken around the physics world inside each frame; the whole frame is tick_us. A fresh
// point is built per run, so the dead stay well inside their lifetime on the ground.

#include <benchmark/benchmark.h>

#include <ctime>
#include <cmath>
#include <string>

#include "FightScene.h"
#include "engine/core/Runtime.h"
#include "engine/core/System.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/EnemyController.h"
#include "game/flow/GameManager.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;     // one fixed step per tick
constexpr int kSettleSteps = 200;  // four seconds for the dead to come to rest
constexpr int kMeasuredSteps = 250;
constexpr int kLeftArm = 2;

// Thread CPU time: the machine is shared, and a step should not count the time it waited.
struct Clock {
    using time_point = double;
    static double now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
    }
};

// Two clocks around the physics world: the one before runs just ahead of it, the one after
// just behind it, so their difference is the physics world's fixed step.
struct StepClockBefore final : System {
    explicit StepClockBefore(Runtime& r) : System(r, SystemOrder::Audio) {}
    void FixedStep(float) override { start = Clock::now(); }
    Clock::time_point start;
};
struct StepClockAfter final : System {
    explicit StepClockAfter(Runtime& r) : System(r, SystemOrder::Render) {}
    void FixedStep(float) override { end = Clock::now(); }
    Clock::time_point end;
};

struct FightingPoint {
    FightScene scene{"voodoria-bench-fight"};
    Runtime& runtime = scene.runtime;
    StepClockBefore* before = nullptr;
    StepClockAfter* after = nullptr;
    Transform* handle = nullptr;
    Vector3 handleStart{0.0f};
    EnemyController* enemies[5] = {};
    int frame = 0;

    FightingPoint() {
        // A loose row, as a wave stands when it reaches the player.
        for (int i = 0; i < 5; ++i) enemies[i] = &scene.SpawnEnemy({-3.0f + 1.5f * i, 0, (i % 2) * 1.2f});
        runtime.Tick(kStep);
        scene.game->gameState = GameManager::GameState::Running;
        // Killed as a blow kills: a whole-body limp death, no slow motion.
        for (int i = 0; i < 3; ++i) enemies[i]->DamageEnemy(100000, 6, false);
        handle = enemies[3]->HoldBodyPart(kLeftArm);
        if (handle) handleStart = handle->position();
        for (int i = 0; i < kSettleSteps; ++i) Frame();
        before = &runtime.system<StepClockBefore>();
        after = &runtime.system<StepClockAfter>();
    }

    // The hand drags the held arm in a slow figure of eight above the ground.
    void Frame() {
        if (handle) {
            float t = static_cast<float>(frame) * kStep;
            handle->SetPosition(handleStart + Vector3(0.8f * std::sin(t * 1.7f), 0.6f + 0.4f * std::sin(t * 3.4f), 0));
        }
        ++frame;
        runtime.Tick(kStep);
    }

    bool Valid() const {
        for (int i = 0; i < 3; ++i)
            if (!enemies[i] || !enemies[i]->IsDead() || !enemies[i]->gameObject().activeInHierarchy()) return false;
        return handle && handle->gameObject().activeInHierarchy() && enemies[4] && !enemies[4]->IsDead();
    }
};

void BM_Physics_FightingPointStep(benchmark::State& state) {
    FightingPoint point;
    if (!point.Valid()) {
        state.SkipWithError("the fighting point did not come up as three dead, one held, one alive");
        return;
    }
    double tickSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        point.Frame();
        tickSeconds += Clock::now() - start;
        state.SetIterationTime(point.after->end - point.before->start);
    }
    if (!point.Valid()) state.SkipWithError("the fighting point fell apart while measured");
    int awake = 0, dynamic = 0;
    for (const auto& e : point.enemies)
        for (Rigidbody* rb : e->gameObject().GetComponentsInChildren<Rigidbody>())
            if (!rb->isKinematic()) ++dynamic, awake += rb->IsSleeping() ? 0 : 1;
    state.counters["bodies"] = dynamic;
    state.counters["awake"] = awake;
    state.counters["tick_us"] = 1e6 * tickSeconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Physics_FightingPointStep)->UseManualTime()->Iterations(kMeasuredSteps)->Unit(benchmark::kMicrosecond);

}  // namespace
