// A fighting point as it is in play: five real Enemy rigs on the ground, three of them killed
// limp and left to settle, one held by a body part and dragged about, one alive and standing.
// The time is the physics step alone (body sync, the Bullet step, contact callbacks) in thread
// CPU time, taken around the physics world inside each frame; the whole frame is tick_us. How the
// dead come to rest (and so how many bodies still move) is chaotic: the figure is the mean over
// several layouts of the same row, each built fresh and measured in turn, so a change is not
// judged by one lucky or unlucky fall. The dead stay well inside their lifetime on the ground.

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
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
constexpr int kMeasuredSteps = 250;  // per layout
constexpr int kLayouts = 6;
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

    explicit FightingPoint(int layout) {
        // A loose row, as a wave stands when it reaches the player; other layouts shift each
        // enemy by up to a quarter of a metre.
        for (int i = 0; i < 5; ++i) {
            Vector3 at(-3.0f + 1.5f * static_cast<float>(i), 0, static_cast<float>(i % 2) * 1.2f);
            if (layout > 0) {
                float k = static_cast<float>(layout), n = static_cast<float>(i);
                at += Vector3(0.25f * std::sin(2.1f * k + 1.3f * n), 0, 0.2f * std::cos(1.7f * k + 0.9f * n));
            }
            enemies[i] = &scene.SpawnEnemy(at);
        }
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
    std::unique_ptr<FightingPoint> point;
    int layout = -1, steps = 0;
    double tickSeconds = 0;
    int awake = 0, dynamic = 0;
    auto finish = [&] {
        if (!point) return true;
        for (const auto& e : point->enemies)
            for (Rigidbody* rb : e->gameObject().GetComponentsInChildren<Rigidbody>())
                if (!rb->isKinematic()) ++dynamic, awake += rb->IsSleeping() ? 0 : 1;
        return point->Valid();
    };
    for (auto _ : state) {
        if (steps % kMeasuredSteps == 0) {
            if (!finish()) {
                state.SkipWithError("a fighting point fell apart while measured");
                return;
            }
            point.reset();
            point = std::make_unique<FightingPoint>(++layout);
            if (!point->Valid()) {
                state.SkipWithError("a fighting point did not come up as three dead, one held, one alive");
                return;
            }
        }
        ++steps;
        const auto start = Clock::now();
        point->Frame();
        tickSeconds += Clock::now() - start;
        state.SetIterationTime(point->after->end - point->before->start);
    }
    if (!finish()) state.SkipWithError("a fighting point fell apart while measured");
    // Per layout, as one point has them.
    state.counters["bodies"] = static_cast<double>(dynamic) / (layout + 1);
    state.counters["awake"] = static_cast<double>(awake) / (layout + 1);
    state.counters["tick_us"] = 1e6 * tickSeconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Physics_FightingPointStep)
    ->UseManualTime()
    ->Iterations(kLayouts * kMeasuredSteps)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
