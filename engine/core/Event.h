#pragma once
// Persistent calls (target object + method name + argument) as stored in scenes, for buttons,
// animation events and path triggers; and Event, a list of them plus code listeners.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Methods.h"
#include "engine/core/Reflection.h"

namespace engine {

class GameObject;

struct PersistentCall {
    Ref<GameObject> target;
    std::string component;  // optional: only this component type; empty = every component
    std::string method;
    Arg argument;

    void Fields(FieldVisitor& v);
    // Calls the method on the target's components; quietly nothing when target or method is gone.
    void Invoke() const;
};

class Event {
public:
    std::vector<PersistentCall> calls;

    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    void Invoke() const;  // persistent calls first, then listeners
    void Fields(FieldVisitor& v) { VISIT(v, calls); }

private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace engine
