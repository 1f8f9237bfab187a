/*
 * Maps names to entries, each with a sound description, a lock and the clip once it is made.
 * Loading fills the map; after that Find, SynthesizeAll and the background worker all render under
 * the entry's own lock, so an entry is never rendered by two threads at once. Shutdown raises the
 * stop flag and joins the worker, and the destructor relies on it too.
 */
#include "engine/audio/AudioLibrary.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/audio/SoundSynth.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

namespace {
constexpr std::uintmax_t kMaxDescriptionBytes = 64 * 1024;
}  // namespace

// The workers' queue: the entries it names are shared with the map (Add() may replace them there).
struct AudioLibrary::Background {
    // Filled and sorted before the worker starts and left unchanged afterwards, so it is read
    // without a lock.
    std::vector<std::pair<std::string, std::shared_ptr<Entry>>> queue;
    std::atomic<size_t> next{0};
    std::atomic<bool> stop{false};

    // Sounding seconds over all voices: what synthesis costs, near enough.
    static double Cost(const SoundDescription& d) {
        // Two voices of 0.1 + 2.0 + 0.4 seconds each cost 5.0, although they may sound together.
        double seconds = 0;
        for (const auto& v : d.voices) seconds += v.attack + v.sustain + v.decay;
        return seconds;
    }

    void Run() {
        while (!stop.load(std::memory_order_relaxed)) {
            const size_t i = next.fetch_add(1);
            if (i >= queue.size()) return;
            auto& [name, entry] = queue[i];
            std::unique_lock lock(entry->making, std::try_to_lock);
            if (!lock || entry->clip) continue;  // the game is making it itself, or it is made
            // A null result leaves the entry unmade, so a later Find renders it itself.
            entry->clip = SoundSynth::Render(name, entry->description, &stop);  // null when stopped
        }
    }
};

AudioLibrary::AudioLibrary(Runtime& runtime) : System(runtime) {
    const auto dir = runtime.options().contentDirectory / "sounds";
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) LoadDirectory(dir);
}

// Destroying a thread that is still joinable would terminate the process. A second Shutdown finds
// no workers and does no harm.
AudioLibrary::~AudioLibrary() { Shutdown(); }

size_t AudioLibrary::LoadDirectory(const std::filesystem::path& dir) {
    size_t loaded = 0;
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // The error_code forms end the walk on a failure instead of throwing; files found before it
    // are still loaded below.
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
    }
    if (ec) {
        errors_.push_back({dir.string(), ec.message()});
        runtime().log().Warning("sounds: cannot list " + dir.string() + ": " + ec.message(), Log::Category::Audio);
    }
    // Directory order is unspecified, so sorting keeps the order of loading and of the recorded
    // errors repeatable.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        // Only the last extension goes, so "a/b.c.json" becomes "a/b.c". The generic form uses
        // forward slashes on every platform, which Group() needs for its prefix.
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
    auto entry = std::make_shared<Entry>();
    entry->description = std::move(description);
    // Swaps in a new entry rather than changing the old one: a worker may still be rendering the
    // old one, and its result then stays out of the map.
    entries_[name] = std::move(entry);
}

void AudioLibrary::Add(std::shared_ptr<const AudioClip> clip) {
    if (!clip) return;
    auto entry = std::make_shared<Entry>();
    // Copied first, because the clip pointer is moved away on the next line.
    const std::string name = clip->name();
    entry->clip = std::move(clip);
    entries_[name] = std::move(entry);
}

std::shared_ptr<const AudioClip> AudioLibrary::Make(const std::string& name, Entry& entry, bool later) {
    std::lock_guard lock(entry.making);  // waits for a worker making this one
    if (!entry.clip)
        entry.clip = later ? SoundSynth::RenderLater(name, entry.description) : SoundSynth::Render(name, entry.description);
    return entry.clip;
}

std::shared_ptr<const AudioClip> AudioLibrary::Find(std::string_view name) {
    auto it = entries_.find(name);
    if (it == entries_.end()) return nullptr;
    // Without a window nothing is heard: voices only need a clip's length, so its samples wait
    // until someone reads them.
    const bool later = runtime().options().headless && !background_;
    return Make(it->first, *it->second, later);
}

void AudioLibrary::SynthesizeAll() {
    // Reading data() forces the samples of clips that an earlier headless Find made with their
    // length only.
    for (auto& [name, entry] : entries_)
        if (auto clip = Make(name, *entry, false)) clip->data();
}

void AudioLibrary::SynthesizeInBackground() {
#ifndef __EMSCRIPTEN__
    if (background_) return;
    background_ = std::make_shared<Background>();
    // Copies the shared pointer, so a queued entry outlives its replacement in the map.
    for (auto& [name, entry] : entries_) background_->queue.emplace_back(name, entry);
    std::stable_sort(background_->queue.begin(), background_->queue.end(), [](const auto& a, const auto& b) {
        return Background::Cost(a.second->description) > Background::Cost(b.second->description);
    });
    // One is enough: the first screen's music is done long before the window is up, and more
    // would only take cores from the start-up itself on a busy machine.
    workers_.emplace_back([job = background_] { job->Run(); });
#endif
}

void AudioLibrary::Shutdown() {
    // Must come before the join: the worker looks at the flag between clips and passes it into the
    // render.
    if (background_) background_->stop = true;
    for (auto& worker : workers_) worker.join();
    workers_.clear();
}

std::vector<std::string> AudioLibrary::Names() const {
    std::vector<std::string> out;
    for (const auto& [name, entry] : entries_) out.push_back(name);
    return out;
}

std::vector<AudioClipRef> AudioLibrary::Group(std::string_view folder) const {
    std::vector<AudioClipRef> out;
    // The slash keeps a folder "pin" from matching "pinStab/0". Keys with one prefix are
    // neighbours in the ordered map, so the walk starts at the first and stops at the first
    // mismatch.
    const std::string prefix = std::string(folder) + "/";
    for (auto it = entries_.lower_bound(prefix); it != entries_.end(); ++it) {
        if (it->first.compare(0, prefix.size(), prefix) != 0) break;
        // Another slash after the prefix means a deeper folder, so "a/b/c" is left out of group
        // "a". Order is by text: "a/10" comes before "a/2".
        if (it->first.find('/', prefix.size()) == std::string::npos) out.emplace_back(it->first);
    }
    return out;
}

}  // namespace engine
