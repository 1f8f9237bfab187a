/*
 * Finds sprites by name and draws them when they are first fetched. A name waits in descriptions_
 * until Get rasterizes it, then moves to sprites_ whether or not the drawing worked. The directory
 * is read on the first lookup that needs it, and again after SetDirectory. Define and Add replace
 * whatever the name held before, while entries from files only fill names that are still free.
 */
#include "engine/ui/SpriteLibrary.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/ShapeRasterizer.h"

namespace engine {

namespace {
constexpr uintmax_t kMaxDescriptionFile = 4u << 20;
}

SpriteLibrary::SpriteLibrary(Runtime& runtime)
    : System(runtime), directory_(runtime.options().contentDirectory / "ui") {}

// Names already known are kept, so they win over entries of the same name in the new directory.
void SpriteLibrary::SetDirectory(std::filesystem::path dir) {
    directory_ = std::move(dir);
    loaded_ = false;
}

void SpriteLibrary::Define(const nlohmann::json& d) {
    if (!d.is_object() || !d.contains("name") || !d["name"].is_string()) {
        runtime().log().Error("UI: a sprite description needs a \"name\"", Log::Category::Ui);
        return;
    }
    const std::string name = d["name"].get<std::string>();
    // Get looks in sprites_ first, so a drawn sprite left here would hide the new description.
    // Holders of the old pointer keep the old picture.
    sprites_.erase(name);
    descriptions_[name] = d;
}

void SpriteLibrary::Add(std::shared_ptr<const Sprite> sprite) {
    if (!sprite || sprite->name.empty()) return;
    descriptions_.erase(sprite->name);
    sprites_[sprite->name] = std::move(sprite);
}

void SpriteLibrary::LoadDescriptions() {
    // Set before the checks, so a missing directory is not probed again on every lookup.
    loaded_ = true;
    std::error_code ec;
    if (!std::filesystem::is_directory(directory_, ec)) return;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(directory_, ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory order is unspecified. Sorting makes the result repeatable: of two files defining
    // the same name, the first by path wins.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const std::string where = "UI: sprite file '" + file.string() + "'";
        if (std::filesystem::file_size(file, ec) > kMaxDescriptionFile || ec) {
            runtime().log().Error(where + " is too large or unreadable", Log::Category::Ui);
            continue;
        }
        std::ifstream in(file);
        // With exceptions off, a syntax error gives a discarded value, and the remaining files are
        // still read.
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        if (j.is_discarded() || !j.is_object() || !j.contains("sprites") || !j["sprites"].is_array()) {
            runtime().log().Error(where + " is not {\"sprites\": [...]}", Log::Category::Ui);
            continue;
        }
        for (const auto& d : j["sprites"]) {
            if (!d.is_object() || !d.contains("name") || !d["name"].is_string()) {
                runtime().log().Error(where + ": a sprite without a \"name\" is skipped", Log::Category::Ui);
                continue;
            }
            const std::string name = d["name"].get<std::string>();
            // Code-defined sprites win over files.
            if (!descriptions_.count(name) && !sprites_.count(name)) descriptions_[name] = d;
        }
    }
}

bool SpriteLibrary::Has(std::string_view name) {
    if (!loaded_) LoadDescriptions();
    return sprites_.count(name) || descriptions_.count(name);
}

std::shared_ptr<const Sprite> SpriteLibrary::Get(std::string_view name) {
    if (name.empty()) return nullptr;
    if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
    if (!loaded_) LoadDescriptions();
    if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
    auto d = descriptions_.find(name);
    if (d == descriptions_.end()) {
        // insert reports true only the first time, which limits the warning to one per name.
        if (reported_.insert(std::string(name)).second)
            runtime().log().Warning("UI: no sprite named '" + std::string(name) + "'", Log::Category::Ui);
        return nullptr;
    }
    std::string error;
    std::shared_ptr<const Sprite> sprite = ShapeRasterizer::Rasterize(d->second, error);
    if (!sprite) runtime().log().Error("UI: " + error, Log::Category::Ui);
    // Only now, because Rasterize reads the description through d.
    descriptions_.erase(d);
    // A failed description stays null so the error is logged once.
    sprites_[std::string(name)] = sprite;
    return sprite;
}

std::shared_ptr<const Texture> SpriteLibrary::GetTexture(std::string_view name) {
    auto s = Get(name);
    return s ? s->texture : nullptr;
}

}  // namespace engine
