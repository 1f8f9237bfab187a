#pragma once
// NullAudioDevice: no sound. Voices advance by simulated frame time, and every play is recorded
// (the most recent kMaxRecords) so tests can read what was heard.

#include <deque>

#include "engine/audio/AudioDevice.h"

namespace engine {

class NullAudioDevice : public AudioDevice {
public:
    static constexpr size_t kMaxRecords = 4096;

    std::string_view name() const override { return "null"; }
    int sampleRate() const override { return 48000; }
    void Advance(AudioMixer& mixer, double seconds, uint64_t frame) override;
    void Played(const PlayRecord& record) override;

    const std::deque<PlayRecord>& plays() const { return plays_; }
    uint64_t totalPlays() const { return total_; }
    int Count(std::string_view clip) const;  // recorded plays of a clip
    void Clear() { plays_.clear(); }

private:
    std::deque<PlayRecord> plays_;
    uint64_t total_ = 0;
};

}  // namespace engine
