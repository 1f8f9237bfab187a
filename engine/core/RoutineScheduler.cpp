/*
 * Resumes suspended coroutines and makes delayed method calls at set points of the frame. Start
 * takes over a coroutine frame and runs it to its first wait; Advance records the frame, step or
 * deadline it stopped at, and later Resume passes ask Ready whether that wait is over. Stopping
 * marks an entry and destroys its frame, unless the coroutine is running at that moment. Marked
 * entries stay in the list until Compact removes them, which waits for resumeDepth_ to be back at
 * zero.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Time.h"

namespace engine {

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_)
        if (e->handle) e->handle.destroy();
}

RoutineId RoutineScheduler::Start(Component& owner, Routine routine, const Time& time) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    auto entry = std::make_unique<Entry>();
    entry->id = RoutineId{nextId_++};
    entry->owner = &owner;
    entry->ownerRef = Ref<Component>(&owner);
    entry->handle = h;
    Entry& e = *entry;
    entries_.push_back(std::move(entry));
    // Copied first, because Compact below frees the entry when the routine already ended in its
    // first run.
    RoutineId id = e.id;
    // A routine may start another while it runs. The depth keeps that inner Start from compacting
    // the list an outer Resume is walking by index.
    ++resumeDepth_;
    Advance(e, time);  // runs until its first wait, like a plain call
    --resumeDepth_;
    if (resumeDepth_ == 0) Compact();
    return id;
}

void RoutineScheduler::Advance(Entry& e, const Time& time) {
    // While this is set, Stop and StopAll leave the coroutine frame alone, since destroying a
    // running frame is undefined; the check after resume() destroys it instead.
    e.executing = true;
    e.handle.promise().wait = WaitKind::None;
    e.handle.resume();
    e.executing = false;
    if (e.handle.done() || e.stopped) {
        e.stopped = true;
        e.handle.destroy();
        e.handle = nullptr;
        return;
    }
    auto& p = e.handle.promise();
    e.suspendFrame = time.frameCount();
    e.suspendFixedStep = time.fixedStepCount();
    // Game time 10 with a wait of 0.5 gives a deadline of 10.5. Real-time waits count on the
    // unscaled clock, so a time scale of zero does not hold them up.
    if (p.wait == WaitKind::Seconds) e.deadline = time.time() + p.duration;
    if (p.wait == WaitKind::RealSeconds) e.deadline = time.unscaledTime() + p.duration;
    if (p.wait == WaitKind::None) p.wait = WaitKind::NextFrame;  // a bare co_await of something else
}

void RoutineScheduler::Stop(RoutineId id) {
    for (auto& e : entries_) {
        if (e->id != id || e->stopped) continue;
        e->stopped = true;
        if (!e->executing && e->handle) {
            e->handle.destroy();
            e->handle = nullptr;
        }
    }
}

void RoutineScheduler::StopAll(const Component& owner) {
    for (auto& e : entries_) {
        if (e->owner != &owner || e->stopped) continue;
        e->stopped = true;
        if (!e->executing && e->handle) {
            e->handle.destroy();
            e->handle = nullptr;
        }
    }
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    for (auto& e : entries_)
        if (e->id == id) return !e->stopped;
    return false;
}

size_t RoutineScheduler::count() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [](const auto& e) { return !e->stopped; }));
}

bool RoutineScheduler::Ready(const Entry& e, Phase phase, const Time& time) const {
    WaitKind w = e.handle.promise().wait;
    switch (phase) {
        case Phase::FixedStep:
            // A routine that suspends inside FixedUpdate of step 12 is not resumed after that same
            // step, as 12 > 12 fails; it goes on after step 13.
            return w == WaitKind::FixedStep && time.fixedStepCount() > e.suspendFixedStep;
        case Phase::EndOfFrame:
            return w == WaitKind::EndOfFrame;
        case Phase::AfterUpdate:
            // A wait begun in this frame lasts at least until the next, so WaitForSeconds(0) acts
            // like NextFrame.
            if (time.frameCount() <= e.suspendFrame) return false;
            switch (w) {
                case WaitKind::NextFrame: return true;
                case WaitKind::Seconds: return time.time() >= e.deadline;
                case WaitKind::RealSeconds: return time.unscaledTime() >= e.deadline;
                case WaitKind::Until: {
                    auto& pred = e.handle.promise().predicate;
                    return !pred || pred();
                }
                default: return false;
            }
    }
    return false;
}

void RoutineScheduler::Resume(Phase phase, const Time& time) {
    ++resumeDepth_;
    // Routines started during the pass land past n and wait for a later one.
    size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        Entry& e = *entries_[i];
        if (e.stopped || e.executing || !e.handle) continue;
        if (!e.ownerRef) {
            e.stopped = true;
            e.handle.destroy();
            e.handle = nullptr;
            continue;
        }
        if (Ready(e, phase, time)) Advance(e, time);
    }
    --resumeDepth_;
    if (resumeDepth_ == 0) Compact();
}

void RoutineScheduler::Compact() {
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->stopped && !e->handle; });
    std::erase_if(invokes_, [](const InvokeEntry& i) { return i.cancelled; });
}

void RoutineScheduler::AddInvoke(Component& owner, std::string method, double at, float repeat) {
    invokes_.push_back({Ref<Component>(&owner), std::move(method), at, repeat});
}

void RoutineScheduler::CancelInvoke(const Component& owner, std::string_view method) {
    for (auto& inv : invokes_)
        if (inv.owner.get() == &owner && (method.empty() || inv.method == method)) inv.cancelled = true;
}

bool RoutineScheduler::IsInvoking(const Component& owner, std::string_view method) const {
    for (auto& inv : invokes_)
        if (!inv.cancelled && inv.owner.get() == &owner && (method.empty() || inv.method == method))
            return true;
    return false;
}

void RoutineScheduler::RunInvokes(const Time& time) {
    size_t n = invokes_.size();
    for (size_t i = 0; i < n; ++i) {
        // Copy out: the call may add invokes and move the vector.
        if (invokes_[i].cancelled || invokes_[i].at > time.time()) continue;
        if (!invokes_[i].owner) {
            invokes_[i].cancelled = true;
            continue;
        }
        Ref<Component> owner = invokes_[i].owner;
        std::string method = invokes_[i].method;
        // The next time is counted from the planned one, not from now: at 2.0 with repeat 0.5, a
        // call made at 2.3 leads to 2.5, not 2.8.
        if (invokes_[i].repeat > 0)
            invokes_[i].at += invokes_[i].repeat;
        else
            invokes_[i].cancelled = true;
        owner->CallMethod(method);
    }
    if (resumeDepth_ == 0) Compact();
}

}  // namespace engine
