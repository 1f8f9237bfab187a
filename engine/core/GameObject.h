/*
 * Holds a node's components and answers typed lookups on the node, its ancestors or its subtree.
 * Every way of adding a component goes through Attach, which stores and registers it. The subtree
 * lookups share WalkTree, whose visitor decides when to stop, while the parent lookup climbs the
 * Transform chain. Typed lookups pass over components whose destruction is pending, so these
 * vanish from results before they leave the list.
 */
#pragma once
// GameObject: a named node of the scene with a tag, a layer, an active flag, a Transform and
// components. The scene owns it; everything else holds Ref<GameObject>.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
public:
    ~GameObject() override;

    Transform& transform() const { return *transform_; }
    Scene& scene() const { return *scene_; }
    Runtime& runtime() const;

    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    // Components.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        // Attach may already run scene work on the component, so T is fully constructed by now;
        // ref stays valid because only the pointer moves.
        Attach(std::move(c));
        return ref;
    }
    Component& AddComponent(std::unique_ptr<Component> c) { return Attach(std::move(c)); }

    // With several matches the earliest attached one wins.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get()); t && !c->destroyPending_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get()); t && !c->destroyPending_) out.push_back(t);
        return out;
    }
    // Depth first, this object first. Inactive objects are skipped unless asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        WalkTree(includeInactive, [&](const GameObject& go) {
            found = go.GetComponent<T>();
            // Returning false ends the whole walk at the first match.
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        WalkTree(includeInactive, [&](const GameObject& go) {
            for (T* t : go.GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    // Starts at this object, then climbs to the root. Active flags are not looked at, unlike in
    // the child searches.
    template <class T>
    T* GetComponentInParent() const {
        for (Transform* t = transform_; t; t = t->parent())
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    // Needs an exact match with TypeName(), so asking for a base class name does not find a
    // derived component.
    Component* GetComponent(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the method on every component that has it; unknown names are quietly ignored.
    void SendMessage(std::string_view method, const Arg& arg = {});
    // The same on this object and every descendant.
    void BroadcastMessage(std::string_view method, const Arg& arg = {});

private:
    friend class Scene;
    friend class Component;
    friend class Transform;
    // Private, so creation is left to the friends above, and the object starts with its Transform
    // in place.
    GameObject(Scene& scene, std::string name);
    Component& Attach(std::unique_ptr<Component> c);
    // Visits a parent before its children. False means the visitor asked to stop and is passed up
    // through each level; a skipped inactive object returns true, so its siblings are still
    // visited. The visitor must not change the child lists being iterated, which is why
    // BroadcastMessage only collects here.
    template <class F>
    bool WalkTree(bool includeInactive, F&& visit) const {
        if (!includeInactive && !activeInHierarchy()) return true;
        if (!visit(*this)) return false;
        for (Transform* child : transform_->children())
            if (!child->gameObject().WalkTree(includeInactive, visit)) return false;
        return true;
    }

    Scene* scene_;
    Transform* transform_ = nullptr;  // components_[0]
    // Owns the components. Growing the vector moves the pointers but not the components, so
    // references handed out by Attach survive later additions.
    std::vector<std::unique_ptr<Component>> components_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroyPending_ = false;
    bool queuedForAwake_ = false;
};

}  // namespace engine
