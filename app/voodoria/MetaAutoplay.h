#pragma once
// What the built-in player does on the meta screens, before it plays on: it takes the rank
// ladder when offered and moves on to the next match, buys a doll skin when the coins allow,
// takes the rare-doll offer at level end, says "not now" to the rating panel, buys the skill
// list's entry when that list opens by itself, and waits while the opponent search or a
// purchase runs. It only names the button to press; the autoplayer presses it through the
// pointer.

namespace engine {
class GameObject;
class Runtime;
}  // namespace engine

class MetaAutoplay {
public:
    struct Step {
        engine::GameObject* press = nullptr;  // a shown, pressable button
        bool wait = false;                    // a meta screen is busy: press nothing else
    };

    static Step Next(engine::Runtime& runtime);
};
