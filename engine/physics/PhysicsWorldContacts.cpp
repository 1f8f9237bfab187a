// PhysicsWorld: contact and trigger pairs collected after a step and delivered to the listeners.

#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionListener.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorldBullet.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using bt::FromBt;
using bt::ToBt;
using namespace physics_world;

// ---- contacts ------------------------------------------------------------------------------

Collider* PhysicsWorld::ColliderFor(const btCollisionObject* obj, int childIndex) const {
    if (!obj) return nullptr;
    if (obj->getUserIndex() == kStaticTag) return static_cast<Collider*>(obj->getUserPointer());
    if (obj->getUserIndex() != kBodyTag) return nullptr;
    auto* rb = static_cast<Rigidbody*>(obj->getUserPointer());
    const auto& list = rb->colliders_;
    if (list.empty()) return nullptr;
    // Child i of a compound stands for colliders_[i], so that list must keep the order of the
    // compound's children. An index that does not fit, such as -1, falls back to the first
    // collider.
    if (rb->compound_ && childIndex >= 0 && childIndex < static_cast<int>(list.size()))
        return list[static_cast<size_t>(childIndex)];
    return list[0];
}

// Folds the manifold points of the finished step into pairs_, one entry per pair of colliders, and
// stamps the pairs still touching with stepCounter_. DeliverEvents runs after it and reads a
// missing stamp as the end of contact.
void PhysicsWorld::CollectContacts() {
    ++stepCounter_;
    points_.clear();
    btDispatcher& dispatcher = bt_->dispatcher;
    int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int n = m->getNumContacts();
        if (n == 0) continue;
        const btCollisionObject* objA = m->getBody0();
        const btCollisionObject* objB = m->getBody1();
        const bool resting = !objA->isActive() && !objB->isActive();
        for (int k = 0; k < n; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            // A manifold may hold points whose shapes are still apart. A gap of 0.02 is skipped
            // here, while 0.005 or a negative distance, meaning penetration, counts as touching.
            if (pt.getDistance() > kContactOffset) continue;
            Collider* ca = ColliderFor(objA, pt.m_index0);
            Collider* cb = ColliderFor(objB, pt.m_index1);
            if (!ca || !cb || ca == cb) continue;
            Vector3 normal = FromBt(pt.m_normalWorldOnB);  // from B towards A
            // The smaller id goes first, so a pair finds the same entry whichever body Bullet
            // lists first. Ids 9 and 4 become 4 and 9, and the normal is negated to keep pointing
            // from b towards a.
            if (ca->GetInstanceID() > cb->GetInstanceID()) {
                std::swap(ca, cb);
                normal = -normal;
            }
            PairKey key{ca->GetInstanceID(), cb->GetInstanceID()};
            auto [it, inserted] = pairs_.try_emplace(key);
            PairState& s = it->second;
            Vector3 point = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
            // First accepted point of the pair in this step. A new entry has step 0 and the
            // counter is at least 1 by now, so it gets in here too.
            if (s.step != stepCounter_) {
                bool trigger = ca->isTrigger_ || cb->isTrigger_;
                if (!inserted && s.trigger != trigger && s.entered) {
                    // Switched between solid and trigger while touching: end the old kind.
                    PairState old = s;
                    old.entered = true;
                    pendingExits_.push_back({old});
                    // The copy keeps the old trigger flag for its exit, and clearing entered makes
                    // DeliverEvents announce the pair again as the new kind.
                    s.entered = false;
                }
                if (inserted) {
                    s.a = ca;
                    s.b = cb;
                }
                s.trigger = trigger;
                bool dynA = ca->attached_ && !ca->attached_->isKinematic_;
                bool dynB = cb->attached_ && !cb->attached_->isKinematic_;
                s.collisionEvents = dynA || dynB;
                s.step = stepCounter_;
                s.resting = resting;
                s.pointBegin = points_.size();
                s.pointCount = 0;
            }
            // A pair's points must lie side by side, since they are handed on as a start and a
            // count. With begin 0 and count 2, a third point fits while points_ holds 2; once
            // another pair has added one, it is left out, though the pair still counts as
            // touching.
            if (s.pointBegin + s.pointCount == points_.size()) {
                points_.push_back({point, normal, pt.getDistance()});
                ++s.pointCount;
            }
        }
    }
}

