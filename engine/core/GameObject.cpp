/*
 * Builds scene objects, attaches components, works out activity up the parent chain and delivers
 * by-name messages. The constructor and Attach both set a component's owner and store it before
 * registering it with the scene, which then applies activation. Message delivery first gathers
 * handles, because a called method may add or destroy components or objects while the loop runs.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Scene.h"

namespace engine {

namespace detail {

Object* AdaptToGameObject(Object* o) {
    if (!o) return nullptr;
    if (auto* go = dynamic_cast<GameObject*>(o)) return go;
    if (auto* c = dynamic_cast<Component*>(o)) return &c->gameObject();
    return nullptr;
}

// The object itself is tried first, then the components of its game object in attach order, so a
// handle to one component can yield a sibling.
Object* AdaptToComponent(Object* o, Object* (*caster)(Object*)) {
    if (!o) return nullptr;
    if (Object* t = caster(o)) return t;
    GameObject* go = dynamic_cast<GameObject*>(o);
    if (!go)
        if (auto* c = dynamic_cast<Component*>(o)) go = &c->gameObject();
    if (!go) return nullptr;
    for (auto& c : go->components())
        if (!c->destroyPending_)
            if (Object* t = caster(c.get())) return t;
    return nullptr;
}

}  // namespace detail

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene) {
    SetName(std::move(name));
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->owner_ = this;
    components_.push_back(std::move(t));
    scene_->Register(*transform_);
}

GameObject::~GameObject() = default;

Runtime& GameObject::runtime() const { return scene_->runtime(); }

// Clamps to 0..31: -3 becomes 0 and 40 becomes 31.
void GameObject::SetLayer(int layer) { layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // The flag must change before the refresh, since activeInHierarchy() reads it.
    activeSelf_ = active;
    scene_->RefreshActivation(*this);
}

Component& GameObject::Attach(std::unique_ptr<Component> c) {
    // Taken before the move below, which leaves c null.
    Component& ref = *c;
    c->owner_ = this;
    components_.push_back(std::move(c));
    transform_->TreeChanged();
    scene_->Register(ref);
    scene_->RefreshComponent(ref);
    return ref;
}

Component* GameObject::GetComponent(std::string_view typeName) const {
    for (auto& c : components_)
        if (c->TypeName() == typeName && !c->destroyPending_) return c.get();
    return nullptr;
}

void GameObject::SendMessage(std::string_view method, const Arg& arg) {
    if (!activeInHierarchy()) return;
    std::vector<Ref<Component>> targets;
    for (auto& c : components_) targets.emplace_back(c.get());
    for (auto& t : targets)
        if (t && !t->destroyPending_) t->CallMethod(method, arg);
}

void GameObject::BroadcastMessage(std::string_view method, const Arg& arg) {
    std::vector<Ref<GameObject>> all;
    // Skips inactive subtrees; SendMessage checks activity again, so an object switched off by an
    // earlier receiver gets nothing.
    WalkTree(false, [&](const GameObject& go) {
        all.emplace_back(const_cast<GameObject*>(&go));
        return true;
    });
    for (auto& go : all)
        if (go) go->SendMessage(method, arg);
}

}  // namespace engine
