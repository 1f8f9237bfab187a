#pragma once
// The size of the game's screen in pixels (the window's drawable area, or the headless size).

namespace engine {

struct Screen {
    int width = 540;
    int height = 960;
};

}  // namespace engine
