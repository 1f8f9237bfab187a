#pragma once
// The one seedable generator of a run. Integers are uniform in [min, max), floats in [min, max].

#include <cstdint>
#include <random>

#include "engine/math/MathTypes.h"

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 12345) { Seed(seed); }
    void Seed(uint64_t seed) { engine_.seed(seed); }

    int Range(int min, int max);          // [min, max); min when max <= min
    float Range(float min, float max);    // [min, max]
    float value();                        // [0, 1]
    Vector2 insideUnitCircle();
    Vector3 insideUnitSphere();
    Vector3 onUnitSphere();

private:
    uint64_t Below(uint64_t n);  // uniform in [0, n), n > 0

    std::mt19937_64 engine_;
};

}  // namespace engine
