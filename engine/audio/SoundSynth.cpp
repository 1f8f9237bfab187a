/*
 * Builds a clip's samples by adding voices into one buffer. Render makes a zeroed buffer of
 * SampleCount size, has RenderVoice add the voices to it in turn, and scales and clamps after the
 * last one, so the running sum may pass full scale while mixing. Within a voice a sample goes
 * through pitch, waveform, noise blend, low-pass, high-pass and level, in that order. Phase, noise
 * and filter memory are local to one RenderVoice call, so voices do not disturb each other.
 */
#include "engine/audio/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Small deterministic generator for the noise waves.
class Noise {
public:
    explicit Noise(unsigned seed) : state_(seed * 2654435761u + 0x9e3779b9u) {
        // The shifts and xors in Next() would leave a zero state at zero and return -1 for good,
        // so that one start value is replaced.
        if (state_ == 0) state_ = 1;
    }
    float Next() {  // uniform in [-1, 1]
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ / 4294967295.0 * 2.0 - 1.0);
    }

private:
    uint32_t state_;
};

// Level at t seconds after the voice's delay; t is cut down stage by stage. With attack 0.1,
// sustain 0.2, punch 0.5 and decay 0.4, t = 0.2 is halfway through the sustain and gives 1.25, and
// t = 0.5 is halfway through the decay and gives 0.25. A stage of length 0 fails its test, so
// nothing is divided by zero.
float Envelope(const SoundDescription::Voice& v, double t) {
    if (t < v.attack) return static_cast<float>(t / v.attack);
    t -= v.attack;
    if (t < v.sustain) {
        const double fade = v.sustain > 0 ? 1.0 - t / v.sustain : 0.0;
        return static_cast<float>(1.0 + v.punch * fade);
    }
    t -= v.sustain;
    if (t < v.decay) {
        const double x = 1.0 - t / v.decay;
        return static_cast<float>(x * x);  // quadratic fall sounds less abrupt than linear
    }
    return 0;
}

}  // namespace

