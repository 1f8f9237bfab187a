#pragma once
// SoundDescription: the short recipe a clip is synthesised from (content/sounds/*.json), in the
// spirit of sfxr: one or more voices, each an oscillator with an envelope, pitch slide,
// vibrato, duty, noise and filters; the clip is their sum.
//
//   {"voices": [{"wave": "noise", "frequency": 90, "slide": -1.5, "decay": 0.6,
//                "lowPass": 1800}, {...}], "volume": 0.9}
//
// A single-voice sound may give the voice's keys at the top level instead of "voices".
// Unknown keys, out-of-range values and over-long sounds are rejected with a clear message.

#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class SoundDescriptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SoundDescription {
public:
    enum class Wave { Square, Saw, Sine, Noise, Triangle };

    struct Voice {
        Wave wave = Wave::Square;
        float delay = 0;        // seconds of silence before the voice starts
        float attack = 0;       // seconds, linear rise
        float sustain = 0.1f;   // seconds at full level
        float punch = 0;        // extra level at the start of the sustain, fading to 1
        float decay = 0.2f;     // seconds, fall to silence
        float frequency = 440;  // start frequency, Hz
        float slide = 0;        // octaves per second
        float minFrequency = 20;
        float jumpAt = 0;       // seconds; 0 = no jump
        float jumpFactor = 1;   // frequency multiplier applied at jumpAt
        float repeat = 0;       // seconds; restarts slide and jump (0 = never)
        float vibratoDepth = 0; // fraction of the frequency
        float vibratoSpeed = 0; // Hz
        float tremoloDepth = 0; // 0..1 of the level
        float tremoloSpeed = 0; // Hz
        float duty = 0.5f;      // square wave duty, 0..1
        float dutySweep = 0;    // per second
        float noise = 0;        // 0..1 white noise mixed into the wave
        float lowPass = 0;      // cutoff Hz; 0 = off
        float lowPassSlide = 0; // octaves per second
        float highPass = 0;     // cutoff Hz; 0 = off
        float volume = 0.5f;
        unsigned seed = 1;      // noise generator seed, so clips are reproducible

        float end() const { return delay + attack + sustain + decay; }
    };

    static constexpr float kMaxLength = 10.0f;
    static constexpr size_t kMaxVoices = 128;  // music loops are one voice per note

    int sampleRate = 44100;  // 44100 or 48000
    float volume = 1;        // scale of the voice sum
    std::vector<Voice> voices;

    float length() const;  // seconds: the end of the longest voice

    // Throws SoundDescriptionError naming the offending key.
    static SoundDescription FromJson(const nlohmann::json& j);
    static SoundDescription Parse(const std::string& text);
};

}  // namespace engine
