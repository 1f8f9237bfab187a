#pragma once
// AudioLibrary: every clip of the game by name. At creation it reads each sound description
// under <content>/sounds (a clip's name is its path there without ".json", e.g.
// "punchSounds/2"); clips are synthesised on first use and kept (headless, where nothing is
// heard, a clip's samples only when something reads them). A broken description is logged and
// skipped; the rest still load.
//
// SynthesizeInBackground() makes the clips on a worker thread, so a start-up does not wait for its
// music; Find() of a clip the worker is making waits for it, of one it has not reached makes it there.

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipRef.h"
#include "engine/audio/SoundDescription.h"
#include "engine/core/System.h"

namespace engine {

class AudioLibrary : public System {
public:
    struct LoadError {
        std::string file;
        std::string message;
    };

    explicit AudioLibrary(Runtime& runtime);
    ~AudioLibrary() override;

    // Reads every *.json below dir (recursively); returns how many descriptions loaded.
    size_t LoadDirectory(const std::filesystem::path& dir);
    // Adds or replaces a description or a ready clip under a name.
    void Add(const std::string& name, SoundDescription description);
    void Add(std::shared_ptr<const AudioClip> clip);

    std::shared_ptr<const AudioClip> Find(std::string_view name);  // null if unknown
    // Synthesises every clip now (start-up), so no first play pays for it.
    void SynthesizeAll();
    // Starts synthesising every clip not made yet on a worker thread, the longest first (music is
    // what a screen asks for first). Without threads (the browser) clips stay made on first use.
    void SynthesizeInBackground();
    void Shutdown() override;  // stops and joins the workers
    bool Has(std::string_view name) const { return entries_.count(name) != 0; }
    std::vector<std::string> Names() const;
    // Every clip directly inside a folder ("pinStabSounds" -> "pinStabSounds/0", ...), in name order.
    std::vector<AudioClipRef> Group(std::string_view folder) const;
    const std::vector<LoadError>& errors() const { return errors_; }

private:
    // Shared with the workers, which hold their own references: Add() may replace an entry.
    struct Entry {
        SoundDescription description;
        std::mutex making;  // held while the clip is synthesised
        std::shared_ptr<const AudioClip> clip;
    };
    struct Background;
    static std::shared_ptr<const AudioClip> Make(const std::string& name, Entry& entry, bool later);

    std::map<std::string, std::shared_ptr<Entry>, std::less<>> entries_;
    std::vector<LoadError> errors_;
    std::shared_ptr<Background> background_;
    std::vector<std::thread> workers_;
};

}  // namespace engine
