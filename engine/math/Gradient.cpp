/*
 * Evaluates a gradient by sampling its colour keys and alpha keys separately and joining the
 * results, so the two lists may differ in length and times. Both go through one template, which
 * needs the keys sorted by time.
 */
#include "engine/math/Gradient.h"

#include "engine/math/Mathf.h"

namespace engine {

namespace {

// Finds the first key at or after t and blends from the one before it. Times before the first key
// or after the last take that key's value. With keys at 0.2 and 0.6, t = 0.3 gives k = 0.25. Where
// two keys share a time, the earlier one decides at that exact time and the later one just after
// it.
template <class Key, class Get>
auto Sample(const std::vector<Key>& keys, float t, Get get, decltype(get(keys[0])) fallback) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().time) return get(keys.front());
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const Key& a = keys[i - 1];
            const Key& b = keys[i];
            float span = b.time - a.time;
            float k = span > 0 ? (t - a.time) / span : 1.0f;
            return get(a) + (get(b) - get(a)) * k;
        }
    }
    return get(keys.back());
}

}  // namespace

Color Gradient::Evaluate(float time) const {
    time = Mathf::Clamp01(time);
    struct Rgb {
        float r, g, b;
        Rgb operator+(const Rgb& o) const { return {r + o.r, g + o.g, b + o.b}; }
        Rgb operator-(const Rgb& o) const { return {r - o.r, g - o.g, b - o.b}; }
        Rgb operator*(float k) const { return {r * k, g * k, b * k}; }
    };
    // Rgb leaves alpha out of the blend; without colour keys the result is white, and without
    // alpha keys it is opaque.
    Rgb rgb = Sample(
        colorKeys, time, [](const ColorKey& k) { return Rgb{k.color.r, k.color.g, k.color.b}; },
        Rgb{1, 1, 1});
    float alpha = Sample(alphaKeys, time, [](const AlphaKey& k) { return k.alpha; }, 1.0f);
    return {rgb.r, rgb.g, rgb.b, alpha};
}

bool Gradient::operator==(const Gradient& o) const {
    if (colorKeys.size() != o.colorKeys.size() || alphaKeys.size() != o.alphaKeys.size())
        return false;
    for (size_t i = 0; i < colorKeys.size(); ++i)
        if (!(colorKeys[i].color == o.colorKeys[i].color) || colorKeys[i].time != o.colorKeys[i].time)
            return false;
    for (size_t i = 0; i < alphaKeys.size(); ++i)
        if (alphaKeys[i].alpha != o.alphaKeys[i].alpha || alphaKeys[i].time != o.alphaKeys[i].time)
            return false;
    return true;
}

}  // namespace engine
