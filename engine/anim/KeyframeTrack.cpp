#include "engine/anim/KeyframeTrack.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

KeyframeTrack::KeyframeTrack(int dimensions, Interpolation mode)
    : dimensions_(std::clamp(dimensions, 1, kMaxDimensions)), mode_(mode) {}

void KeyframeTrack::AddKey(float time, const float* values) {
    if (!times_.empty() && time < times_.back())
        throw std::invalid_argument("keys out of time order");
    times_.push_back(time);
    values_.insert(values_.end(), values, values + dimensions_);
}

// Slope through the neighbours (flat at the end keys), as for an auto-smoothed curve.
float KeyframeTrack::Tangent(size_t key, int d) const {
    if (key == 0 || key + 1 >= times_.size()) return 0.0f;
    float dt = times_[key + 1] - times_[key - 1];
    if (dt <= 0.0f) return 0.0f;
    return (ValuesAt(key + 1)[d] - ValuesAt(key - 1)[d]) / dt;
}

void KeyframeTrack::Evaluate(float time, float* out) const {
    if (times_.empty()) {
        std::fill(out, out + dimensions_, 0.0f);
        return;
    }
    if (time <= times_.front()) {
        std::copy_n(ValuesAt(0), dimensions_, out);
        return;
    }
    if (time >= times_.back()) {
        std::copy_n(ValuesAt(times_.size() - 1), dimensions_, out);
        return;
    }
    // First key strictly after time; the segment is [hi - 1, hi].
    size_t hi = static_cast<size_t>(std::upper_bound(times_.begin(), times_.end(), time) - times_.begin());
    size_t lo = hi - 1;
    const float* a = ValuesAt(lo);
    const float* b = ValuesAt(hi);
    float span = times_[hi] - times_[lo];
    float u = span > 0.0f ? (time - times_[lo]) / span : 1.0f;
    for (int d = 0; d < dimensions_; ++d) {
        switch (mode_) {
            case Interpolation::Step:
                out[d] = a[d];
                break;
            case Interpolation::Linear:
                out[d] = a[d] + (b[d] - a[d]) * u;
                break;
            case Interpolation::Smooth: {
                float u2 = u * u, u3 = u2 * u;
                float h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u;
                float h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
                out[d] = h00 * a[d] + h10 * span * Tangent(lo, d) + h01 * b[d] + h11 * span * Tangent(hi, d);
                break;
            }
        }
    }
}

}  // namespace engine
