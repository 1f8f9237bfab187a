#pragma once
// System: an engine service owned by the runtime (physics world, animation, renderer, audio,
// preference store...). The runtime calls its hooks at fixed points of the frame.

namespace engine {

class Runtime;
class Scene;

class System {
public:
    explicit System(Runtime& runtime) : runtime_(&runtime) {}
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

private:
    Runtime* runtime_;
};

}  // namespace engine
