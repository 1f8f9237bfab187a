#pragma once
// AudioClip: mono float samples in [-1, 1] at a fixed sample rate. Immutable once built, so the
// mixing thread may read it while the main thread holds it through shared_ptr<const AudioClip>.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    AudioClip(std::string name, int frequency, std::vector<float> data);

    const std::string& name() const { return name_; }
    int frequency() const { return frequency_; }  // sample rate in Hz
    int channels() const { return 1; }
    size_t samples() const { return data_.size(); }
    float length() const;  // seconds
    const std::vector<float>& data() const { return data_; }

    std::vector<int16_t> ToInt16() const;
    float Peak() const;
    float Rms() const;

private:
    std::string name_;
    int frequency_;
    std::vector<float> data_;
};

}  // namespace engine
