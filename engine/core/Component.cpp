/*
 * Links a component to its surroundings and runs its named and timed calls. The accessors go from
 * the owner to its scene and on to the runtime, so they need owner_ to be set. Coroutines and
 * delayed calls are handed to the runtime's routines together with this component, while
 * CallMethod looks a name up in the per-type table that ListMethods fills.
 */
#include "engine/core/Component.h"

#include <atomic>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
Scene& Component::scene() const { return owner_->scene(); }
Runtime& Component::runtime() const { return owner_->scene().runtime(); }
Time& Component::time() const { return runtime().time(); }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // The flag is already changed when the scene looks at the component; without an owner the flag
    // alone is kept.
    if (owner_) owner_->scene().RefreshComponent(*this);
}

// Unlike enabled(), this tells the state already applied, and it turns false once destruction is
// pending.
bool Component::isActiveAndEnabled() const { return enabledState_ && !destroyPending_; }

bool Component::CompareTag(std::string_view tag) const { return owner_->CompareTag(tag); }

void Component::Fields(FieldVisitor& v) { Visit(v, "enabled", enabled_); }

void Component::Methods(MethodList&) {}

RoutineId Component::StartCoroutine(Routine routine) {
    if (!owner_ || !owner_->activeInHierarchy() || destroyPending_) {
        runtime().log().Warning("routine not started: '" + owner_->name() + "' is inactive", Log::Category::Core);
        return {};
    }
    return runtime().routines().Start(*this, std::move(routine), time());
}

void Component::StopCoroutine(RoutineId id) { runtime().routines().Stop(id); }
void Component::StopAllCoroutines() { runtime().routines().StopAll(*this); }
bool Component::IsRunning(RoutineId id) const { return runtime().routines().IsRunning(id); }

void Component::Invoke(std::string_view method, float delay) {
    // The due time is absolute: at time 12 a delay of 1.5 gives 13.5. The -1 stands where
    // InvokeRepeating passes its rate.
    runtime().routines().AddInvoke(*this, std::string(method), time().time() + delay, -1.0f);
}

void Component::InvokeRepeating(std::string_view method, float delay, float rate) {
    runtime().routines().AddInvoke(*this, std::string(method), time().time() + delay, rate);
}

void Component::CancelInvoke() { runtime().routines().CancelInvoke(*this, {}); }
void Component::CancelInvoke(std::string_view method) {
    // An empty name is what the overload without arguments passes to cancel everything, so it is
    // stopped here.
    if (!method.empty()) runtime().routines().CancelInvoke(*this, method);
}
bool Component::IsInvoking(std::string_view method) const {
    return runtime().routines().IsInvoking(*this, method);
}
bool Component::IsInvoking() const { return runtime().routines().IsInvoking(*this, {}); }

size_t NewComponentTypeIndex() {
    // Atomic, so types first used on different threads still get different numbers; counting from
    // 0 keeps them usable as table indexes.
    static std::atomic<size_t> next{0};
    return next++;
}

MethodList ListMethods(Component& c) {
    MethodList list;
    c.Methods(list);
    return list;
}

bool Component::CallMethod(std::string_view method, const Arg& arg) {
    // The table is shared by all objects of the type, so the call is given this object.
    const MethodList::Fn* fn = MethodTable().Find(method);
    if (!fn) return false;
    (*fn)(*this, arg);
    return true;
}

}  // namespace engine
