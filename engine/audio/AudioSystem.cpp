/*
 * Connects audio sources to the mixer and owns the output device that drives it. A null device
 * serves until Settle() makes its one attempt to get a real one, opened on the spot or collected
 * from the opener thread; wantDevice_ says that this is still to be done. Start() sends a source's
 * settings, starts the voice and tracks the source, so that Render() can resend its settings
 * later. BeforeUpdate() advances simulated devices and removes finished voices.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

AudioSystem::AudioSystem(Runtime& runtime) : System(runtime, SystemOrder::Audio) {
    wantDevice_ = !runtime.options().headless;
    device_ = std::make_unique<NullAudioDevice>();
}

AudioSystem::~AudioSystem() {
    // Joins an opener that is still running, since destroying a joinable std::thread ends the
    // program.
    Settle(true);
    device_.reset();
}

void AudioSystem::OpenDeviceInBackground() {
    // The joinable() test makes a second call harmless: assigning over a running thread would end
    // the program.
    if (!wantDevice_ || opener_.joinable()) return;
#ifdef __EMSCRIPTEN__
    Settle(true);  // no threads
#else
    opener_ = std::thread([this] {
        // Only the opener touches these until it is joined.
        std::string error;
        opened_ = SdlAudioDevice::Open(mixer_, error, SdlAudioDevice::kDefaultRate, &release_);
        openError_ = std::move(error);
        // Set last, so when Settle(false) sees it the join has next to nothing left to wait for.
        openerDone_.store(true, std::memory_order_release);
    });
#endif
}

void AudioSystem::Settle(bool wait) {
    if (!wantDevice_) return;
    if (opener_.joinable()) {
        if (!wait && !openerDone_.load(std::memory_order_acquire)) return;
        opener_.join();
        Take(std::move(opened_), openError_);
        return;
    }
    // Reached even when wait is false: with no opener started, the first BeforeUpdate() opens the
    // device on its own thread.
    std::string error;
    Take(SdlAudioDevice::Open(mixer_, error, SdlAudioDevice::kDefaultRate, &release_), error);
}

void AudioSystem::Take(std::unique_ptr<AudioDevice> device, const std::string& error) {
    // Cleared on failure too, so a failed open is not tried again and the present device stays.
    wantDevice_ = false;
    if (device) {
        runtime().log().Debug("audio: " + std::string(device->name()) + " at " + std::to_string(device->sampleRate()) +
                              " Hz", Log::Category::Audio);
        device_ = std::move(device);
    } else {
        runtime().log().Warning("audio: no sound device (" + error + "); continuing silent", Log::Category::Audio);
    }
}

AudioDevice& AudioSystem::device() {
    Settle(true);
    return *device_;
}

NullAudioDevice* AudioSystem::nullDevice() {
    Settle(true);
    return dynamic_cast<NullAudioDevice*>(device_.get());
}

void AudioSystem::UseDevice(std::unique_ptr<AudioDevice> device) {
    // Settled first, or a pending open could later replace the device given here.
    Settle(true);
    if (!device) device = std::make_unique<NullAudioDevice>();
    device_ = std::move(device);
}

void AudioSystem::Push(const AudioSource& s) {
    mixer_.SetSource(s.GetInstanceID(), {s.volume, s.pitch, s.mute, s.duckUnderEffects});
}

AudioMixer::VoiceId AudioSystem::Start(AudioSource& source, std::shared_ptr<const AudioClip> clip, float volumeScale,
                                       bool oneShot, double startSeconds) {
    if (!clip) return 0;
    Settle(true);
    const AudioMixer::SourceId id = source.GetInstanceID();
    // Must come before mixer_.Start(), so the voice is never mixed with missing or outdated
    // settings.
    Push(source);
    if (std::none_of(tracked_.begin(), tracked_.end(), [&](const Tracked& t) { return t.id == id; }))
        tracked_.push_back({Ref<AudioSource>(source), id});

    AudioDevice::PlayRecord record;
    record.clip = clip->name();
    record.source = source.gameObject().name();
    record.volumeScale = volumeScale;
    // What the source asks for, without the master volume: volume 0.5 at scale 0.8 records 0.4,
    // and a muted source records 0.
    record.volume = source.mute ? 0.0f : source.volume * volumeScale;
    record.oneShot = oneShot;
    record.loop = !oneShot && source.loop;
    record.frame = runtime().time().frameCount();

    AudioMixer::StartParams p;
    p.source = id;
    p.clip = std::move(clip);
    p.volumeScale = volumeScale;
    p.loop = record.loop;
    p.oneShot = oneShot;
    p.startSeconds = startSeconds;
    p.frame = record.frame;
    const AudioMixer::VoiceId voice = mixer_.Start(std::move(p));
    if (voice) device_->Played(record);
    return voice;
}

void AudioSystem::Forget(const AudioSource& source) {
    const AudioMixer::SourceId id = source.GetInstanceID();
    mixer_.ForgetSource(id);
    std::erase_if(tracked_, [&](const Tracked& t) { return t.id == id; });
}

void AudioSystem::BeforeUpdate() {
    Settle(false);
    // The opener may itself call release_.Start(), so release_ is left alone until that thread is
    // joined. Waiting for stopped() keeps Finish() from holding up the frame.
    if (!opener_.joinable() && release_.pending() && release_.stopped()) release_.Finish();
    const Time& time = runtime().time();
    // Unscaled time, so the game's time scale does not change how fast simulated voices move.
    device_->Advance(mixer_, time.unscaledDeltaTime(), time.frameCount());
    mixer_.Reap();
}

void AudioSystem::Render() {
    for (auto it = tracked_.begin(); it != tracked_.end();) {
        if (const AudioSource* s = it->source.get()) {
            Push(*s);
            ++it;
        } else {
            // The reference is empty by now, which is why the ID is stored beside it.
            mixer_.ForgetSource(it->id);  // destroyed without telling us
            it = tracked_.erase(it);
        }
    }
}

void AudioSystem::Shutdown() {
    Settle(true);
    device_ = std::make_unique<NullAudioDevice>();
    mixer_.Reap();
}

}  // namespace engine
