/*
 * Provides coroutine traits, handles and the two basic awaitables on top of compiler builtins. A
 * handle is a bare frame pointer: copies share the frame, and dropping a handle does not free it.
 * The typed handle derives from the void one and adds the step between frame and promise, while
 * the noop handle replaces the operations with empty ones.
 */
#pragma once
// The web toolchain's libc++ 13 has no <coroutine> (only <experimental/coroutine>, which is off
// under -std=c++20). Clang still looks the coroutine machinery up in std, so this supplies the
// small part the routines use, on clang's own coroutine builtins. Included only there.

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>

namespace std {

// The compiler finds a coroutine's promise here, so its return type needs a nested promise_type
// unless this is specialised.
template <class Ret, class... Args>
struct coroutine_traits {
    using promise_type = typename Ret::promise_type;
};

template <class Promise = void>
struct coroutine_handle;

// Must be complete before the general template below, which derives from it.
template <>
struct coroutine_handle<void> {
    constexpr coroutine_handle() noexcept = default;
    constexpr coroutine_handle(nullptr_t) noexcept {}
    coroutine_handle& operator=(nullptr_t) noexcept {
        ptr_ = nullptr;
        return *this;
    }
    static coroutine_handle from_address(void* p) noexcept {
        coroutine_handle h;
        h.ptr_ = p;
        return h;
    }
    constexpr void* address() const noexcept { return ptr_; }
    constexpr explicit operator bool() const noexcept { return ptr_ != nullptr; }
    // May be asked only while the coroutine is suspended; true at its final suspend point.
    bool done() const { return __builtin_coro_done(ptr_); }
    void operator()() const { resume(); }
    void resume() const { __builtin_coro_resume(ptr_); }
    void destroy() const { __builtin_coro_destroy(ptr_); }

protected:
    void* ptr_ = nullptr;
};

template <class Promise>
struct coroutine_handle : coroutine_handle<void> {
    using coroutine_handle<void>::coroutine_handle;
    // The assignments of the derived class hide the base's, so this one is declared again.
    coroutine_handle& operator=(nullptr_t) noexcept {
        ptr_ = nullptr;
        return *this;
    }
    // The address is not checked: it must belong to a coroutine whose promise is of this type.
    static coroutine_handle from_address(void* p) noexcept {
        coroutine_handle h;
        h.ptr_ = p;
        return h;
    }
    static coroutine_handle from_promise(Promise& promise) noexcept {
        coroutine_handle h;
        // The last argument picks the direction: true goes from promise to frame, false from frame
        // to promise. The alignment must be the promise's own, since the distance between the two
        // depends on it.
        h.ptr_ = __builtin_coro_promise(std::addressof(promise), alignof(Promise), true);
        return h;
    }
    Promise& promise() const { return *static_cast<Promise*>(__builtin_coro_promise(ptr_, alignof(Promise), false)); }
};

// Typed handles convert to their base, so this one operator serves them too.
inline bool operator==(coroutine_handle<> a, coroutine_handle<> b) noexcept { return a.address() == b.address(); }

struct noop_coroutine_promise {};

template <>
struct coroutine_handle<noop_coroutine_promise> : coroutine_handle<void> {
    // These hide the base's versions but are not virtual. Through a plain coroutine_handle<> the
    // base ones run on the builtin's noop frame, where resuming and destroying do nothing either.
    constexpr explicit operator bool() const noexcept { return true; }
    constexpr bool done() const noexcept { return false; }
    void operator()() const noexcept {}
    void resume() const noexcept {}
    void destroy() const noexcept {}
    noop_coroutine_promise& promise() const noexcept {
        return *static_cast<noop_coroutine_promise*>(
            __builtin_coro_promise(ptr_, alignof(noop_coroutine_promise), false));
    }

private:
    friend coroutine_handle noop_coroutine() noexcept;
    coroutine_handle() noexcept { ptr_ = __builtin_coro_noop(); }
};

using noop_coroutine_handle = coroutine_handle<noop_coroutine_promise>;
inline noop_coroutine_handle noop_coroutine() noexcept { return noop_coroutine_handle(); }

struct suspend_never {
    // Ready at once, so the coroutine runs on without suspending.
    constexpr bool await_ready() const noexcept { return true; }
    constexpr void await_suspend(coroutine_handle<>) const noexcept {}
    constexpr void await_resume() const noexcept {}
};

struct suspend_always {
    // Not ready, and await_suspend returns void, so control goes back to whoever resumed the
    // coroutine.
    constexpr bool await_ready() const noexcept { return false; }
    constexpr void await_suspend(coroutine_handle<>) const noexcept {}
    constexpr void await_resume() const noexcept {}
};

template <class Promise>
struct hash<coroutine_handle<Promise>> {
    // Hashes the address, in step with operator==.
    size_t operator()(const coroutine_handle<Promise>& h) const noexcept { return hash<void*>()(h.address()); }
};

}  // namespace std
