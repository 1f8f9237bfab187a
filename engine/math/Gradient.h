#pragma once
// Colour gradient over [0, 1]: colour keys and alpha keys blended linearly.

#include <vector>

#include "engine/math/Color.h"

namespace engine {

struct Gradient {
    struct ColorKey {
        Color color;
        float time = 0;
    };
    struct AlphaKey {
        float alpha = 1;
        float time = 0;
    };

    std::vector<ColorKey> colorKeys;  // sorted by time
    std::vector<AlphaKey> alphaKeys;  // sorted by time

    Color Evaluate(float time) const;
    bool operator==(const Gradient& o) const;
};

}  // namespace engine
