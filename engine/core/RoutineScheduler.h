#pragma once
// Runs routines and delayed calls at their points of the frame. A routine belongs to a component
// and is stopped when the component is destroyed or its object deactivated.

#include <cstdint>
#include <memory>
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

    enum class Phase { FixedStep, AfterUpdate, EndOfFrame };
    // Resumes every routine whose wait ends at this point of the frame.
    void Resume(Phase phase, const Time& time);

    void AddInvoke(Component& owner, std::string method, double at, float repeat);
    void CancelInvoke(const Component& owner, std::string_view method);  // empty: all
    bool IsInvoking(const Component& owner, std::string_view method) const;
    void RunInvokes(const Time& time);

private:
    struct Entry {
        RoutineId id;
        const Component* owner;
        Ref<Component> ownerRef;
        Routine::Handle handle;
        double deadline = 0;
        uint64_t suspendFrame = 0;
        uint64_t suspendFixedStep = 0;
        bool stopped = false;
        bool executing = false;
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

    bool Ready(const Entry& e, Phase phase, const Time& time) const;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<InvokeEntry> invokes_;
    uint64_t nextId_ = 1;
    int resumeDepth_ = 0;
};

}  // namespace engine
