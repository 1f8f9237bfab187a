#pragma once
// AudioMixer: the playing voices and the per-source settings, behind one mutex. The main thread
// starts, stops and inspects voices; the device thread only calls Mix(), which reads the
// immutable clip data and moves voice positions. Finished voices are only flagged by Mix();
// Reap() on the main thread removes them, so a clip is never released on the device thread.

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioMixer {
public:
    using VoiceId = uint64_t;    // 0 = none
    using SourceId = uint64_t;

    static constexpr size_t kMaxVoices = 64;
    static constexpr float kMaxPitch = 3.0f;

    struct SourceSettings {
        float volume = 1;
        float pitch = 1;
        bool mute = false;
        bool duck = false;  // music: drops under whatever else sounds
    };

    // The loudest a mixed sample may be: loud moments are turned down, never clipped.
    static constexpr float kCeiling = 0.9f;
    // How far music drops while other sounds play.
    static constexpr float kDuckLevel = 0.35f;
    struct StartParams {
        SourceId source = 0;
        std::shared_ptr<const AudioClip> clip;
        float volumeScale = 1;  // on top of the source's volume
        bool loop = false;
        bool oneShot = false;
        double startSeconds = 0;
        uint64_t frame = 0;     // the frame it started in (simulated advance skips it)
    };

    // Starts a voice; when every slot is taken the oldest non-looping voice makes room.
    VoiceId Start(StartParams params);
    void Stop(VoiceId voice);
    void StopSource(SourceId source);
    void PauseSource(SourceId source, bool paused);
    void SetSource(SourceId source, const SourceSettings& settings);
    void ForgetSource(SourceId source);  // stops its voices and drops its settings

    bool IsPlaying(VoiceId voice) const;          // started, not paused, not finished
    bool IsSourcePlaying(SourceId source) const;  // any voice of the source
    double Position(VoiceId voice) const;         // seconds into the clip; 0 if gone
    void SetPosition(VoiceId voice, double seconds);
    size_t voiceCount() const;

    void SetMasterVolume(float v);
    float masterVolume() const;

    // Device thread: adds every voice into out (interleaved, channels per frame) at the given
    // rate and advances them. out is overwritten. Ducked sources drop under the others, and a
    // limiter (instant attack, slow release) keeps every sample within kCeiling.
    void Mix(float* out, int frames, int channels, int rate);
    // Simulated playback: moves voices started before `frame` on by `seconds`, unheard.
    void Advance(double seconds, uint64_t frame);
    // Main thread: removes finished voices.
    void Reap();

private:
    struct Voice {
        VoiceId id = 0;
        SourceId source = 0;
        std::shared_ptr<const AudioClip> clip;
        double position = 0;  // in clip samples
        float volumeScale = 1;
        bool loop = false;
        bool oneShot = false;
        bool paused = false;
        bool finished = false;
        uint64_t frame = 0;
    };
    float PitchOf(SourceId source) const;
    float GainOf(const Voice& v) const;
    static void Move(Voice& v, double samples);
    Voice* FindVoice(VoiceId id);
    const Voice* FindVoice(VoiceId id) const;

    // Adds the voices of one kind (ducked or not) into out; true when any of them sounded.
    bool MixVoices(float* out, int frames, int channels, int rate, bool ducked);

    mutable std::mutex mutex_;
    std::vector<float> duckedMix_;  // device thread scratch
    float limiterGain_ = 1;
    float duckGain_ = 1;
    std::vector<Voice> voices_;  // start order
    std::unordered_map<SourceId, SourceSettings> sources_;
    VoiceId nextId_ = 1;
    float master_ = 1;
};

}  // namespace engine
