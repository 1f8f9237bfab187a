#pragma once
// The one place the standard coroutine header is included, so another standard library can be
// slotted in later.

#if defined(__EMSCRIPTEN__) && !__has_include(<coroutine>)
#include "engine/core/CoroutineStandIn.h"
#else
#include <coroutine>
#endif

namespace engine::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::co
