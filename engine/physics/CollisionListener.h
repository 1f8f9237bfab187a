#pragma once
// Mixin for components that want contact and trigger callbacks:
//
//   class Crate : public engine::Component, public engine::CollisionListener { ... };
//
// Callbacks come after each physics step, on the main thread, to the listeners on the
// collider's object and, when the collider belongs to a rigid body on another object, on the
// body's object too. A listener that is switched off or destroyed gets no further callbacks.
// The Collision passed in is valid during the call only; copy what you keep.

namespace engine {

class Collider;
struct Collision;

class CollisionListener {
public:
    virtual ~CollisionListener() = default;
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
};

}  // namespace engine
