#pragma once
// Component: behaviour attached to a GameObject. Override the lifecycle methods you need; list
// fields in Fields() and by-name methods in Methods(). Every concrete component starts its class
// body with COMPONENT(ClassName) and is registered by its folder's Register...Types().
//
//   void Methods(engine::MethodList& m) override {
//       Base::Methods(m);
//       METHOD(m, StartSlowMotion);          // by-name "StartSlowMotion"
//       m.Add("Play", &Animator::PlayState); // a by-name call whose name differs
//   }

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Methods.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Runtime;
class Scene;
class Time;

class Component : public Object {
public:
    ~Component() override;

    virtual std::string_view TypeName() const = 0;
    // A small number of the concrete type, given out on first use, so answers about the type
    // can be remembered in tables (see ComponentCast).
    virtual size_t TypeIndex() const = 0;
    // Which of Start, FixedUpdate, Update and LateUpdate the type has of its own (FrameCall
    // bits), so the frame phases walk only the components that do something in them.
    virtual uint8_t FrameCalls() const = 0;
    enum FrameCall : uint8_t { kStart = 1, kFixedUpdate = 2, kUpdate = 4, kLateUpdate = 8 };
    // A fresh, default-constructed component of the same type (Instantiate copies fields in).
    virtual std::unique_ptr<Component> NewSameType() const = 0;

    // Lifecycle (see Runtime for the frame order).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    virtual void Fields(FieldVisitor& v);
    virtual void Methods(MethodList& m);
    // Asked once the scene or prefab file holding it is loaded and wired: what in its settings
    // cannot work and only its own type can tell (a clip event no component answers). Empty if fine.
    virtual std::string LoadProblem() { return {}; }
    // The type's by-name methods, listed once per type (COMPONENT keeps the table).
    virtual const MethodList& MethodTable() = 0;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Scene& scene() const;
    Runtime& runtime() const;
    Time& time() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool CompareTag(std::string_view tag) const;

    // Routines.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();
    bool IsRunning(RoutineId id) const;

    // Delayed calls by method name, in scaled seconds.
    void Invoke(std::string_view method, float delay);
    void InvokeRepeating(std::string_view method, float delay, float rate);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking(std::string_view method) const;
    bool IsInvoking() const;

    // Calls a by-name method on this component; false if it has none of that name.
    bool CallMethod(std::string_view method, const Arg& arg = {});

private:
    friend class GameObject;
    friend class Scene;
    friend Object* detail::AdaptToComponent(Object*, Object* (*)(Object*));
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledState_ = false;  // OnEnable called and OnDisable not yet
    bool started_ = false;
    bool destroyPending_ = false;
    bool listed_ = false;   // in its scene's list of enabled components
    uint64_t order_ = 0;    // place in its scene's creation order
};

}  // namespace engine

namespace engine {
// Runs a component's Methods() into a fresh list.
MethodList ListMethods(Component& c);
size_t NewComponentTypeIndex();

// c as a T, or null. dynamic_cast walks the type tree comparing type names as strings, and type
// searches run over every component of a scene: each concrete type's answer for T (where its T
// part sits) is worked out once and remembered, per thread so no locks are needed.
// With the type's index known beforehand, a component that is not a T is not read at all.
template <class T>
T* ComponentCast(Component* c, size_t type) {
    if (!c) return nullptr;
    if constexpr (std::is_base_of_v<T, Component>) {
        return c;
    } else {
        constexpr std::ptrdiff_t kUnknown = PTRDIFF_MIN, kNo = PTRDIFF_MAX;
        thread_local std::vector<std::ptrdiff_t> offsets;
        if (type >= offsets.size()) offsets.resize(type + 1, kUnknown);
        std::ptrdiff_t& offset = offsets[type];
        if (offset == kUnknown) {
            T* t = dynamic_cast<T*>(c);
            offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : kNo;
        }
        if (offset == kNo) return nullptr;
        if constexpr (std::is_base_of_v<Component, T>)
            return static_cast<T*>(c);
        else  // an interface beside Component: the same place in every object of the type
            return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
    }
}
template <class T>
T* ComponentCast(Component* c) {
    return c ? ComponentCast<T>(c, c->TypeIndex()) : nullptr;
}
}  // namespace engine

#define COMPONENT(Class)                                                              \
public:                                                                               \
    static constexpr std::string_view kTypeName = #Class;                             \
    std::string_view TypeName() const override { return kTypeName; }                  \
    size_t TypeIndex() const override {                                               \
        static const size_t index = ::engine::NewComponentTypeIndex();                \
        return index;                                                                 \
    }                                                                                 \
    uint8_t FrameCalls() const override {                                             \
        /* a method the type does not override is still Component's own */            \
        using Inherited = void (::engine::Component::*)();                            \
        return (std::is_same_v<decltype(&Class::Start), Inherited> ? 0 : kStart) |    \
               (std::is_same_v<decltype(&Class::FixedUpdate), Inherited> ? 0 : kFixedUpdate) | \
               (std::is_same_v<decltype(&Class::Update), Inherited> ? 0 : kUpdate) |  \
               (std::is_same_v<decltype(&Class::LateUpdate), Inherited> ? 0 : kLateUpdate); \
    }                                                                                 \
    std::unique_ptr<::engine::Component> NewSameType() const override {               \
        return std::make_unique<Class>();                                             \
    }                                                                                 \
    const ::engine::MethodList& MethodTable() override {                              \
        /* a list of member pointers: the same for every object of the type */       \
        static const ::engine::MethodList table = ::engine::ListMethods(*this);       \
        return table;                                                                 \
    }                                                                                 \
                                                                                      \
private:                                                                              \
    using Self = Class;

// Lists a by-name method under its own name: METHOD(m, Jump) is METHOD(m, Jump).
#define METHOD(list, name) (list).Add(#name, &Self::name)

namespace engine {
template <class C>
void MethodList::Add(std::string_view name, Routine (C::*m)()) {
    Push(name, [m](Component& c, const Arg&) { c.StartCoroutine((static_cast<C&>(c).*m)()); });
}
}  // namespace engine
