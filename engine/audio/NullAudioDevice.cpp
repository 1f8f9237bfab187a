/*
 * Passes frame time straight on to the mixer and keeps a bounded log of plays for Count() to
 * search.
 */
#include "engine/audio/NullAudioDevice.h"

#include <algorithm>

#include "engine/audio/AudioMixer.h"

namespace engine {

void NullAudioDevice::Advance(AudioMixer& mixer, double seconds, uint64_t frame) { mixer.Advance(seconds, frame); }

void NullAudioDevice::Played(const PlayRecord& record) {
    // The oldest record makes room: play 4097 pushes out play 1, while total_ still reaches 4097.
    if (plays_.size() >= kMaxRecords) plays_.pop_front();
    plays_.push_back(record);
    ++total_;
}

int NullAudioDevice::Count(std::string_view clip) const {
    return static_cast<int>(std::count_if(plays_.begin(), plays_.end(), [&](const PlayRecord& r) { return r.clip == clip; }));
}

}  // namespace engine
