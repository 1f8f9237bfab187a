#include "engine/core/Random.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

int Random::Range(int min, int max) {
    if (max <= min) return min;
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(engine_);
}

float Random::Range(float min, float max) {
    if (max <= min) return min;
    // Closed interval: draw on a fine integer grid so both ends are reachable.
    std::uniform_int_distribution<uint32_t> d(0, 1u << 24);
    return min + (max - min) * (static_cast<float>(d(engine_)) / static_cast<float>(1u << 24));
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
