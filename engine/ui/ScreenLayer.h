#pragma once
// ScreenLayer: makes an interface subtree a screen. While its object is active the screen is
// drawn above every element of every overlay canvas that is not itself in a screen, whatever
// the canvases' sorting orders or the order of siblings, so a screen that opens is never hidden
// by the menus it opened from. Among open screens the higher layer is on top, then the one
// opened last; a screen inside another stays above it. An open screen takes every press inside
// its rectangle, on a graphic or not: nothing under it (controls or the 3D world) is reached.
//
// hideWhileOpen lists objects that are neither drawn nor hit while the screen is open, for
// controls outside the screen's rectangle that must not stay usable beside it. Their active
// flags are left alone, so the game's own show and hide logic keeps working.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {

class ScreenLayer final : public Component {
    COMPONENT(ScreenLayer)
public:
    int layer = 0;
    bool takesTouches = true;
    std::vector<Ref<GameObject>> hideWhileOpen;

    // Rises each time a screen opens; the later opened of two screens of a layer is on top.
    uint64_t openedSerial() const { return openedSerial_; }

    void OnEnable() override;
    void Fields(FieldVisitor& v) override;

private:
    uint64_t openedSerial_ = 0;
};

}  // namespace engine
