#pragma once
// The primary pointer (mouse or first touch) as the game reads it each frame. Positions are in
// pixels with the origin at the bottom left. A backend feeds it once per frame.

#include "engine/math/MathTypes.h"

namespace engine {

class Input {
public:
    bool GetMouseButton(int button = 0) const { return button == 0 && held_; }
    bool GetMouseButtonDown(int button = 0) const { return button == 0 && down_; }
    bool GetMouseButtonUp(int button = 0) const { return button == 0 && up_; }
    Vector3 mousePosition() const { return {position_.x, position_.y, 0}; }
    int touchCount() const { return held_ ? 1 : 0; }

    // Feeds this frame's pointer state; down and up are derived from the previous frame.
    void SetPointer(bool held, const Vector2& position);
    // A quick tap between two frames still shows as down and then up.
    void SetPointerEvents(bool held, bool wentDown, bool wentUp, const Vector2& position);
    bool quitRequested() const { return quit_; }
    void RequestQuit() { quit_ = true; }

private:
    bool held_ = false, down_ = false, up_ = false, quit_ = false;
    Vector2 position_{0, 0};
};

}  // namespace engine
