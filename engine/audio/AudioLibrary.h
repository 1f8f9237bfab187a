#pragma once
// AudioLibrary: every clip of the game by name. At creation it reads each sound description
// under <content>/sounds (a clip's name is its path there without ".json", e.g.
// "punchSounds/2"); clips are synthesised on first use and kept. A broken description is
// logged and skipped; the rest still load.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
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

    // Reads every *.json below dir (recursively); returns how many descriptions loaded.
    size_t LoadDirectory(const std::filesystem::path& dir);
    // Adds or replaces a description or a ready clip under a name.
    void Add(const std::string& name, SoundDescription description);
    void Add(std::shared_ptr<const AudioClip> clip);

    std::shared_ptr<const AudioClip> Find(std::string_view name);  // null if unknown
    // Synthesises every clip now (start-up), so no first play pays for it.
    void SynthesizeAll();
    bool Has(std::string_view name) const { return entries_.count(name) != 0; }
    std::vector<std::string> Names() const;
    // Every clip directly inside a folder ("pinStabSounds" -> "pinStabSounds/0", ...), in name order.
    std::vector<AudioClipRef> Group(std::string_view folder) const;
    const std::vector<LoadError>& errors() const { return errors_; }

private:
    struct Entry {
        SoundDescription description;
        std::shared_ptr<const AudioClip> clip;
    };
    std::map<std::string, Entry, std::less<>> entries_;
    std::vector<LoadError> errors_;
};

}  // namespace engine