void SoundSynth::RenderVoice(const SoundDescription::Voice& v, int sampleRate, std::vector<float>& out) {
    const double dt = 1.0 / sampleRate;
    const size_t first = static_cast<size_t>(std::llround(v.delay * sampleRate));
    const size_t count = static_cast<size_t>(std::llround((v.attack + v.sustain + v.decay) * sampleRate));
    // Start and length are rounded separately and may overshoot the buffer by a sample, hence the
    // limit. A voice starting beyond the end gets last below first and the loop does not run.
    const size_t last = std::min(out.size(), first + count);
    // A little under the true limit of half the rate: 19845 Hz at 44100.
    const double nyquist = sampleRate * 0.45;

    Noise noise(v.seed);
    double phase = 0;
    // Steps run from 0 to 31, so -1 makes the first noise sample draw a value.
    int noiseStep = -1;
    float held = 0;
    double low = 0, highIn = 0, highOut = 0;

    // What does not change over the voice is worked out once; exp2(0) is exactly 1, so the
    // samples are the same as working it out per sample.
    const bool slides = v.slide != 0;
    const bool lowPassSlides = v.lowPassSlide != 0;
    // One-pole smoothing factor: a 1000 Hz cutoff at 44100 gives about 0.133.
    const double fixedAlpha =
        1.0 - std::exp(-kTwoPi * std::clamp(static_cast<double>(v.lowPass), 10.0, nyquist) * dt);
    // With highPass at 0 this is infinite and highA is not a number; the highPass test in the loop
    // keeps both from being used.
    const double highRc = 1.0 / (kTwoPi * v.highPass);
    const double highA = highRc / (highRc + dt);

    for (size_t i = first; i < last; ++i) {
        const double t = (i - first) * dt;
        // Slide and jump follow local, which restarts; the other effects and the envelope follow
        // t. With repeat 0.2, t = 0.5 gives a local time of about 0.1.
        const double local = v.repeat > 0 ? std::fmod(t, static_cast<double>(v.repeat)) : t;

        double f = slides ? v.frequency * std::exp2(v.slide * local) : static_cast<double>(v.frequency);
        if (v.jumpAt > 0 && local >= v.jumpAt) f *= v.jumpFactor;
        if (v.vibratoDepth > 0) f *= 1.0 + v.vibratoDepth * std::sin(kTwoPi * v.vibratoSpeed * t);
        // std::clamp needs minFrequency to be no higher than nyquist.
        f = std::clamp(f, static_cast<double>(v.minFrequency), nyquist);

        // Adding up phase, rather than using f * t, keeps the wave continuous when the frequency
        // changes.
        phase += f * dt;
        phase -= std::floor(phase);

        float s = 0;
        switch (v.wave) {
            case SoundDescription::Wave::Square: {
                const double duty = std::clamp(v.duty + v.dutySweep * t, 0.02, 0.98);
                s = phase < duty ? 0.8f : -0.8f;
                break;
            }
            case SoundDescription::Wave::Saw: s = static_cast<float>(1.0 - 2.0 * phase); break;
            case SoundDescription::Wave::Sine: s = static_cast<float>(std::sin(kTwoPi * phase)); break;
            case SoundDescription::Wave::Triangle:
                s = static_cast<float>(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase);
                break;
            case SoundDescription::Wave::Noise: {
                // 32 held values per period, so the frequency gives noise a pitch.
                const int step = static_cast<int>(phase * 32);
                if (step != noiseStep) {
                    noiseStep = step;
                    held = noise.Next();
                }
                s = held;
                break;
            }
        }
        if (v.noise > 0) s = s * (1 - v.noise) + noise.Next() * v.noise;

        if (v.lowPass > 0) {
            double alpha = fixedAlpha;
            if (lowPassSlides) {
                const double cutoff = std::clamp(v.lowPass * std::exp2(v.lowPassSlide * t), 10.0, nyquist);
                alpha = 1.0 - std::exp(-kTwoPi * cutoff * dt);
            }
            low += alpha * (s - low);
            s = static_cast<float>(low);
        }
        if (v.highPass > 0) {
            // Needs the previous input, so highIn is replaced only afterwards.
            highOut = highA * (highOut + s - highIn);
            highIn = s;
            s = static_cast<float>(highOut);
        }
        float level = Envelope(v, t) * v.volume;
        // Swings between full level and 1 - depth, starting at full: depth 0.4 dips to 0.6.
        if (v.tremoloDepth > 0)
            level *= static_cast<float>(1.0 - v.tremoloDepth * 0.5 * (1.0 - std::cos(kTwoPi * v.tremoloSpeed * t)));
        out[i] += s * level;
    }
}

size_t SoundSynth::SampleCount(const SoundDescription& d) {
    return static_cast<size_t>(std::ceil(d.length() * d.sampleRate));
}

std::shared_ptr<const AudioClip> SoundSynth::Render(const std::string& name, const SoundDescription& d,
                                                   const std::atomic<bool>* cancel) {
    std::vector<float> samples(SampleCount(d), 0.0f);
    for (const auto& v : d.voices) {
        // A request that comes during the last voice is not seen, and the finished clip is
        // returned.
        if (cancel && cancel->load(std::memory_order_relaxed)) return nullptr;
        RenderVoice(v, d.sampleRate, samples);
    }
    for (float& s : samples) s = std::clamp(s * d.volume, -1.0f, 1.0f);
    return std::make_shared<const AudioClip>(name, d.sampleRate, std::move(samples));
}

std::shared_ptr<const AudioClip> SoundSynth::RenderLater(const std::string& name, const SoundDescription& d) {
    // The lambda holds its own copies of name and d, as it may run after the caller's are gone. It
    // passes no cancel flag, so Render's result is not null here.
    return std::make_shared<const AudioClip>(name, d.sampleRate, SampleCount(d), [name, d] {
        return Render(name, d)->data();
    });
}

}  // namespace engine
