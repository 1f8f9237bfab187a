#pragma once
// System: an engine service owned by the runtime (physics world, animation, renderer, audio,
// preference store...). The runtime calls its hooks at fixed points of the frame; within each
// point, systems run by their SystemOrder (lower first), then by creation. Shutdown and
// destruction go newest first.

namespace engine {

class Runtime;
class Scene;

// Where a system's hooks run among the others'. The order the frame needs: the window reads the
// platform's events before the scripted or built-in player writes the pointer, the pointer reaches
// the interface after every source wrote it, and particles advance before bones are posed.
enum class SystemOrder : int {
    PlatformEvents = 0,  // Window
    PointerSource = 10,  // ScriptedPointer, the autoplayer
    PointerRecord = 15,  // PointerRecorder: what every source wrote
    Ui = 20,             // UiSystem
    Services = 30,       // HTTP, links, haptics, preferences, content libraries
    Audio = 40,
    Physics = 50,
    Render = 60,         // also advances the particles
    Animation = 70,      // animators, followers, tweens
};

class System {
public:
    explicit System(Runtime& runtime, SystemOrder order = SystemOrder::Services)
        : runtime_(&runtime), order_(order) {}
    virtual ~System() = default;
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    virtual void FixedStep(float /*dt*/) {}    // after FixedUpdate: step, then callbacks
    virtual void BeforeUpdate() {}             // input and platform events
    virtual void Animate(float /*dt*/) {}      // after Update and its routines
    virtual void Render() {}                   // after LateUpdate
    virtual void EndOfFrame() {}               // after deferred destruction and scene loads
    virtual void SceneUnloading(Scene&) {}     // before a scene's objects are destroyed
    virtual void Shutdown() {}                 // once, when the runtime stops

    Runtime& runtime() const { return *runtime_; }
    SystemOrder order() const { return order_; }

private:
    Runtime* runtime_;
    SystemOrder order_;
};

}  // namespace engine
