#pragma once
// A keyed curve of one to four numbers (a float, a vector, Euler angles or a colour), sampled
// at any time and clamped to its end keys.

#include <cstddef>
#include <vector>

namespace engine {

class KeyframeTrack {
public:
    static constexpr int kMaxDimensions = 4;
    enum class Interpolation { Linear, Smooth, Step };

    explicit KeyframeTrack(int dimensions = 1, Interpolation mode = Interpolation::Smooth);

    // Keys must come in non-decreasing time order.
    void AddKey(float time, const float* values);
    void Evaluate(float time, float* out) const;

    int dimensions() const { return dimensions_; }
    Interpolation interpolation() const { return mode_; }
    size_t keyCount() const { return times_.size(); }
    bool empty() const { return times_.empty(); }
    float startTime() const { return times_.empty() ? 0.0f : times_.front(); }
    float endTime() const { return times_.empty() ? 0.0f : times_.back(); }

private:
    const float* ValuesAt(size_t key) const { return &values_[key * dimensions_]; }
    float Tangent(size_t key, int d) const;

    int dimensions_;
    Interpolation mode_;
    std::vector<float> times_;
    std::vector<float> values_;  // dimensions_ numbers per key
    // Smooth slopes, worked out as keys come in: sampling runs every frame for every bone.
    std::vector<float> tangents_;
};

}  // namespace engine
