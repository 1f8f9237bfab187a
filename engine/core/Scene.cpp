/*
 * Owns game objects and drives their components from Awake to OnDestroy. Components get a rising
 * order number, and the object, component and per-frame call lists stay sorted by it, which the
 * searches here rely on. RefreshComponent compares the state a component should have with the one
 * it has and calls Awake, OnEnable or OnDisable to match; a disabled component stays listed until
 * SweepEnabled. Destroying marks objects, and FlushDestroyed later runs their callbacks, drops
 * pointers to them and frees them. Callbacks can change these lists, so walks use Refs, copies or
 * order numbers to keep their place.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <functional>

#include "engine/core/FieldCopier.h"
#include "engine/core/Runtime.h"

namespace engine {

Scene::Scene(Runtime& runtime, std::string name, int buildIndex)
    : runtime_(&runtime), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
    // Tear down like a scene unload: disable and destroy every object, then free them.
    for (auto& go : objects_)
        if (!go->destroyPending_ && !go->transform().parent()) MarkDestroy(*go);
    FlushDestroyed();
}

GameObject& Scene::CreateGameObject(std::string name, Transform* parent) {
    objects_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name))));
    GameObject& go = *objects_.back();
    if (parent) {
        go.transform_->parent_ = parent;
        parent->children_.push_back(go.transform_);
        parent->TreeChanged();
    } else {
        RootsChanged();
    }
    RefreshComponent(*go.transform_);
    return go;
}

void Scene::Register(Component& c) {
    c.order_ = nextOrder_++;
    components_.push_back({&c, c.TypeIndex()});
    ++componentsVersion_;
}

// Keeps creation order even for a component enabled late: order 4 going into 3, 5, 9 lands between
// 3 and 5.
void Scene::InsertByOrder(std::vector<Component*>& list, Component& c) {
    auto at = std::upper_bound(list.begin(), list.end(), c.order_,
                               [](uint64_t o, const Component* e) { return o < e->order_; });
    list.insert(at, &c);
}

void Scene::List(Component& c) {
    const uint8_t calls = c.FrameCalls();
    // listed_ may still be true after a disable that no sweep has seen yet. Enabling again then
    // needs no insert, because SweepEnabled keeps components whose enabledState_ is true.
    if (c.listed_ || !calls) return;
    c.listed_ = true;
    if (calls & Component::kFixedUpdate) InsertByOrder(fixedUpdates_, c);
    if (calls & Component::kUpdate) InsertByOrder(updates_, c);
    if (calls & Component::kLateUpdate) InsertByOrder(lateUpdates_, c);
    if (!c.started_) InsertByOrder(starting_, c);
    ++enabledVersion_;
}

void Scene::Unlist(Component& c) {
    if (!c.listed_) return;
    c.listed_ = false;
    for (auto* list : {&fixedUpdates_, &updates_, &lateUpdates_, &starting_}) std::erase(*list, &c);
    ++enabledVersion_;
}

void Scene::SweepEnabled() {
    if (!enabledStale_) return;
    enabledStale_ = false;
    auto gone = [](Component* c) { return !c->enabledState_ || c->destroyPending_; };
    for (auto* list : {&fixedUpdates_, &updates_, &lateUpdates_, &starting_})
        std::erase_if(*list, [&](Component* c) {
            if (!gone(c)) return false;
            c->listed_ = false;
            return true;
        });
    ++enabledVersion_;
}

// Started components stay in starting_ during the walk and are removed here in one go, so the
// walk's index is not disturbed by each Start.
void Scene::DropStarted() {
    if (!startedSome_) return;
    startedSome_ = false;
    std::erase_if(starting_, [](Component* c) { return c->started_; });
    ++enabledVersion_;
}

// Calls `call` on the listed components created before `end`, in creation order, as a walk over
// every component would: when a call enables or removes others the walk finds its place again
// by creation order.
template <class F>
void Scene::ForEachIn(std::vector<Component*>& list, uint64_t end, F&& call) {
    size_t i = 0;
    while (i < list.size()) {
        Component* c = list[i];
        // Read before the call, which may free the component or move it to another scene and
        // renumber it.
        const uint64_t at = c->order_;
        if (at >= end) break;
        const uint64_t version = enabledVersion_;
        call(*c);
        if (enabledVersion_ == version) {
            ++i;
        } else {
            // Say the list holds orders 3, 5, 9 and the call on 5 enables 4. The next index would
            // now be 5 again; searching past order 5 gives 9. Component 4 is passed over in this
            // walk, while one of order 7 would be reached.
            auto next = std::upper_bound(list.begin(), list.end(), at,
                                         [](uint64_t order, const Component* e) { return order < e->order_; });
            i = static_cast<size_t>(next - list.begin());
        }
    }
}

void Scene::HoldActivation() { ++holdActivation_; }

// Wakes what was queued while holds were open. Holds nest, so the inner release of a pair just
// counts down.
void Scene::ReleaseActivation() {
    if (holdActivation_ > 0) --holdActivation_;
    if (!CanAwaken()) return;
    // The queue is turned into Refs and emptied before a callback runs, as Awake may destroy
    // queued objects or open a new hold that queues more.
    std::vector<Ref<GameObject>> waiting;
    for (GameObject* go : awaitingAwake_) {
        go->queuedForAwake_ = false;
        waiting.emplace_back(go);
    }
    awaitingAwake_.clear();
    for (auto& go : waiting) {
        if (!go || go->destroyPending_) continue;
        std::vector<Ref<Component>> comps;
        for (auto& c : go->components_) comps.emplace_back(c.get());
        for (auto& c : comps)
            if (c) RefreshComponent(*c);
    }
}

void Scene::RefreshComponent(Component& c) {
    if (!CanAwaken()) {
        if (c.owner_ && !c.owner_->queuedForAwake_) {
            c.owner_->queuedForAwake_ = true;
            awaitingAwake_.push_back(c.owner_);
        }
        return;
    }
    if (c.destroyPending_) return;
    Ref<Component> self(&c);
    bool active = c.owner_->activeInHierarchy();
    // Awake depends on the object being active, not on enabled_, so a disabled component still
    // wakes. The flag is set before the call so that a refresh from inside Awake does not wake it
    // twice.
    if (active && !c.awoken_) {
        c.awoken_ = true;
        c.Awake();
        // Awake may have destroyed the component or switched its object off, so liveness is
        // checked and the active state read again.
        if (!self || c.destroyPending_) return;
        active = c.owner_->activeInHierarchy();
    }
    bool want = active && c.enabled_ && c.awoken_;
    if (want && !c.enabledState_) {
        c.enabledState_ = true;
        List(c);
        c.OnEnable();
    } else if (!want && c.enabledState_) {
        c.enabledState_ = false;
        // The component stays in the call lists for now, as a walk may be standing on it; the
        // walks test enabledState_ before they call.
        enabledStale_ = true;
        c.OnDisable();
    }
    // Routines end when the object goes inactive; disabling just the component leaves them
    // running.
    if (self && !c.owner_->activeInHierarchy()) runtime_->routines().StopAll(c);
}

// An object's own components are refreshed before its children, and both copies hold Refs because
// a callback may destroy part of the tree.
void Scene::RefreshActivation(GameObject& go) {
    Ref<GameObject> keep(&go);
    std::vector<Ref<Component>> comps;
    for (auto& c : go.components_) comps.emplace_back(c.get());
    for (auto& c : comps)
        if (c) RefreshComponent(*c);
    if (!keep) return;
    std::vector<Ref<GameObject>> children;
    for (Transform* t : go.transform_->children_) children.emplace_back(&t->gameObject());
    for (auto& child : children)
        if (child) RefreshActivation(*child);
}

void Scene::CallStartIfNeeded(Component& c) {
    if (c.started_ || !c.enabledState_ || c.destroyPending_) return;
    c.started_ = true;
    startedSome_ = true;
    c.Start();
}

void Scene::RunFixedUpdate() {
    if (prototypeStore_) return;
    SweepEnabled();
    // Components created during the phase wait for the next one.
    const uint64_t end = nextOrder_;
    ForEachIn(starting_, end, [this](Component& c) { CallStartIfNeeded(c); });
    DropStarted();
    ForEachIn(fixedUpdates_, end, [](Component& c) {
        if (c.enabledState_ && !c.destroyPending_ && c.started_) c.FixedUpdate();
    });
}

void Scene::RunUpdate() {
    if (prototypeStore_) return;
    SweepEnabled();
    const uint64_t end = nextOrder_;
    ForEachIn(starting_, end, [this](Component& c) { CallStartIfNeeded(c); });
    DropStarted();
    ForEachIn(updates_, end, [](Component& c) {
        if (c.enabledState_ && !c.destroyPending_ && c.started_) c.Update();
    });
}

void Scene::RunLateUpdate() {
    if (prototypeStore_) return;
    SweepEnabled();
    // No Start pass here: a component first enabled during Update gets its first LateUpdate next
    // frame, after its Start.
    ForEachIn(lateUpdates_, nextOrder_, [](Component& c) {
        if (c.enabledState_ && !c.destroyPending_ && c.started_) c.LateUpdate();
    });
}

GameObject& Scene::Instantiate(const GameObject& original, Transform* parent) {
    // Held so that Awake runs once the copies have their fields, not on half-built objects.
    HoldActivation();
    ObjectRemap remap;
    std::vector<std::pair<Component*, Component*>> pairs;
    std::function<GameObject&(const GameObject&, Transform*)> clone =
        [&](const GameObject& src, Transform* into) -> GameObject& {
        GameObject& dst = CreateGameObject(src.name(), into);
        dst.tag_ = src.tag_;
        dst.layer_ = src.layer_;
        dst.activeSelf_ = src.activeSelf_;
        remap[&src] = &dst;
        remap[src.transform_] = dst.transform_;
        pairs.emplace_back(src.transform_, dst.transform_);
        for (auto& c : src.components_) {
            if (c.get() == src.transform_ || c->destroyPending_) continue;
            Component& copy = dst.AddComponent(c->NewSameType());
            remap[c.get()] = &copy;
            pairs.emplace_back(c.get(), &copy);
        }
        for (Transform* child : src.transform_->children_) clone(child->gameObject(), dst.transform_);
        return dst;
    };
    GameObject& root = clone(original, parent);
    FieldCopier copier;
    // A second pass, because a field may refer to an object cloned later; by now remap knows every
    // copy.
    for (auto& [from, to] : pairs) copier.Copy(*from, *to, remap);
    root.SetName(original.name() + "(Clone)");
    ReleaseActivation();
    return root;
}

GameObject& Scene::Instantiate(const GameObject& original, const Vector3& position,
                               const Quaternion& rotation, Transform* parent) {
    // The outer hold keeps the inner Instantiate from waking the clone, so its Awake already sees
    // the given position. With no other hold open the count goes 1, 2, 1 and reaches 0 at the last
    // release.
    HoldActivation();
    GameObject& go = Instantiate(original, parent);
    go.transform().SetPositionAndRotation(position, rotation);
    ReleaseActivation();
    return go;
}

void Scene::Destroy(GameObject& go, float delay) {
    if (delay > 0) {
        // The deadline is in scaled game time: a delay of 0.5 asked for at 10.0 falls due in the
        // first frame whose time reaches 10.5.
        delayedDestroy_.push_back({Ref<GameObject>(&go), runtime_->time().time() + delay});
        return;
    }
    MarkDestroy(go);
}

void Scene::Destroy(Component& c) {
    if (c.destroyPending_) return;
    if (c.owner_ && &c == c.owner_->transform_) {
        runtime_->log().Error("Destroy: a Transform cannot be removed; destroy its object instead", Log::Category::Core);
        return;
    }
    c.destroyPending_ = true;
    pendingComponentDestroy_.push_back(&c);
}

void Scene::DestroyImmediate(GameObject& go) {
    MarkDestroy(go);
    FlushDestroyed();
}

void Scene::MarkDestroy(GameObject& go) {
    if (go.destroyPending_) return;
    if (!go.transform_->parent_) RootsChanged();
    std::function<void(GameObject&)> mark = [&](GameObject& g) {
        g.destroyPending_ = true;
        for (Transform* child : g.transform_->children_) mark(child->gameObject());
    };
    mark(go);
    // Just the top is queued, since the flush walks down the children itself. A child marked
    // earlier stands before its parent in the queue and is detached before the parent is torn
    // down.
    pendingDestroy_.push_back(&go);
}

void Scene::UpdateDelayedDestroys(double now) {
    for (auto& d : delayedDestroy_)
        if (d.target && d.at <= now) MarkDestroy(*d.target);
    std::erase_if(delayedDestroy_, [&](const Delayed& d) { return !d.target || d.at <= now; });
}

void Scene::FlushDestroyed() {
    auto& routines = runtime_->routines();
    bool any = false;
    // What goes is mostly young (effects, clones): the lists, kept in creation order, are only
    // swept from the oldest of it on, and only objects that lost a component are looked at.
    uint64_t oldest = UINT64_MAX;
    std::vector<GameObject*> lostComponents;
    // OnDestroy may destroy more; keep going until nothing is pending.
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        any = true;
        // Taken out into locals, as callbacks append to the member lists; the outer loop then
        // picks those up.
        auto objects = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        auto comps = std::move(pendingComponentDestroy_);
        pendingComponentDestroy_.clear();
        for (Component* c : comps) {
            if (c->enabledState_) {
                c->enabledState_ = false;
                c->OnDisable();
            }
            if (c->awoken_) c->OnDestroy();
            routines.StopAll(*c);
            c->MarkDead();
            oldest = std::min(oldest, c->order_);
            if (c->owner_) {
                c->owner_->transform_->TreeChanged();
                lostComponents.push_back(c->owner_);
            }
        }
        for (GameObject* go : objects) {
            std::function<void(GameObject&)> tearDown = [&](GameObject& g) {
                std::vector<Component*> list;
                for (auto& c : g.components_) list.push_back(c.get());
                for (Component* c : list) {
                    c->destroyPending_ = true;
                    oldest = std::min(oldest, c->order_);
                    if (c->enabledState_) {
                        c->enabledState_ = false;
                        c->OnDisable();
                    }
                    if (c->awoken_) c->OnDestroy();
                    routines.StopAll(*c);
                }
                std::vector<Transform*> children = g.transform_->children_;
                // Children are torn down after the parent's OnDestroy but before its MarkDead, so
                // the parent is not yet marked dead while their callbacks run.
                for (Transform* child : children) tearDown(child->gameObject());
                for (Component* c : list) c->MarkDead();
                g.MarkDead();
            };
            tearDown(*go);
            if (Transform* p = go->transform_->parent_) {
                auto& s = p->children_;
                s.erase(std::remove(s.begin(), s.end(), go->transform_), s.end());
                go->transform_->parent_ = nullptr;
                p->TreeChanged();
            }
        }
    }
    if (!any) return;
    // components_ is sorted by order_, so with orders 10, 400, 401 and an oldest of 400 the entry
    // for 10 is not removed or moved. This must come before the frees below, because the
    // comparison reads through the component pointers.
    auto from = std::lower_bound(components_.begin(), components_.end(), oldest,
                                 [](const ComponentEntry& e, uint64_t order) { return e.component->order_ < order; });
    components_.erase(std::remove_if(from, components_.end(),
                                     [](const ComponentEntry& e) { return e.component->destroyPending_; }),
                      components_.end());
    ++componentsVersion_;
    // The call lists hold raw pointers, so they are swept while the components still exist. The
    // flag is set by hand because the teardown above clears enabledState_ without it.
    enabledStale_ = true;
    SweepEnabled();
    std::erase_if(awaitingAwake_, [](GameObject* g) { return g->destroyPending_; });
    for (GameObject* go : lostComponents)
        if (!go->destroyPending_)
            std::erase_if(go->components_, [](const std::unique_ptr<Component>& c) { return c->destroyPending_; });
    // An object is as old as its Transform, its first component.
    auto firstObject = std::lower_bound(objects_.begin(), objects_.end(), oldest,
                                        [](const std::unique_ptr<GameObject>& g, uint64_t order) {
                                            return g->transform_->order_ < order;
                                        });
    objects_.erase(std::remove_if(firstObject, objects_.end(),
                                  [](const std::unique_ptr<GameObject>& g) { return g->destroyPending_; }),
                   objects_.end());
}

// Returns a copy, so the list a caller loops over does not change when roots are created or marked
// meanwhile.
std::vector<GameObject*> Scene::roots() const {
    if (rootsStale_) {
        rootsStale_ = false;
        roots_.clear();
        for (auto& go : objects_)
            if (!go->transform_->parent_ && !go->destroyPending_) roots_.push_back(go.get());
    }
    return roots_;
}

GameObject* Scene::Find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        // "/UI/Panel/Title" becomes root name UI and rest Panel/Title. If that root has no such
        // active object, the next root of the same name is tried.
        if (nameOrPath.front() == '/') nameOrPath.remove_prefix(1);
        size_t slash = nameOrPath.find('/');
        std::string_view rootName = nameOrPath.substr(0, slash);
        std::string_view rest = slash == std::string_view::npos ? "" : nameOrPath.substr(slash + 1);
        for (GameObject* r : roots()) {
            if (r->name() != rootName) continue;
            if (Transform* t = r->transform().Find(rest); t && t->gameObject().activeInHierarchy())
                return &t->gameObject();
        }
        return nullptr;
    }
    for (auto& go : objects_)
        if (!go->destroyPending_ && go->name() == nameOrPath && go->activeInHierarchy()) return go.get();
    return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    for (auto& go : objects_)
        if (!go->destroyPending_ && go->tag_ == tag && go->activeInHierarchy()) return go.get();
    return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& go : objects_)
        if (!go->destroyPending_ && go->tag_ == tag && go->activeInHierarchy()) out.push_back(go.get());
    return out;
}

// Moves a whole tree, root first, to the end of the target's lists. Only the owning pointers
// change hands, so pointers to the objects stay valid. An object with a parent is left where it
// is.
void Scene::MoveRootTo(GameObject& go, Scene& target) {
    if (go.transform_->parent_ || &target == this) return;
    RootsChanged();
    target.RootsChanged();
    std::vector<GameObject*> tree;
    std::function<void(GameObject&)> collect = [&](GameObject& g) {
        tree.push_back(&g);
        for (Transform* c : g.transform_->children_) collect(c->gameObject());
    };
    collect(go);
    for (GameObject* g : tree) {
        auto it = std::find_if(objects_.begin(), objects_.end(),
                               [&](const std::unique_ptr<GameObject>& p) { return p.get() == g; });
        if (it == objects_.end()) continue;
        target.objects_.push_back(std::move(*it));
        objects_.erase(it);
        g->scene_ = &target;
        for (auto& c : g->components_) {
            std::erase_if(components_, [&](const ComponentEntry& e) { return e.component == c.get(); });
            ++componentsVersion_;
            // The order matters: List returns early while listed_ is set, and it places the
            // component by the new number that Register gives it.
            Unlist(*c);
            target.Register(*c);
            if (c->enabledState_) target.List(*c);
        }
    }
}

}  // namespace engine
