#pragma once
// A component the rest of the scene reaches through `T::instance`: the last one awoken. Derive
// from SceneInstance<T> instead of Component; if you override Awake or OnDestroy, call
// SceneInstance::Awake() / SceneInstance::OnDestroy() first.
//
//   class SoundManager : public engine::SceneInstance<SoundManager> {
//       COMPONENT(SoundManager)
//       ...
//   };

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

template <class T, class Base = Component>
class SceneInstance : public Base {
public:
    // A handle, so it reads as null once the object is gone.
    static inline Ref<T> instance;

    void Awake() override { instance = static_cast<T*>(this); }
    // Only the current one clears it: a newer instance may already have taken over.
    void OnDestroy() override {
        if (instance.get() == static_cast<T*>(this)) instance = nullptr;
    }
};

}  // namespace engine
