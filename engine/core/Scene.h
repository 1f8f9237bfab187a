#pragma once
// Scene: owns its GameObjects, runs their lifecycle and defers destruction to the end of the
// frame. The runtime holds the active scene and a persistent one for DontDestroyOnLoad.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class Runtime;

class Scene {
public:
    Scene(Runtime& runtime, std::string name, int buildIndex);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();  // destroys every object (OnDestroy on each component)

    Runtime& runtime() const { return *runtime_; }
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }

    GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
    // Deep copy of an object tree. References inside the copied tree point at the copies;
    // references outside stay. The copy is placed under parent (or at the root).
    GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject& Instantiate(const GameObject& original, const Vector3& position,
                            const Quaternion& rotation, Transform* parent = nullptr);

    // Deferred to the end of the frame (after a delay in scaled seconds when given).
    void Destroy(GameObject& go, float delay = 0);
    void Destroy(Component& c);
    void DestroyImmediate(GameObject& go);

    // The root objects in creation order; kept between calls until a root comes, goes or moves.
    std::vector<GameObject*> roots() const;
    GameObject* Find(std::string_view nameOrPath) const;  // active objects; "a/b" is a path
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const ComponentEntry& e : components_)
            if (auto* t = ComponentCast<T>(e.component, e.type);
                t && (includeInactive || e.component->gameObject().activeInHierarchy()))
                return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const ComponentEntry& e : components_)
            if (auto* t = ComponentCast<T>(e.component, e.type);
                t && (includeInactive || e.component->gameObject().activeInHierarchy()))
                out.push_back(t);
        return out;
    }
    size_t objectCount() const { return objects_.size(); }
    // Grows whenever a component joins or leaves the scene: a list found by type and kept
    // stays exactly what a new search would find while this holds.
    uint64_t componentsVersion() const { return componentsVersion_; }

    // While held, new objects and components are not awoken; used while a tree is assembled
    // (scene loading, prefab building). Releasing the last hold awakens what is active.
    void HoldActivation();
    void ReleaseActivation();
    bool activationHeld() const { return holdActivation_ > 0; }
    // A prototype scene never awakens anything and is never ticked (prefab templates live here).
    void MakePrototypeStore() { prototypeStore_ = true; }

    // Frame phases, called by the runtime.
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void FlushDestroyed();
    void UpdateDelayedDestroys(double now);

    // Moves a root object (and its tree) into another scene, keeping its state.
    void MoveRootTo(GameObject& go, Scene& target);

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    void Register(Component& c);
    void RefreshActivation(GameObject& go);  // this object and its descendants
    void RefreshComponent(Component& c);
    void MarkDestroy(GameObject& go);
    void DestroyNow(GameObject& go);
    void CallStartIfNeeded(Component& c);
    static void InsertByOrder(std::vector<Component*>& list, Component& c);
    void List(Component& c);
    void Unlist(Component& c);
    void SweepEnabled();
    void DropStarted();
    template <class F>
    void ForEachIn(std::vector<Component*>& list, uint64_t end, F&& call);
    bool CanAwaken() const { return holdActivation_ == 0 && !prototypeStore_; }
    void RootsChanged() { rootsStale_ = true; }

    Runtime* runtime_;
    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
    // Creation order, each with its type's index: a search by type reads only the components
    // of that type, not every component of the scene.
    struct ComponentEntry {
        Component* component;
        size_t type;
    };
    std::vector<ComponentEntry> components_;
    uint64_t componentsVersion_ = 0;
    // The components that have been enabled, in creation order, one list per frame phase
    // holding only the types that do something in it, so the phases skip the many that sit
    // disabled or have nothing to do. Ones switched off since stay until the next sweep.
    std::vector<Component*> fixedUpdates_, updates_, lateUpdates_;
    std::vector<Component*> starting_;  // not started yet
    uint64_t enabledVersion_ = 0;       // grows whenever one of the lists is reshaped
    bool startedSome_ = false;
    uint64_t nextOrder_ = 0;
    bool enabledStale_ = false;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<Component*> pendingComponentDestroy_;
    struct Delayed {
        Ref<GameObject> target;
        double at;
    };
    std::vector<Delayed> delayedDestroy_;
    std::vector<GameObject*> awaitingAwake_;
    mutable std::vector<GameObject*> roots_;
    mutable bool rootsStale_ = true;
    int holdActivation_ = 0;
    bool prototypeStore_ = false;
};

}  // namespace engine
