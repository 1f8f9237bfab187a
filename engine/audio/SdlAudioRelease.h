#pragma once
// SdlAudioRelease: lets go of SDL's audio after a failed open without making start-up wait. SDL's
// driver can take a tenth of a second to stop (ALSA's device watcher sleeps in 100 ms steps), so
// the driver is stopped on a thread of its own and SDL's audio is released on the owner's thread
// by Finish(). Finish (or destroy) it before SDL audio is opened again.

#include <atomic>
#include <thread>

namespace engine {

class SdlAudioRelease {
public:
    SdlAudioRelease() = default;
    ~SdlAudioRelease() { Finish(); }
    SdlAudioRelease(const SdlAudioRelease&) = delete;
    SdlAudioRelease& operator=(const SdlAudioRelease&) = delete;

    // SDL's audio is initialised and has no device open.
    void Start();
    bool pending() const { return started_; }
    bool stopped() const { return stopped_.load(std::memory_order_acquire); }
    // Waits for the driver to stop, then releases SDL's audio. Does nothing when not started.
    void Finish();

private:
    std::thread thread_;
    std::atomic<bool> stopped_{false};
    bool started_ = false;
};

}  // namespace engine
