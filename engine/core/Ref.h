#pragma once
// Ref<T>: a checked handle to a GameObject, a Transform or a component. It reads as null once
// its target is destroyed, so no field ever dangles.

#include <memory>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Component;

class RefBase {
public:
    Object* GetObject() const { return token_ && token_->alive ? ptr_ : nullptr; }
    explicit operator bool() const { return GetObject() != nullptr; }
    void Reset() {
        token_.reset();
        ptr_ = nullptr;
    }
    // Points at an object that an adapter has already checked for the handle's type.
    void SetRaw(Object* o) {
        ptr_ = o;
        token_ = o ? o->lifeToken() : nullptr;
    }

protected:
    std::shared_ptr<LifeToken> token_;
    Object* ptr_ = nullptr;
};

namespace detail {
// The object itself, or the object a component sits on; null for anything else.
Object* AdaptToGameObject(Object* o);
// o when the caster accepts it; else the first component of o's object that it accepts.
Object* AdaptToComponent(Object* o, Object* (*caster)(Object*));
}  // namespace detail

// Turns an object into the referenced type: a GameObject given for a component reference
// yields that object's component of the type (Unity-style); null when it has none.
using RefAdapter = Object* (*)(Object*);

template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Set(p); }
    Ref(T& p) { Set(&p); }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& o) {
        Set(o.get());
    }

    T* get() const { return static_cast<T*>(GetObject()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    void Set(T* p) { SetRaw(static_cast<Object*>(p)); }
    Ref& operator=(T* p) {
        Set(p);
        return *this;
    }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    // Assigns from any object through the adapter; false when the type does not fit.
    bool AssignObject(Object* o) {
        Object* adapted = Adapt(o);
        Set(static_cast<T*>(adapted));
        return o == nullptr || adapted != nullptr;
    }
    static Object* Adapt(Object* o) {
        if constexpr (std::is_same_v<T, GameObject>) {
            return detail::AdaptToGameObject(o);
        } else {
            return detail::AdaptToComponent(o, [](Object* c) -> Object* { return dynamic_cast<T*>(c); });
        }
    }
};

}  // namespace engine