// Ends the pairs of one collider right away instead of waiting for a missing stamp. pendingExits_
// takes copies, so the exits outlive the map entries.
void PhysicsWorld::QueueExitsFor(Collider& c) {
    uint64_t id = c.GetInstanceID();
    std::vector<std::pair<uint64_t, PairState>> exits;  // keyed by the other side, for a fixed order
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        // A pair marked gone already had its exit queued. Without this test, removing its second
        // collider during the same delivery would report the exit twice.
        if (!it->second.gone && (it->first.a == id || it->first.b == id)) {
            // Whatever rested on this collider wakes up and falls.
            for (Collider* side : {it->second.a.get(), it->second.b.get()})
                if (side && side != &c && side->attached_ && side->attached_->body_) side->attached_->body_->activate(true);
            if (it->second.entered) exits.emplace_back(it->first.a == id ? it->first.b : it->first.a, it->second);
            if (delivering_) {
                // The events being delivered point into the map: it goes once they are done.
                it->second.gone = true;
                pairsGone_ = true;
                ++it;
            } else {
                it = pairs_.erase(it);
            }
        } else {
            ++it;
        }
    }
    std::sort(exits.begin(), exits.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (auto& e : exits) pendingExits_.push_back({e.second});
}

// A stale pair that had entered becomes an Exit, a fresh one an Enter or a Stay. Events are
// gathered and sorted before the first callback runs, because callbacks may switch colliders off
// and so change pairs_.
void PhysicsWorld::DeliverEvents() {
    events_.clear();
    endedPairs_.clear();
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        PairState& s = it->second;
        if (s.step != stepCounter_) {
            if (s.entered) {
                // endedPairs_ may still move as it grows, so the event notes an index; the next
                // loop turns it into a pointer once the list is complete.
                events_.push_back({it->first, Phase::Exit, nullptr, endedPairs_.size()});
                endedPairs_.push_back(std::move(s));
            }
            it = pairs_.erase(it);
            continue;
        }
        if (!s.entered) events_.push_back({it->first, Phase::Enter, &s, 0});
        else if (!s.resting) events_.push_back({it->first, Phase::Stay, &s, 0});
        // Set before the callbacks run, so that QueueExitsFor, called from within one, finds the
        // pair entered and queues its exit.
        s.entered = true;
        ++it;
    }
    for (Event& e : events_)
        if (!e.pair) e.pair = &endedPairs_[e.ended];
    // The map's order is the standard library's own; deliver by object ids so every platform
    // runs the callbacks in the same order.
    std::sort(events_.begin(), events_.end(), [](const Event& x, const Event& y) {
        return x.key.a != y.key.a ? x.key.a < y.key.a : x.key.b < y.key.b;
    });
    delivering_ = true;
    for (const Event& e : events_) {
        const PairState& pair = *e.pair;
        if (e.phase != Phase::Exit) {
            // A collider switched off by an earlier callback of this step is out.
            if (!pair.a || !pair.b || !pair.a->world_ || !pair.b->world_) continue;
            DeliverPair(pair, e.phase, points_.data() + pair.pointBegin, pair.pointCount);
        } else {
            // No points are passed: the range saved in the pair belongs to an earlier step, and
            // points_ has been refilled since.
            DeliverPair(pair, Phase::Exit, nullptr, 0);
        }
    }
    // Exits of colliders removed since the last step or by the callbacks above.
    while (!pendingExits_.empty()) {
        // The callbacks may queue more exits, so the list is moved out before it is walked, and
        // the loop repeats until a round adds none.
        auto exits = std::move(pendingExits_);
        pendingExits_.clear();
        for (const PendingExit& e : exits) DeliverPair(e.pair, Phase::Exit, nullptr, 0);
    }
    delivering_ = false;
    events_.clear();
    endedPairs_.clear();
    if (pairsGone_) {
        std::erase_if(pairs_, [](const auto& kv) { return kv.second.gone; });
        pairsGone_ = false;
    }
}

