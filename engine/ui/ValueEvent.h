#pragma once
// ValueEvent<T>: an event that carries a value (a dropdown's new index, an input field's text).
// A stored call with an argument of its own passes that argument, as Unity's static calls do;
// a stored call without one receives the event's value.

#include <functional>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

template <class T>
class ValueEvent {
public:
    std::vector<PersistentCall> calls;

    void AddListener(std::function<void(const T&)> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    void Invoke(const T& value) const {
        for (const PersistentCall& call : calls) {
            if (std::holds_alternative<std::monostate>(call.argument)) {
                PersistentCall withValue = call;
                withValue.argument = Arg(value);
                withValue.Invoke();
            } else {
                call.Invoke();
            }
        }
        // A copy: a listener may add or remove listeners.
        const auto listeners = listeners_;
        for (const auto& l : listeners) l(value);
    }
    void Fields(FieldVisitor& v) { VISIT(v, calls); }

private:
    std::vector<std::function<void(const T&)>> listeners_;
};

}  // namespace engine
