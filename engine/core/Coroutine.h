#pragma once
// The one place the standard coroutine header is included, so another standard library can be
// slotted in later.

#include <coroutine>

namespace engine::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::co
