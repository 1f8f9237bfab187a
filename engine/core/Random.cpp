#include "engine/core/Random.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

// The standard distributions map the engine's output differently in each standard library, so
// a seed would play a different game in the browser build; this mapping is ours and the same
// everywhere. Rejection keeps it exactly uniform.
uint64_t Random::Below(uint64_t n) {
    const uint64_t limit = UINT64_MAX - UINT64_MAX % n;  // largest multiple of n, exclusive
    uint64_t x = engine_();
    while (x >= limit) x = engine_();
    return x % n;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(Below(span)));
}

float Random::Range(float min, float max) {
    if (max <= min) return min;
    // Closed interval: draw on a fine integer grid so both ends are reachable.
    constexpr uint32_t grid = 1u << 24;
    return min + (max - min) * (static_cast<float>(Below(grid + 1u)) / static_cast<float>(grid));
}

float Random::value() { return Range(0.0f, 1.0f); }

Vector2 Random::insideUnitCircle() {
    float a = Range(0.0f, 2.0f * Mathf::PI);
    float r = std::sqrt(value());
    return {std::cos(a) * r, std::sin(a) * r};
}

Vector3 Random::onUnitSphere() {
    float z = Range(-1.0f, 1.0f);
    float a = Range(0.0f, 2.0f * Mathf::PI);
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

Vector3 Random::insideUnitSphere() { return onUnitSphere() * std::cbrt(value()); }

}  // namespace engine
