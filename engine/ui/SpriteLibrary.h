#pragma once
// SpriteLibrary: the interface's pictures by name. They are drawn from the shape descriptions in
// content/ui/*.json ({"sprites": [ ... ]}, see ShapeRasterizer) on first use and kept; code may
// add its own. A broken description is logged once, naming file and sprite, and that name then
// draws as a plain rectangle.

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/System.h"
#include "engine/ui/Sprite.h"

namespace engine {

class SpriteLibrary final : public System {
public:
    explicit SpriteLibrary(Runtime& runtime);

    void SetDirectory(std::filesystem::path dir);
    // A description of the ShapeRasterizer format, drawn on first use.
    void Define(const nlohmann::json& description);
    void Add(std::shared_ptr<const Sprite> sprite);
    bool Has(std::string_view name);

    // Null (after one warning) when there is no such sprite.
    std::shared_ptr<const Sprite> Get(std::string_view name);
    std::shared_ptr<const Texture> GetTexture(std::string_view name);

private:
    void LoadDescriptions();
    std::filesystem::path directory_;
    bool loaded_ = false;
    std::map<std::string, nlohmann::json, std::less<>> descriptions_;
    std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> sprites_;
    std::set<std::string, std::less<>> reported_;
};

}  // namespace engine
