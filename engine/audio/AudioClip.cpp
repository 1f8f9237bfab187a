#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

AudioClip::AudioClip(std::string name, int frequency, std::vector<float> data)
    : name_(std::move(name)), frequency_(frequency), data_(std::move(data)) {
    if (frequency_ <= 0) throw std::invalid_argument("audio clip '" + name_ + "': sample rate must be positive");
    for (float& s : data_) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
}

float AudioClip::length() const { return static_cast<float>(static_cast<double>(data_.size()) / frequency_); }

std::vector<int16_t> AudioClip::ToInt16() const {
    std::vector<int16_t> out(data_.size());
    for (size_t i = 0; i < data_.size(); ++i) out[i] = static_cast<int16_t>(std::lround(data_[i] * 32767.0f));
    return out;
}

float AudioClip::Peak() const {
    float peak = 0;
    for (float s : data_) peak = std::max(peak, std::abs(s));
    return peak;
}

float AudioClip::Rms() const {
    if (data_.empty()) return 0;
    double sum = 0;
    for (float s : data_) sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / data_.size()));
}

}  // namespace engine
