/*
 * Fills two name-to-asset maps from JSON files at the first lookup and hands out shared read-only
 * pointers, so an asset replaced later stays alive for whoever still holds it. LoadDirectory
 * passes each file to LoadFile, which parses it for LoadJson, where the entries are built and
 * stored. Among loaded entries the first of a name stays, while Define overwrites. LoadFile and
 * LoadJson leave loaded_ alone, so what they add before the first lookup wins over the content
 * directory.
 */
#include "engine/anim/AnimationLibrary.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "engine/core/Runtime.h"

namespace engine {

AnimationLibrary::AnimationLibrary(Runtime& runtime) : System(runtime) {}

void AnimationLibrary::EnsureLoaded() {
    if (loaded_) return;
    // Set before the check, so a missing directory is looked for once and passes without a
    // message.
    loaded_ = true;
    std::filesystem::path dir = runtime().options().contentDirectory / "animations";
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) LoadDirectory(dir);
}

// Because loaded_ is set here, an explicit call before the first lookup takes the place of the
// default directory. The result counts files with a problem: one file with three bad entries adds
// 1.
int AnimationLibrary::LoadDirectory(const std::filesystem::path& dir) {
    loaded_ = true;
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
        if (it->path().extension() == ".json") files.push_back(it->path());
    if (ec) runtime().log().Error("animations: cannot read " + dir.string() + ": " + ec.message(), Log::Category::Anim);
    std::sort(files.begin(), files.end());  // a stable order, so duplicates resolve the same way
    int broken = 0;
    for (const auto& f : files)
        if (!LoadFile(f)) ++broken;
    return broken;
}

bool AnimationLibrary::LoadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        runtime().log().Error("animations: cannot open " + file.string(), Log::Category::Anim);
        return false;
    }
    // The false argument turns off exceptions; bad JSON comes back as a discarded value instead.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded()) {
        runtime().log().Error("animations: " + file.string() + " is not valid JSON", Log::Category::Anim);
        return false;
    }
    return LoadJson(doc, file.filename().string());
}

bool AnimationLibrary::LoadJson(const nlohmann::json& doc, std::string_view source) {
    std::string src(source);
    if (!doc.is_object()) {
        runtime().log().Error("animations: " + src + ": expected {\"clips\": [...], \"controllers\": [...]}", Log::Category::Anim);
        return false;
    }
    bool ok = true;
    // A missing key is fine, a value that is not a list is an error. The try sits inside the loop
    // so that a bad entry costs only itself; it catches AnimationFormatError alone, so FromJson
    // has to report bad content with that type.
    auto each = [&](const char* key, auto&& load) {
        if (!doc.contains(key)) return;
        if (!doc[key].is_array()) {
            runtime().log().Error("animations: " + src + ": '" + key + "' must be a list", Log::Category::Anim);
            ok = false;
            return;
        }
        for (const auto& entry : doc[key]) {
            try {
                load(entry);
            } catch (const AnimationFormatError& e) {
                runtime().log().Error("animations: " + src + ": " + e.what(), Log::Category::Anim);
                ok = false;
            }
        }
    };
    each("clips", [&](const nlohmann::json& j) {
        auto clip = std::make_shared<AnimationClip>(AnimationClip::FromJson(j));
        // A duplicate is only warned about: ok stays true and the file does not count as broken.
        if (clips_.count(clip->name)) {
            runtime().log().Warning("animations: " + src + ": clip '" + clip->name + "' defined twice; keeping the first", Log::Category::Anim);
            return;
        }
        // The name is still readable here: std::move is a cast, and the pointer is taken only
        // inside the assignment.
        clips_[clip->name] = std::move(clip);
    });
    each("controllers", [&](const nlohmann::json& j) {
        auto c = std::make_shared<AnimationController>(AnimationController::FromJson(j));
        if (controllers_.count(c->name)) {
            runtime().log().Warning("animations: " + src + ": controller '" + c->name + "' defined twice; keeping the first", Log::Category::Anim);
            return;
        }
        controllers_[c->name] = std::move(c);
    });
    return ok;
}

void AnimationLibrary::Define(AnimationClip clip) {
    // Loading first keeps a later load from meeting this name and warning that it is defined
    // twice.
    EnsureLoaded();
    std::string name = clip.name;
    clips_[name] = std::make_shared<AnimationClip>(std::move(clip));
}

void AnimationLibrary::Define(AnimationController controller) {
    EnsureLoaded();
    std::string name = controller.name;
    controllers_[name] = std::make_shared<AnimationController>(std::move(controller));
}

void AnimationLibrary::Warn(std::string_view kind, std::string_view name) {
    // The kind is part of the key, so a clip and a controller both called Idle get a warning each.
    std::string key = std::string(kind) + ":" + std::string(name);
    if (warned_.insert(key).second)
        runtime().log().Warning("animations: no " + std::string(kind) + " named '" + std::string(name) + "'", Log::Category::Anim);
}

std::shared_ptr<const AnimationClip> AnimationLibrary::Clip(std::string_view name) {
    EnsureLoaded();
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second;
    Warn("clip", name);
    return nullptr;
}

std::shared_ptr<const AnimationController> AnimationLibrary::Controller(std::string_view name) {
    EnsureLoaded();
    auto it = controllers_.find(name);
    if (it != controllers_.end()) return it->second;
    Warn("controller", name);
    return nullptr;
}

bool AnimationLibrary::HasClip(std::string_view name) {
    EnsureLoaded();
    return clips_.find(name) != clips_.end();
}

bool AnimationLibrary::HasController(std::string_view name) {
    EnsureLoaded();
    return controllers_.find(name) != controllers_.end();
}

}  // namespace engine
