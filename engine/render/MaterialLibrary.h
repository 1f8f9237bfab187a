#pragma once
// The named shared materials of a run: loaded on first use from content/materials.json and the
// theme files content/materials/*.json, and/or defined in code. Per-renderer copies are listed here too (weakly, under unique names) so a
// cloned or reloaded renderer finds the same copy by name.
//
// materials.json: {"materials": {"EnemyBody": {"_Color": "#c08060", "_OutlineColor": [0, 0, 0, 1],
//                                              "_OutlineWidth": 2}}}
// A string or an array of 3 or 4 numbers is a colour property, a number a float property.

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/System.h"
#include "engine/render/Material.h"

namespace engine {

class MaterialLibrary final : public System {
public:
    explicit MaterialLibrary(Runtime& runtime);

    // Null (and one warning per name) when no material has that name.
    MaterialPtr Find(std::string_view name);
    bool Has(std::string_view name);
    // The material of that name, created (white) when it does not exist yet.
    MaterialPtr Define(std::string_view name);
    // Adds or replaces the material under its own name.
    void Add(MaterialPtr material);
    // A per-renderer copy, listed under a unique name "Name (Instance N)".
    MaterialPtr Instantiate(const Material& original);

    // Adds the materials of a JSON document; throws std::runtime_error naming the problem, and
    // then adds nothing from it.
    void Load(const nlohmann::json& document);
    void LoadFile(const std::filesystem::path& path);

private:
    void LoadContentOnce();
    // The materials of a document or file, not added yet; throws as Load does.
    static std::vector<MaterialPtr> Parse(const nlohmann::json& document);
    static std::vector<MaterialPtr> ParseFile(const std::filesystem::path& path);

    std::map<std::string, MaterialPtr, std::less<>> named_;
    std::map<std::string, std::weak_ptr<Material>, std::less<>> instances_;
    std::set<std::string, std::less<>> warned_;
    uint64_t instanceCounter_ = 0;
    bool contentLoaded_ = false;
};

}  // namespace engine
