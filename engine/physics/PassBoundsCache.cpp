/*
 * Keeps cached values current by stamping them with the number of the pass that worked them out.
 * BeginPass raises that number, which outdates the entries at once without visiting them. No pass
 * is numbered 0, so an entry with zero stamps is filled when first asked for.
 */
#include "engine/physics/PassBoundsCache.h"

namespace engine {

void PassBoundsCache::BeginPass() {
    inPass_ = true;
    if (++pass_ == 0) {
        // Wrapped around: no entry may look current.
        for (auto& e : entries_)
            if (e) e->childPass = e->boundsPass = 0;
        pass_ = 1;
    }
}

PassBoundsCache::Entry* PassBoundsCache::NewEntry(int index, const btCollisionObject* object) {
    if (static_cast<size_t>(index) >= entries_.size()) entries_.resize(index + 1);
    entries_[index] = std::make_unique<Entry>();
    Claim(*entries_[index], object);
    return entries_[index].get();
}

// A world index can pass from one body to another; clearing the stamps stops the new one from
// reading the old one's bounds.
void PassBoundsCache::Claim(Entry& e, const btCollisionObject* object) {
    e.object = object;
    e.childPass = e.boundsPass = 0;
}

void PassBoundsCache::FillChild(Entry& e, const btCollisionObjectWrapper* compound) {
    const auto* shape = static_cast<const btCompoundShape*>(compound->getCollisionShape());
    e.child.world = compound->getWorldTransform() * shape->getChildTransform(0);
    shape->getChildShape(0)->getAabb(e.child.world, e.child.min, e.child.max);
    e.childPass = pass_;
}

void PassBoundsCache::FillBounds(Entry& e, const btCollisionObjectWrapper* body) {
    body->getCollisionShape()->getAabb(body->getWorldTransform(), e.bounds.min, e.bounds.max);
    e.boundsPass = pass_;
}

}  // namespace engine
