#pragma once
// Runtime: owns the scenes, time, input, the random generator, the log, the type registry, the
// prefabs and the engine systems, and runs one frame per Tick():
//
//   fixed steps (FixedUpdate, physics step and callbacks, routines waiting for the fixed step)
//   -> input -> Update -> routines waiting for the next frame or seconds, delayed calls
//   -> animation -> LateUpdate -> render -> routines waiting for the end of the frame
//   -> deferred destruction and scene loads -> end-of-frame systems (preferences saved)

#include <filesystem>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/PrefabLibrary.h"
#include "engine/core/Random.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/System.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class Scene;

struct RuntimeOptions {
    std::filesystem::path dataDirectory;   // saves and preferences
    std::filesystem::path contentDirectory = VOODORIA_CONTENT_DIR;
    bool headless = true;
    uint64_t seed = 12345;
    int physicsThreads = 0;  // threads beside the main one that solve physics islands
};

class Runtime {
public:
    static constexpr float kHeadlessFrameTime = 1.0f / 120.0f;

    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    const RuntimeOptions& options() const { return options_; }
    Time& time() { return time_; }
    Input& input() { return input_; }
    Screen& screen() { return screen_; }
    Random& random() { return random_; }
    Log& log() { return log_; }
    TypeRegistry& types() { return types_; }
    PrefabLibrary& prefabs() { return *prefabs_; }
    SceneManager& sceneManager() { return sceneManager_; }
    RoutineScheduler& routines() { return routines_; }

    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    void DontDestroyOnLoad(GameObject& root);
    // Loads a registered scene now (used at start-up; during play use sceneManager().LoadScene).
    void LoadSceneNow(int buildIndex);

    // Systems: one of each type, created on first request with T(Runtime&).
    template <class T>
    T& system() {
        auto it = systemIndex_.find(std::type_index(typeid(T)));
        if (it != systemIndex_.end()) return static_cast<T&>(*it->second);
        auto owned = std::make_unique<T>(*this);
        T& ref = *owned;
        systemIndex_.emplace(std::type_index(typeid(T)), owned.get());
        AddToFrameOrder(*owned);
        systems_.push_back(std::move(owned));
        return ref;
    }
    template <class T>
    T* findSystem() {
        auto it = systemIndex_.find(std::type_index(typeid(T)));
        return it == systemIndex_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // One frame of dt unscaled seconds (headless runs pass kHeadlessFrameTime). A frame that is
    // not presented runs every step but is not drawn (a window catching up with real time).
    void Tick(float dt = kHeadlessFrameTime, bool present = true);
    bool presenting() const { return presenting_; }
    // Stops every system (saves, closes devices). Called by the destructor too.
    void Shutdown();

private:
    void RunFixedSteps();
    void ApplyPendingSceneLoad();
    void AddToFrameOrder(System& sys);
    size_t FrameOrderIndex(const System& sys) const;
    template <class F>
    void ForSystems(F&& f) {
        for (size_t i = 0; i < frameOrder_.size(); ++i) {
            System* current = frameOrder_[i];
            const size_t before = frameOrder_.size();
            f(*current);
            // A hook may create systems: find this one again, so one placed after it runs this time too.
            if (frameOrder_.size() != before) i = FrameOrderIndex(*current);
        }
    }
    template <class F>
    void ForScenes(F&& f) {
        f(*persistent_);
        f(*active_);
    }

    RuntimeOptions options_;
    Time time_;
    Input input_;
    Screen screen_;
    Random random_;
    Log log_;
    TypeRegistry types_;
    SceneManager sceneManager_;
    RoutineScheduler routines_;
    std::vector<std::unique_ptr<System>> systems_;
    std::unordered_map<std::type_index, System*> systemIndex_;
    std::vector<System*> frameOrder_;  // by SystemOrder, then creation
    std::unique_ptr<PrefabLibrary> prefabs_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> active_;
    bool shutDown_ = false;
    bool presenting_ = true;
};

}  // namespace engine
