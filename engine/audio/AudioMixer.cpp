/*
 * Plays voices, each a clip with a fractional read position, using volume, pitch, mute and duck
 * settings kept per source. Mix renders them into a buffer, while Advance only moves their
 * positions by a given time; both step through Move, so looping and ending agree. Stopping marks a
 * voice finished, and Reap or a full list in Start removes it. One mutex guards all this state:
 * the public methods take it, and the private helpers expect it to be held already.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioMixer::VoiceId AudioMixer::Start(StartParams p) {
    // An empty clip must not become a voice: wrapping a loop divides by the length. The caller
    // gets 0 in place of a voice id.
    if (!p.clip || p.clip->samples() == 0) return 0;
    std::lock_guard lock(mutex_);
    // When full, a finished voice goes first, then the oldest one that does not loop, then the
    // oldest loop. New voices are appended, so the first match is the oldest.
    if (voices_.size() >= kMaxVoices) {
        auto victim = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.finished; });
        if (victim == voices_.end())
            victim = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.loop; });
        if (victim == voices_.end()) victim = voices_.begin();
        voices_.erase(victim);
    }
    Voice v;
    v.id = nextId_++;
    v.source = p.source;
    // A NaN scale also ends as 0, because max returns its first argument when the comparison
    // fails.
    v.volumeScale = std::max(0.0f, p.volumeScale);
    v.loop = p.loop;
    v.oneShot = p.oneShot;
    v.frame = p.frame;
    const double samples = static_cast<double>(p.clip->samples());
    // Positions count the clip's own samples: 0.5 seconds at 44100 Hz is 22050.
    const double start = std::isfinite(p.startSeconds) ? p.startSeconds * p.clip->frequency() : 0.0;
    v.position = std::max(0.0, start);
    if (v.position >= samples) {
        // Starting at or past the end: a loop wraps, anything else is over at once.
        v.position = v.loop ? std::fmod(v.position, samples) : 0.0;
        v.finished = !v.loop;
    }
    v.clip = std::move(p.clip);
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void AudioMixer::Stop(VoiceId voice) {
    std::lock_guard lock(mutex_);
    if (Voice* v = FindVoice(voice)) v->finished = true;
}

void AudioMixer::StopSource(SourceId source) {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
        if (v.source == source) v.finished = true;
}

void AudioMixer::PauseSource(SourceId source, bool paused) {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
        if (v.source == source) v.paused = paused;
}

void AudioMixer::SetSource(SourceId source, const SourceSettings& s) {
    std::lock_guard lock(mutex_);
    SourceSettings& dst = sources_[source];
    dst.volume = std::isfinite(s.volume) ? std::max(0.0f, s.volume) : 0.0f;
    // A pitch of 0 is allowed: the step becomes 0, so the voice stays where it is and does not
    // end. A non-finite pitch falls back to normal speed, while a non-finite volume falls back to
    // silence.
    dst.pitch = std::isfinite(s.pitch) ? std::clamp(s.pitch, 0.0f, kMaxPitch) : 1.0f;
    dst.mute = s.mute;
    dst.duck = s.duck;
}

void AudioMixer::ForgetSource(SourceId source) {
    std::lock_guard lock(mutex_);
    // Finished along with the erase, since a voice without settings would play on at full source
    // volume and normal pitch.
    for (Voice& v : voices_)
        if (v.source == source) v.finished = true;
    sources_.erase(source);
}

bool AudioMixer::IsPlaying(VoiceId voice) const {
    std::lock_guard lock(mutex_);
    const Voice* v = FindVoice(voice);
    return v && !v->finished && !v->paused;
}

bool AudioMixer::IsSourcePlaying(SourceId source) const {
    std::lock_guard lock(mutex_);
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.source == source && !v.finished && !v.paused; });
}

double AudioMixer::Position(VoiceId voice) const {
    std::lock_guard lock(mutex_);
    const Voice* v = FindVoice(voice);
    return v && !v->finished ? v->position / v->clip->frequency() : 0.0;
}

void AudioMixer::SetPosition(VoiceId voice, double seconds) {
    std::lock_guard lock(mutex_);
    if (Voice* v = FindVoice(voice); v && !v->finished) {
        const double samples = static_cast<double>(v->clip->samples());
        // Stops at the last sample, 999 for a clip of 1000, so seeking past the end does not
        // finish the voice here; the next move does that.
        v->position = std::isfinite(seconds) ? std::clamp(seconds * v->clip->frequency(), 0.0, samples - 1) : 0.0;
    }
}

size_t AudioMixer::voiceCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.finished; }));
}

void AudioMixer::SetMasterVolume(float v) {
    std::lock_guard lock(mutex_);
    master_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

float AudioMixer::masterVolume() const {
    std::lock_guard lock(mutex_);
    return master_;
}

float AudioMixer::PitchOf(SourceId source) const {
    auto it = sources_.find(source);
    return it == sources_.end() ? 1.0f : it->second.pitch;
}

float AudioMixer::GainOf(const Voice& v) const {
    auto it = sources_.find(v.source);
    if (it == sources_.end()) return master_ * v.volumeScale;
    return it->second.mute ? 0.0f : master_ * it->second.volume * v.volumeScale;
}

void AudioMixer::Move(Voice& v, double samples) {
    const double length = static_cast<double>(v.clip->samples());
    v.position += samples;
    if (v.position < length) return;
    if (v.loop) {
        // Keeps the overshoot: 998 + 5 in a loop of 1000 gives 3. The remainder also covers a step
        // longer than several rounds.
        v.position = std::fmod(v.position, length);
    } else {
        v.finished = true;
    }
}

bool AudioMixer::MixVoices(float* out, int frames, int channels, int rate, bool ducked) {
    bool sounded = false;
    for (Voice& v : voices_) {
        if (v.finished || v.paused) continue;
        auto settings = sources_.find(v.source);
        const bool isDucked = settings != sources_.end() && settings->second.duck;
        // Each call mixes one kind only, so Mix can treat ducked sources apart from the rest.
        if (isDucked != ducked) continue;
        const std::vector<float>& data = v.clip->data();
        const size_t n = data.size();
        const float gain = GainOf(v);
        // Judged by gain, not by sample values, so a muted effect does not duck the music but a
        // quiet passage in an audible one does.
        sounded = sounded || gain > 0;
        // A 22050 Hz clip on a 44100 Hz output advances 0.5 samples per frame, or 1.0 at pitch 2.
        const double step = static_cast<double>(v.clip->frequency()) / rate * PitchOf(v.source);
        for (int f = 0; f < frames && !v.finished; ++f) {
            const size_t i = static_cast<size_t>(v.position);
            const double frac = v.position - static_cast<double>(i);
            // The last sample blends into the first for a loop, which hides the seam, and into
            // silence otherwise.
            const float next = i + 1 < n ? data[i + 1] : (v.loop ? data[0] : 0.0f);
            // Linear interpolation: position 10.25 gives three quarters of sample 10 and one
            // quarter of sample 11.
            const float s = static_cast<float>(data[i] + (next - data[i]) * frac) * gain;
            for (int c = 0; c < channels; ++c) out[f * channels + c] += s;
            Move(v, step);
        }
    }
    return sounded;
}

void AudioMixer::Mix(float* out, int frames, int channels, int rate) {
    const size_t count = static_cast<size_t>(frames) * static_cast<size_t>(channels);
    std::fill(out, out + count, 0.0f);
    std::lock_guard lock(mutex_);
    // Ducked voices need their own buffer because their gain changes from frame to frame; it is
    // zeroed because MixVoices adds to it.
    duckedMix_.assign(count, 0.0f);
    const bool effects = MixVoices(out, frames, channels, rate, false);
    MixVoices(duckedMix_.data(), frames, channels, rate, true);

    // Music ducks within about 50 ms and comes back over about half a second.
    const float duckTarget = effects ? kDuckLevel : 1.0f;
    // The share of the remaining gap closed per frame. At 48000 Hz it is about 0.000417, which
    // covers some 63% of the gap in 2400 frames, or 50 ms.
    const float duckDown = 1.0f - std::exp(-1.0f / (0.05f * static_cast<float>(rate)));
    const float duckUp = 1.0f - std::exp(-1.0f / (0.5f * static_cast<float>(rate)));
    // The limiter lets go over about 150 ms, so a loud hit does not pump the sound after it.
    const float release = 1.0f - std::exp(-1.0f / (0.15f * static_cast<float>(rate)));
    for (int f = 0; f < frames; ++f) {
        duckGain_ += (duckTarget - duckGain_) * (duckTarget < duckGain_ ? duckDown : duckUp);
        float* frame = out + static_cast<size_t>(f) * channels;
        const float* music = duckedMix_.data() + static_cast<size_t>(f) * channels;
        float peak = 0;
        for (int c = 0; c < channels; ++c) {
            frame[c] += music[c] * duckGain_;
            // An infinite sample would drive limiterGain_ to 0 and then become NaN when multiplied
            // by it.
            if (!std::isfinite(frame[c])) frame[c] = 0;
            peak = std::max(peak, std::fabs(frame[c]));
        }
        limiterGain_ += (1.0f - limiterGain_) * release;
        // Drops at once, within the same frame, so the peak lands on kCeiling. The peak is taken
        // over all channels and they share one gain, which keeps their balance.
        if (peak * limiterGain_ > kCeiling) limiterGain_ = kCeiling / peak;
        for (int c = 0; c < channels; ++c) frame[c] *= limiterGain_;
    }
}

void AudioMixer::Advance(double seconds, uint64_t frame) {
    // Written as a negation so that NaN is turned away too.
    if (!(seconds > 0)) return;
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        // A voice started in frame 10 is not moved by the advance of frame 10, only from frame 11
        // on.
        if (v.finished || v.paused || v.frame >= frame) continue;
        Move(v, seconds * v.clip->frequency() * PitchOf(v.source));
    }
}

void AudioMixer::Reap() {
    std::lock_guard lock(mutex_);
    // Once erased, an id is no longer found: IsPlaying gives false, Position gives 0, and Stop
    // does nothing.
    std::erase_if(voices_, [](const Voice& v) { return v.finished; });
}

AudioMixer::Voice* AudioMixer::FindVoice(VoiceId id) {
    for (Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

const AudioMixer::Voice* AudioMixer::FindVoice(VoiceId id) const {
    for (const Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

}  // namespace engine
