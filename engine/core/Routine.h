#pragma once
// Routines: C++20 coroutines owned by a component and resumed by the runtime at the point of
// the frame their wait names. A routine function returns Routine and co_awaits one of the waits
// below; it runs synchronously until its first wait when started.

#include <cstdint>
#include <exception>
#include <functional>

#include "engine/core/Coroutine.h"

namespace engine {

enum class WaitKind {
    None,          // finished or not waiting
    NextFrame,     // resumed after the next Update
    Seconds,       // scaled game time
    RealSeconds,   // unscaled time
    EndOfFrame,    // after rendering
    FixedStep,     // after the next physics step
    Until,         // predicate checked after every Update
};

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double duration = 0;  // seconds to wait, turned into a deadline by the scheduler
        std::function<bool()> predicate;

        Routine get_return_object() {
            return Routine(co::coroutine_handle<promise_type>::from_promise(*this));
        }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = co::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy();
            handle_ = o.handle_;
            o.handle_ = nullptr;
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    Handle handle() const { return handle_; }
    Handle Release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    void Destroy() {
        if (handle_) handle_.destroy();
        handle_ = nullptr;
    }
    Handle handle_;
};

// Identifies a started routine; 0 is "none".
struct RoutineId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const RoutineId&) const = default;
};

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    double duration = 0;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        auto& p = h.promise();
        p.wait = kind;
        p.duration = duration;
        p.predicate = std::move(predicate);
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// co_await WaitForSeconds(1.5f);
inline detail::WaitAwaiter WaitForSeconds(double s) { return {WaitKind::Seconds, s, {}}; }
inline detail::WaitAwaiter WaitForSecondsRealtime(double s) { return {WaitKind::RealSeconds, s, {}}; }
inline detail::WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0, {}}; }
inline detail::WaitAwaiter WaitForEndOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }
inline detail::WaitAwaiter WaitForFixedUpdate() { return {WaitKind::FixedStep, 0, {}}; }
inline detail::WaitAwaiter WaitUntil(std::function<bool()> p) {
    return {WaitKind::Until, 0, std::move(p)};
}
inline detail::WaitAwaiter WaitWhile(std::function<bool()> p) {
    return {WaitKind::Until, 0, [p = std::move(p)] { return !p(); }};
}

}  // namespace engine
