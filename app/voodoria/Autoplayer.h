#pragma once
// The built-in player of --autoplay. It plays only through the pointer, as a person would: it
// taps the buttons it sees (play, next, collect, restart) and attacks with the active power by
// tapping the doll's parts, grabbing and dragging one, or swiping across the doll. Everything it
// does follows frame counts, so a seeded run plays the same way every time.

#include <cstdint>
#include <deque>
#include <string_view>

#include "SetPieceDrag.h"
#include "engine/core/System.h"
#include "engine/math/MathTypes.h"

namespace engine {
class GameObject;
}
class PlayerControls;

class Autoplayer final : public engine::System {
public:
    explicit Autoplayer(engine::Runtime& runtime);

    void BeforeUpdate() override;
    void SceneUnloading(engine::Scene& scene) override;

private:
    struct Step {
        bool held;
        engine::Vector2 position;
    };

    void Plan();
    bool TapButton(std::string_view name);
    // Taps a button found under `root` (any shown one of that name), false when there is none.
    bool TapButtonUnder(engine::GameObject& root, std::string_view name);
    // When attacks stop hurting the focused enemy (an armoured one shrugs off some powers),
    // picks the next power slot of the in-level panel, as a person would.
    bool SwitchPowerIfFruitless(PlayerControls& controls);
    void Attack(PlayerControls& controls);
    // A fire hold stays on the doll while the enemy it burns lives, then lets go.
    void KeepBurning(PlayerControls& controls);
    // Brings the focused enemy to a set piece of the point when one is at hand (SetPieceDrag).
    bool UseSetPiece(PlayerControls& controls);
    void Tap(engine::Vector2 at, int pauseFrames);
    // Pointer held from `from` to `to`, then kept there; lifted at the end when release is set.
    void Drag(engine::Vector2 from, engine::Vector2 to, int frames, int holdFrames, bool release);
    void Pause(int frames);
    // The on-screen point of a doll body part (BodyPartData number), if it can be seen.
    bool DollPoint(PlayerControls& controls, int bodyPart, engine::Vector2& out) const;
    static engine::GameObject* FindShown(engine::GameObject& root, std::string_view name);

    std::deque<Step> steps_;
    SetPieceDrag::Colliders colliders_;
    bool held_ = false;
    engine::Vector2 position_{0, 0};
    int nextPart_ = 0;
    uint64_t watchedEnemy_ = 0;  // instance id of the focused enemy last attacked
    int watchedHealth_ = -1;
    int fruitlessAttacks_ = 0;
    int nextSlot_ = 1;
    uint64_t burning_ = 0;  // instance id of the enemy a fire hold is burning, 0 when none
    int burnFrames_ = 0;
    engine::Vector2 burnAt_{0, 0};
};
