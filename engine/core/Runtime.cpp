/*
 * Builds the engine's world, runs it frame by frame and takes it apart again. Tick advances the
 * clocks, runs as many fixed steps as the gathered time allows, then one variable step in which
 * systems, scenes and routines take turns. At the end of a frame, destroyed objects are freed
 * before a requested load replaces the active scene, so that swap waits until the scenes' walks
 * are over.
 */
#include "engine/core/Runtime.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/SceneFile.h"

namespace engine {

// random_ must read the seed from options_, since the parameter has been moved from; this works
// because options_ is declared before random_.
Runtime::Runtime(RuntimeOptions options) : options_(std::move(options)), random_(options_.seed) {
    RegisterCoreTypes(types_);
    prefabs_ = std::make_unique<PrefabLibrary>(*this);
    prefabs_->SetDirectory(options_.contentDirectory / "prefabs");
    persistent_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1);
    active_ = std::make_unique<Scene>(*this, "Untitled", -1);
    if (options_.headless) time_.SetTargetFrameRate(120);
}

Runtime::~Runtime() {
    Shutdown();
    // Scenes go before the systems, because tearing them down runs OnDisable and OnDestroy, which
    // may still call on a system.
    active_.reset();
    persistent_.reset();
    prefabs_.reset();
    while (!systems_.empty()) systems_.pop_back();  // newest first
}

void Runtime::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    for (auto it = systems_.rbegin(); it != systems_.rend(); ++it) (*it)->Shutdown();
}

void Runtime::AddToFrameOrder(System& sys) {
    auto at = std::upper_bound(frameOrder_.begin(), frameOrder_.end(), sys.order(),
                               [](SystemOrder o, const System* other) { return o < other->order(); });
    frameOrder_.insert(at, &sys);
}

size_t Runtime::FrameOrderIndex(const System& sys) const {
    return static_cast<size_t>(std::find(frameOrder_.begin(), frameOrder_.end(), &sys) - frameOrder_.begin());
}

void Runtime::DontDestroyOnLoad(GameObject& go) {
    GameObject* root = &go.transform().root()->gameObject();
    if (&root->scene() == persistent_.get()) return;
    root->scene().MoveRootTo(*root, *persistent_);
}

void Runtime::LoadSceneNow(int buildIndex) {
    const SceneManager::Entry* entry = sceneManager_.Find(buildIndex);
    if (!entry) throw SceneFileError("no scene with build index " + std::to_string(buildIndex));
    // An unknown index has thrown by now, with the current scene untouched. Systems hear of the
    // unload while its objects still exist.
    ForSystems([&](System& sys) { sys.SceneUnloading(*active_); });
    active_.reset();
    active_ = std::make_unique<Scene>(*this, entry->name, buildIndex);
    if (entry->builder) {
        active_->HoldActivation();
        entry->builder(*active_);
        active_->ReleaseActivation();
    } else {
        SceneFile::LoadFile(*active_, entry->path);
    }
}

void Runtime::ApplyPendingSceneLoad() {
    auto pending = sceneManager_.pending();
    if (!pending) return;
    // Cleared first, so a load requested while the new scene wakes stays pending for the next
    // frame.
    sceneManager_.ClearPending();
    LoadSceneNow(*pending);
}

void Runtime::RunFixedSteps() {
    const float fixedDt = time_.fixedDeltaTime();
    time_.fixedAccumulator_ += time_.frameDeltaTime_;
    // With a step of 0.02, a frame of 0.05 runs two steps and carries 0.01 over. The small
    // tolerance lets a sum that rounding left just short of a step still count.
    while (time_.fixedAccumulator_ >= fixedDt - 1e-7) {
        time_.fixedAccumulator_ -= fixedDt;
        time_.inFixedStep_ = true;
        time_.deltaTime_ = fixedDt;
        time_.fixedTime_ += fixedDt;
        ++time_.fixedStepCount_;
        ForScenes([](Scene& s) { s.RunFixedUpdate(); });
        ForSystems([&](System& sys) { sys.FixedStep(fixedDt); });
        routines_.Resume(RoutineScheduler::Phase::FixedStep, time_);
        time_.inFixedStep_ = false;
    }
}

void Runtime::Tick(float dt, bool present) {
    presenting_ = present;
    dt = std::max(dt, 0.0f);
    time_.unscaledDeltaTime_ = dt;
    time_.unscaledTime_ += dt;
    time_.realtime_ += dt;
    // The cap applies to game time but not to the unscaled clocks, so after a long stall the game
    // falls behind real time instead of running a long burst of fixed steps.
    time_.frameDeltaTime_ = std::min(dt, Time::kMaximumDeltaTime) * time_.timeScale_;
    time_.time_ += time_.frameDeltaTime_;
    ++time_.frameCount_;

    RunFixedSteps();
    time_.deltaTime_ = time_.frameDeltaTime_;

    ForSystems([&](System& sys) { sys.BeforeUpdate(); });
    ForScenes([](Scene& s) { s.RunUpdate(); });
    routines_.Resume(RoutineScheduler::Phase::AfterUpdate, time_);
    routines_.RunInvokes(time_);
    ForSystems([&](System& sys) { sys.Animate(time_.deltaTime_); });
    ForScenes([](Scene& s) { s.RunLateUpdate(); });
    ForSystems([&](System& sys) { sys.Render(); });
    routines_.Resume(RoutineScheduler::Phase::EndOfFrame, time_);
    const double now = time_.time_;
    ForScenes([now](Scene& s) {
        s.UpdateDelayedDestroys(now);
        s.FlushDestroyed();
    });
    ApplyPendingSceneLoad();
    ForSystems([&](System& sys) { sys.EndOfFrame(); });
}

}  // namespace engine
