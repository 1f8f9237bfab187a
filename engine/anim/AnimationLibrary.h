#pragma once
// AnimationLibrary: clips and controllers by name. On first use it reads every *.json file of
// content/animations; each file holds {"clips": [...], "controllers": [...]}. A broken file or
// entry is reported in the log, naming the file and the problem, and skipped: the rest still load.

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationController.h"
#include "engine/core/System.h"

namespace engine {

class AnimationLibrary : public System {
public:
    explicit AnimationLibrary(Runtime& runtime);

    // Null (with one warning per name) when unknown.
    std::shared_ptr<const AnimationClip> Clip(std::string_view name);
    std::shared_ptr<const AnimationController> Controller(std::string_view name);
    bool HasClip(std::string_view name);
    bool HasController(std::string_view name);

    // Clips and controllers made by code; they replace a loaded one of the same name.
    void Define(AnimationClip clip);
    void Define(AnimationController controller);

    // Reads the directory now (instead of at first use). Returns the number of broken entries.
    int LoadDirectory(const std::filesystem::path& dir);
    // One file or document; false when anything in it was broken (the good entries still load).
    bool LoadFile(const std::filesystem::path& file);
    bool LoadJson(const nlohmann::json& doc, std::string_view source);

private:
    void EnsureLoaded();
    void Warn(std::string_view kind, std::string_view name);

    bool loaded_ = false;
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips_;
    std::map<std::string, std::shared_ptr<const AnimationController>, std::less<>> controllers_;
    std::set<std::string, std::less<>> warned_;
};

}  // namespace engine
