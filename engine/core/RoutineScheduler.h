#pragma once
// Runs routines and delayed calls at their points of the frame. A routine belongs to a component
// and is stopped when the component is destroyed or its object deactivated.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class Component;
class Time;

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineId Start(Component& owner, Routine routine, const Time& time);
    void Stop(RoutineId id);
    void StopAll(const Component& owner);
    bool IsRunning(RoutineId id) const;
    size_t count() const;

    // Resumes every routine waiting for this kind whose wait is over.
    void Resume(WaitKind phase, const Time& time);

    void AddInvoke(Component& owner, std::string method, double at, float repeat);
    void CancelInvoke(const Component& owner, std::string_view method);  // empty: all
    bool IsInvoking(const Component& owner, std::string_view method) const;
    void RunInvokes(const Time& time);

private:
    struct Entry {
        RoutineId id;
        Component* owner;
        Ref<Component> ownerRef;
        Routine::Handle handle;
        double deadline = 0;
        bool stopped = false;
    };
    struct InvokeEntry {
        Ref<Component> owner;
        std::string method;
        double at;
        float repeat;
        bool cancelled = false;
    };
    void Advance(Entry& e, const Time& time);  // resume once and read the next wait
    void Compact();

    std::vector<Entry> entries_;
    std::vector<InvokeEntry> invokes_;
    uint64_t nextId_ = 1;
    int resumeDepth_ = 0;
};

}  // namespace engine
