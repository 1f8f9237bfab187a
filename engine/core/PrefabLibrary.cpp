/*
 * Finds a prefab by name, builds its template once and copies it into live scenes. Get looks for a
 * finished template, then a code builder, then a JSON description, and last a file in the folder.
 * Templates live in a store scene created on the first build. A build can call Get again for
 * nested prefabs, so the names in progress are tracked to catch cycles.
 */
#include "engine/core/PrefabLibrary.h"

#include <fstream>
#include <set>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneFile.h"

namespace engine {

struct PrefabLibrary::Descriptions {
    std::map<std::string, nlohmann::json, std::less<>> byName;
};

PrefabLibrary::PrefabLibrary(Runtime& runtime) : runtime_(&runtime), descs_(std::make_unique<Descriptions>()) {}
PrefabLibrary::~PrefabLibrary() = default;

void PrefabLibrary::Define(std::string name, nlohmann::json desc) {
    // Forgets the built template so that the next Get uses the new definition. This must come
    // before name is moved from.
    built_.erase(name);
    descs_->byName[std::move(name)] = std::move(desc);
}

void PrefabLibrary::Define(std::string name, std::function<void(GameObject&)> builder) {
    built_.erase(name);
    builders_[std::move(name)] = std::move(builder);
}

bool PrefabLibrary::Has(std::string_view name) const {
    // Only looks for a source: a file that exists but does not parse still counts.
    return descs_->byName.count(name) || builders_.count(name) ||
           (!directory_.empty() && std::filesystem::exists(directory_ / (std::string(name) + ".json")));
}

std::vector<std::string> PrefabLibrary::Names() const {
    // The set sorts the names and merges one that is defined in several places.
    std::set<std::string> names;
    for (const auto& [name, desc] : descs_->byName) names.insert(name);
    for (const auto& [name, builder] : builders_) names.insert(name);
    // With an error code, a missing or unreadable folder adds no names instead of throwing.
    std::error_code ec;
    if (!directory_.empty()) {
        for (std::filesystem::directory_iterator it(directory_, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().extension() == ".json") names.insert(it->path().stem().string());
    }
    return {names.begin(), names.end()};
}

namespace {

// A plain name, as "base" takes a plain file name: a prefab never reaches outside its folder.
void CheckName(std::string_view name) {
    // The backslash is tested separately because only Windows treats it as a path separator.
    const std::filesystem::path rel{std::string(name)};
    if (name.empty() || rel.has_parent_path() || rel.is_absolute() || name == "." || name == ".." ||
        name.find('\\') != std::string_view::npos)
        throw SceneFileError("prefab '" + std::string(name) + "': expected a prefab name, not a path");
}

}  // namespace

GameObject& PrefabLibrary::Get(std::string_view name) {
    if (auto it = built_.find(name); it != built_.end() && it->second->alive()) return *it->second;
    CheckName(name);
    // A prefab that places itself, directly or through others, would be built forever.
    if (building_.count(name)) throw SceneFileError("prefab '" + std::string(name) + "' contains itself");
    // If A places B and B places A, the set holds A and B when A is requested again, and the check
    // above throws.
    building_.insert(std::string(name));
    // Removes the name on every way out, exceptions included, so a failed build can be tried again
    // without being taken for a cycle.
    struct Done {
        std::set<std::string, std::less<>>& set;
        std::string name;
        ~Done() { set.erase(name); }
    } done{building_, std::string(name)};
    if (!store_) {
        store_ = std::make_unique<Scene>(*runtime_, "Prefabs", -1);
        store_->MakePrototypeStore();
    }
    GameObject* root = nullptr;
    // A builder wins over a JSON description of the same name.
    if (auto b = builders_.find(name); b != builders_.end()) {
        root = &store_->CreateGameObject(std::string(name));
        b->second(*root);
    } else {
        auto s = descs_->byName.find(name);
        if (s == descs_->byName.end()) {
            std::filesystem::path file = directory_ / (std::string(name) + ".json");
            std::ifstream in(file);
            if (!in) throw SceneFileError("unknown prefab '" + std::string(name) + "'");
            try {
                // The parsed file is kept with the defined descriptions, so later edits to it are
                // not read again.
                s = descs_->byName.emplace(std::string(name), nlohmann::json::parse(in)).first;
            } catch (const nlohmann::json::exception& e) {
                throw SceneFileError("prefab file " + file.string() + ": " + e.what());
            }
        }
        try {
            root = &SceneFile::LoadObject(*store_, s->second);
        } catch (const SceneFileError& e) {
            // Each nesting level adds its own prefab name, so the message shows the path to the
            // fault.
            throw SceneFileError("prefab '" + std::string(name) + "': " + e.what());
        }
        // The prefab name replaces whatever name the JSON gave the root.
        root->SetName(std::string(name));
    }
    // Recorded only after the build succeeded; a build that threw leaves no entry.
    built_[std::string(name)] = root;
    return *root;
}

GameObject& PrefabLibrary::Instantiate(std::string_view name, Scene& target) {
    GameObject& copy = target.Instantiate(Get(name));
    // Named after the prefab, whatever name the copying left on it.
    copy.SetName(std::string(name));
    return copy;
}

}  // namespace engine
