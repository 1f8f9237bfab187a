/*
 * Fires stored calls by name on the target's matching components, then the code listeners.
 */
#include "engine/core/Event.h"

#include "engine/core/GameObject.h"

namespace engine {

void PersistentCall::Fields(FieldVisitor& v) {
    VISIT(v, target);
    VISIT(v, component);
    VISIT(v, method);
    VISIT(v, argument);
}

void PersistentCall::Invoke() const {
    GameObject* go = target.get();
    if (!go || method.empty()) return;
    // A called method may change the object's components, so the matches are gathered first and
    // each Ref is tested again before its call.
    std::vector<Ref<Component>> comps;
    for (auto& c : go->components())
        if (component.empty() || c->TypeName() == component) comps.emplace_back(c.get());
    for (auto& c : comps)
        if (c) c->CallMethod(method, argument);
}

void Event::Invoke() const {
    for (const auto& call : calls) call.Invoke();
    auto copy = listeners_;  // a listener may change the list
    for (auto& l : copy) l();
}

}  // namespace engine
