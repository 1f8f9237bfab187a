/*
 * Stores a clip's samples, either handed over at construction or made by a function on the first
 * call of data(). Both ways pass through Clean, so readers get finite values within [-1, 1]. The
 * length comes from the sample count fixed at construction and never triggers the making.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

// samples_ must stay declared before data_, so that the size is read before the vector is moved
// from.
AudioClip::AudioClip(std::string name, int frequency, std::vector<float> data)
    : name_(std::move(name)), frequency_(frequency), samples_(data.size()), data_(std::move(data)) {
    if (frequency_ <= 0) throw std::invalid_argument("audio clip '" + name_ + "': sample rate must be positive");
    Clean(data_);
    // Uses up the flag, so data() never calls the empty make_.
    std::call_once(once_, [] {});
    made_ = true;
}

AudioClip::AudioClip(std::string name, int frequency, size_t samples, std::function<std::vector<float>()> make)
    : name_(std::move(name)), frequency_(frequency), samples_(samples), make_(std::move(make)) {
    if (frequency_ <= 0) throw std::invalid_argument("audio clip '" + name_ + "': sample rate must be positive");
    if (!make_) throw std::invalid_argument("audio clip '" + name_ + "': no way to make its samples");
}

void AudioClip::Clean(std::vector<float>& data) {
    for (float& s : data) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
}

const std::vector<float>& AudioClip::data() const {
    // Other threads wait here until the samples are stored. If make_ throws, the flag stays unset
    // and the next read tries again.
    std::call_once(once_, [this] {
        std::vector<float> made = make_();
        made.resize(samples_, 0.0f);  // the length told before is the length played
        Clean(made);
        data_ = std::move(made);
        make_ = nullptr;
        made_ = true;
    });
    return data_;
}

bool AudioClip::made() const { return made_; }

float AudioClip::length() const { return static_cast<float>(static_cast<double>(samples_) / frequency_); }

std::vector<int16_t> AudioClip::ToInt16() const {
    const std::vector<float>& d = data();
    std::vector<int16_t> out(d.size());
    // The scale is symmetric: 1 gives 32767 and -1 gives -32767, so the cast cannot overflow.
    for (size_t i = 0; i < d.size(); ++i) out[i] = static_cast<int16_t>(std::lround(d[i] * 32767.0f));
    return out;
}

float AudioClip::Peak() const {
    float peak = 0;
    for (float s : data()) peak = std::max(peak, std::abs(s));
    return peak;
}

float AudioClip::Rms() const {
    const std::vector<float>& d = data();
    if (d.empty()) return 0;
    double sum = 0;
    for (float s : d) sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / d.size()));
}

}  // namespace engine
