#pragma once
// PassBoundsCache: a body's bounds and, for a one-child compound, its child's world pose and bounds,
// worked out once per pass of the narrowphase instead of once per pair. Nothing moves during a pass,
// so the values are the ones each pair would work out itself, bit for bit. Only asked about the
// bodies themselves (not child wrappers) and only inside a pass; otherwise it answers nothing.

#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

namespace engine {

class PassBoundsCache {
public:
    struct Child {
        btTransform world;
        btVector3 min, max;
    };
    struct Bounds {
        btVector3 min, max;
    };

    void BeginPass();
    void EndPass() { inPass_ = false; }

    // Null when the wrapper is not a body as the pass sees it, or outside a pass. What they point at
    // stays put until the pass ends.
    const Child* ChildOf(const btCollisionObjectWrapper* compound) {
        Entry* e = EntryFor(compound);
        if (!e) return nullptr;
        if (e->childPass != pass_) FillChild(*e, compound);
        return &e->child;
    }
    const Bounds* BoundsOf(const btCollisionObjectWrapper* body) {
        Entry* e = EntryFor(body);
        if (!e) return nullptr;
        if (e->boundsPass != pass_) FillBounds(*e, body);
        return &e->bounds;
    }

private:
    struct Entry {
        const btCollisionObject* object = nullptr;
        uint32_t childPass = 0, boundsPass = 0;
        Child child;
        Bounds bounds;
    };

    Entry* EntryFor(const btCollisionObjectWrapper* w) {
        const btCollisionObject* object = w->getCollisionObject();
        const int index = object->getWorldArrayIndex();
        // Only the body as the near callback wraps it: its own shape at its own pose.
        if (!inPass_ || w->m_parent || index < 0 || &w->getWorldTransform() != &object->getWorldTransform() ||
            w->getCollisionShape() != object->getCollisionShape())
            return nullptr;
        if (static_cast<size_t>(index) >= entries_.size() || !entries_[index]) return NewEntry(index, object);
        Entry* e = entries_[index].get();
        if (e->object != object) Claim(*e, object);
        return e;
    }
    Entry* NewEntry(int index, const btCollisionObject* object);
    static void Claim(Entry& e, const btCollisionObject* object);
    void FillChild(Entry& e, const btCollisionObjectWrapper* compound);
    void FillBounds(Entry& e, const btCollisionObjectWrapper* body);

    std::vector<std::unique_ptr<Entry>> entries_;  // by the body's index in its world; entries stay put
    uint32_t pass_ = 0;
    bool inPass_ = false;
};

}  // namespace engine
