/*
 * Blends between the two keys around a given time, using slopes prepared while keys are added.
 * Times, values and slopes sit in flat arrays: key k's numbers start at k * dimensions_ in both
 * values_ and tangents_, so the two must grow together. AddKey keeps the times sorted, which the
 * binary search in Evaluate depends on.
 */
#include "engine/anim/KeyframeTrack.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

KeyframeTrack::KeyframeTrack(int dimensions, Interpolation mode)
    : dimensions_(std::clamp(dimensions, 1, kMaxDimensions)), mode_(mode) {}

void KeyframeTrack::AddKey(float time, const float* values) {
    // Equal times are accepted and make a jump in the curve. The throw comes before any array is
    // touched, so a refused key leaves the track as it was.
    if (!times_.empty() && time < times_.back())
        throw std::invalid_argument("keys out of time order");
    times_.push_back(time);
    values_.insert(values_.end(), values, values + dimensions_);
    // The new key gives the one before it its second neighbour.
    tangents_.resize(values_.size(), 0.0f);
    if (times_.size() >= 3) {
        // Only the key before the new one changes: adding key 2 settles key 1, while key 2 stays
        // flat until another follows.
        const size_t key = times_.size() - 2;
        for (int d = 0; d < dimensions_; ++d) tangents_[key * dimensions_ + d] = Tangent(key, d);
    }
}

// Slope through the neighbours (flat at the end keys), as for an auto-smoothed curve.
float KeyframeTrack::Tangent(size_t key, int d) const {
    if (key == 0 || key + 1 >= times_.size()) return 0.0f;
    // Values 0 at 0 s and 6 at 2 s give the key between them a slope of 3 per second. Neighbours
    // at the same time give 0 instead of a division by zero.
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
    // The end checks above leave a time strictly inside the track, so both indices are valid. At
    // the exact time of a jump between the ends, lo is the later of the equal keys.
    size_t lo = hi - 1;
    const float* a = ValuesAt(lo);
    const float* b = ValuesAt(hi);
    const float* ta = &tangents_[lo * dimensions_];
    const float* tb = &tangents_[hi * dimensions_];
    float span = times_[hi] - times_[lo];
    float u = span > 0.0f ? (time - times_[lo]) / span : 1.0f;
    switch (mode_) {
        case Interpolation::Step:
            std::copy_n(a, dimensions_, out);
            break;
        case Interpolation::Linear:
            for (int d = 0; d < dimensions_; ++d) out[d] = a[d] + (b[d] - a[d]) * u;
            break;
        case Interpolation::Smooth: {
            // The basis is the same for every dimension: worked out once.
            const float u2 = u * u, u3 = u2 * u;
            // Cubic Hermite weights: u = 0 gives a, u = 1 gives b, and u = 0.5 gives 0.5 of each
            // value plus 0.125 and -0.125 of the slopes. Slopes are per second, hence the scaling
            // by span.
            const float h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u;
            const float h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
            const float s10 = h10 * span, s11 = h11 * span;
            for (int d = 0; d < dimensions_; ++d) out[d] = h00 * a[d] + s10 * ta[d] + h01 * b[d] + s11 * tb[d];
            break;
        }
    }
}

}  // namespace engine
