/*
 * Derives the pointer's down and up edges by comparing the new held state with the stored one
 * before overwriting it.
 */
#include "engine/core/Input.h"

namespace engine {

void Input::SetPointer(bool held, const Vector2& position) {
    SetPointerEvents(held, held && !held_, !held && held_, position);
}

void Input::SetPointerEvents(bool held, bool wentDown, bool wentUp, const Vector2& position) {
    down_ = wentDown;
    up_ = wentUp;
    held_ = held;
    position_ = position;
}

}  // namespace engine
