#pragma once
// A curve of keyframes with Hermite tangents, evaluated at any time (clamped to its ends).

#include <vector>

namespace engine {

struct AnimationCurve {
    struct Key {
        float time = 0;
        float value = 0;
        float inTangent = 0;
        float outTangent = 0;
        bool operator==(const Key&) const = default;
    };

    std::vector<Key> keys;  // sorted by time

    float Evaluate(float time) const;
    static AnimationCurve Constant(float t0, float t1, float value);
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    bool operator==(const AnimationCurve&) const = default;
};

}  // namespace engine