void PhysicsWorld::DeliverPair(const PairState& p, Phase phase, const RawPoint* points, size_t count) {
    if (!p.a || !p.b) return;  // destroyed since: nothing to report it with
    if (!p.trigger && !p.collisionEvents) return;
    DeliverSide(*p.a, *p.b, p, phase, true, points, count);
    // The first side's callbacks may have destroyed either collider, so both are checked again.
    if (p.a && p.b) DeliverSide(*p.b, *p.a, p, phase, false, points, count);
}

// Reports other to the listeners on self's object and on the object of its body. When the two are
// the same object it is taken once, so its listeners are not called twice.
void PhysicsWorld::DeliverSide(Collider& self, Collider& other, const PairState& p, Phase phase, bool selfIsA,
                               const RawPoint* points, size_t count) {
    GameObject* receivers[2] = {&self.gameObject(), nullptr};
    if (self.attached_ && &self.attached_->gameObject() != receivers[0]) receivers[1] = &self.attached_->gameObject();

    // The listeners found on the two objects, kept until a component of theirs comes or goes (most
    // colliders have none). A count of components would miss one that left as a listener came.
    Collider::Listeners& known = self.listeners_;
    const uint64_t selfVersion = receivers[0]->transform().treeVersion();
    const uint64_t bodyVersion = receivers[1] ? receivers[1]->transform().treeVersion() : 0;
    if (known.selfVersion != selfVersion || known.body.get() != receivers[1] || known.bodyVersion != bodyVersion) {
        known.selfVersion = selfVersion;
        known.body = Ref<GameObject>(receivers[1]);
        known.bodyVersion = bodyVersion;
        known.found.clear();
        for (GameObject* go : receivers)
            if (go)
                for (auto& c : go->components())
                    if (auto* l = ComponentCast<CollisionListener>(c.get())) known.found.emplace_back(Ref<Component>(c.get()), l);
    }
    if (known.found.empty()) return;
    // A copy: the callbacks may add or remove components, and so renew the kept list.
    auto& listeners = scratchListeners_;
    // The list is shared by the calls of this method, so no delivery may start inside a callback:
    // it would overwrite what the loop below is walking.
    listeners.assign(known.found.begin(), known.found.end());

    Collision& collision = scratchCollision_;
    if (!p.trigger) {
        collision.collider = &other;
        collision.gameObject = &other.gameObject();
        collision.transform = &other.transform();
        collision.rigidbody = other.attached_;
        collision.contacts.clear();
        for (size_t i = 0; i < count; ++i) {
            const RawPoint& rp = points[i];
            // The stored normal points from b to a; flipping it for b makes it point at self on
            // both sides. A box on a floor gets an upward normal, the floor a downward one.
            collision.contacts.push_back(
                {rp.point, selfIsA ? rp.normalOnB : -rp.normalOnB, rp.separation, Ref<Collider>(&self), Ref<Collider>(&other)});
        }
        // The solver has changed the body's velocity by now, so an Enter takes preStepVelocity_
        // for the speed of impact. A ball falling at 5 onto a static floor gets 0 - (-5) = 5
        // upwards, and the floor gets -5.
        auto velocityOf = [&](Collider& c) {
            Rigidbody* rb = c.attached_;
            if (!rb || !rb->body_) return Vector3(0.0f);
            return phase == Phase::Enter ? rb->preStepVelocity_ : FromBt(rb->body_->getLinearVelocity());
        };
        collision.relativeVelocity = velocityOf(other) - velocityOf(self);
    }
    Ref<Collider> otherRef(&other);
    for (size_t i = 0; i < listeners.size(); ++i) {
        auto [comp, listener] = listeners[i];
        if (!comp || !comp->isActiveAndEnabled()) continue;
        if (p.trigger) {
            // other is a plain reference, so the loop stops once a callback has destroyed that
            // collider.
            if (!otherRef) return;
            switch (phase) {
                case Phase::Enter: listener->OnTriggerEnter(other); break;
                case Phase::Stay: listener->OnTriggerStay(other); break;
                case Phase::Exit: listener->OnTriggerExit(other); break;
            }
        } else {
            switch (phase) {
                case Phase::Enter: listener->OnCollisionEnter(collision); break;
                case Phase::Stay: listener->OnCollisionStay(collision); break;
                case Phase::Exit: listener->OnCollisionExit(collision); break;
            }
        }
    }
}

}  // namespace engine
