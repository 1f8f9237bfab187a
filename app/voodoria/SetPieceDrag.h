#pragma once
// What the autoplayer does about the current point's set pieces: when the focused enemy stands
// level with an unused set piece, it drags the enemy there with the body-part hold (or first
// picks the slot that carries that power); when the enemy is still walking up to one, it waits.
// Only pointer moves come out of here; the autoplayer plays them.

#include <cstdint>
#include <vector>

#include "engine/math/MathTypes.h"

namespace engine {
class Collider;
class Runtime;
class Scene;
}
class PlayerControls;

class SetPieceDrag {
public:
    enum class Advice { None, Wait, SwitchToHold, Drag };

    // The scene's colliders as last searched: searched again only once a component came or
    // went (the search reads every component of the scene). Forget it when the scene unloads.
    struct Colliders {
        const engine::Scene* scene = nullptr;
        uint64_t version = 0;
        std::vector<engine::Collider*> list;
        void Forget() {
            scene = nullptr;
            list.clear();
        }
    };

    SetPieceDrag(engine::Runtime& runtime, Colliders& colliders) : runtime_(runtime), colliders_(colliders) {}

    // With Drag, `pixels` is the finger's way (screen pixels) from the grab that brings the
    // enemy towards the set piece; with SwitchToHold, `slot` is the power slot to tap.
    Advice Look(PlayerControls& controls, engine::Vector2& pixels, int& slot) const;

    // The finger's longest way in one drag, so it stays on the screen.
    static constexpr float kMaxPixels = 240;

private:
    const std::vector<engine::Collider*>& SceneColliders() const;

    engine::Runtime& runtime_;
    Colliders& colliders_;
};
