#pragma once
// AudioClip: mono float samples in [-1, 1] at a fixed sample rate. Immutable once built, so the
// mixing thread may read it while the main thread holds it through shared_ptr<const AudioClip>.
// A clip may be built with its length only and the samples made at the first read of them: a run
// without a sound device only ever needs the length.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    AudioClip(std::string name, int frequency, std::vector<float> data);
    // make must give exactly `samples` samples; it runs once, on whichever thread reads them first.
    AudioClip(std::string name, int frequency, size_t samples, std::function<std::vector<float>()> make);

    const std::string& name() const { return name_; }
    int frequency() const { return frequency_; }  // sample rate in Hz
    int channels() const { return 1; }
    size_t samples() const { return samples_; }
    float length() const;  // seconds
    const std::vector<float>& data() const;
    bool made() const;  // the samples exist (always so for a clip built from them)

    std::vector<int16_t> ToInt16() const;
    float Peak() const;
    float Rms() const;

private:
    static void Clean(std::vector<float>& data);

    std::string name_;
    int frequency_;
    size_t samples_;
    mutable std::function<std::vector<float>()> make_;  // empty once made
    mutable std::once_flag once_;
    mutable std::atomic<bool> made_{false};
    mutable std::vector<float> data_;
};

}  // namespace engine
