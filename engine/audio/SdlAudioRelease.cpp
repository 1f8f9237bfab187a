#include "engine/audio/SdlAudioRelease.h"

#include <SDL2/SDL.h>

#include "engine/platform/WindowLibraryAllocations.h"

namespace engine {

void SdlAudioRelease::Start() {
    Finish();
    started_ = true;
    stopped_ = false;
#ifdef __EMSCRIPTEN__
    stopped_ = true;  // no threads; the browser's audio stops at once anyway
#else
    // Only the driver stops here; SDL's subsystem counts are changed on the owner's thread, beside
    // whatever else it does with SDL meanwhile.
    thread_ = std::thread([this] {
        WindowLibraryAllocations quiet;
        SDL_AudioQuit();
        stopped_.store(true, std::memory_order_release);
    });
#endif
}

void SdlAudioRelease::Finish() {
    if (!started_) return;
    if (thread_.joinable()) thread_.join();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);  // the driver is down: this only drops the counts
    started_ = false;
}

}  // namespace engine
