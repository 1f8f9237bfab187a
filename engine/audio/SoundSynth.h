#pragma once
// SoundSynth: renders a SoundDescription into an AudioClip. Deterministic: the same description
// always yields the same samples.

#include <atomic>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundDescription.h"

namespace engine {

class SoundSynth {
public:
    // Null when cancel turns true first (checked between voices).
    static std::shared_ptr<const AudioClip> Render(const std::string& name, const SoundDescription& d,
                                                   const std::atomic<bool>* cancel = nullptr);
    // The same clip, its samples made only when first read.
    static std::shared_ptr<const AudioClip> RenderLater(const std::string& name, const SoundDescription& d);
    static size_t SampleCount(const SoundDescription& d);
    // One voice mixed into out (at d's sample rate), from the voice's own delay on.
    static void RenderVoice(const SoundDescription::Voice& v, int sampleRate, std::vector<float>& out);
};

}  // namespace engine
