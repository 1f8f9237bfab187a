#include "engine/audio/AudioLibrary.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/audio/SoundSynth.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

namespace {
constexpr std::uintmax_t kMaxDescriptionBytes = 64 * 1024;
}

AudioLibrary::AudioLibrary(Runtime& runtime) : System(runtime) {
    const auto dir = runtime.options().contentDirectory / "sounds";
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) LoadDirectory(dir);
}

size_t AudioLibrary::LoadDirectory(const std::filesystem::path& dir) {
    size_t loaded = 0;
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
    }
    if (ec) {
        errors_.push_back({dir.string(), ec.message()});
        runtime().log().Warning("sounds: cannot list " + dir.string() + ": " + ec.message(), Log::Category::Audio);
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::string name = std::filesystem::relative(file, dir, ec).replace_extension().generic_string();
        try {
            if (std::filesystem::file_size(file) > kMaxDescriptionBytes)
                throw SoundDescriptionError("file too large");
            std::ifstream in(file, std::ios::binary);
            if (!in) throw SoundDescriptionError("cannot open");
            std::stringstream text;
            text << in.rdbuf();
            Add(name, SoundDescription::Parse(text.str()));
            ++loaded;
        } catch (const std::exception& e) {
            errors_.push_back({file.string(), e.what()});
            runtime().log().Warning("sounds: " + file.string() + ": " + e.what(), Log::Category::Audio);
        }
    }
    return loaded;
}

void AudioLibrary::Add(const std::string& name, SoundDescription description) {
    entries_[name] = Entry{std::move(description), nullptr};
}

void AudioLibrary::Add(std::shared_ptr<const AudioClip> clip) {
    if (!clip) return;
    const std::string name = clip->name();
    entries_[name] = Entry{{}, std::move(clip)};
}

std::shared_ptr<const AudioClip> AudioLibrary::Find(std::string_view name) {
    auto it = entries_.find(name);
    if (it == entries_.end()) return nullptr;
    if (!it->second.clip) it->second.clip = SoundSynth::Render(it->first, it->second.description);
    return it->second.clip;
}

void AudioLibrary::SynthesizeAll() {
    for (auto& [name, entry] : entries_)
        if (!entry.clip) entry.clip = SoundSynth::Render(name, entry.description);
}

std::vector<std::string> AudioLibrary::Names() const {
    std::vector<std::string> out;
    for (const auto& [name, entry] : entries_) out.push_back(name);
    return out;
}

std::vector<AudioClipRef> AudioLibrary::Group(std::string_view folder) const {
    std::vector<AudioClipRef> out;
    const std::string prefix = std::string(folder) + "/";
    for (auto it = entries_.lower_bound(prefix); it != entries_.end(); ++it) {
        if (it->first.compare(0, prefix.size(), prefix) != 0) break;
        if (it->first.find('/', prefix.size()) == std::string::npos) out.emplace_back(it->first);
    }
    return out;
}

}  // namespace engine
