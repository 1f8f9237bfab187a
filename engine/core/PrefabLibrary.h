#pragma once
// Prefabs by name: JSON object trees from content/prefabs/NAME.json, or trees that content code
// generates (rigs built from a compact description). Each prefab is built once into a store
// scene that never runs, then copied with Instantiate.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class GameObject;
class Runtime;
class Scene;

class PrefabLibrary {
public:
    explicit PrefabLibrary(Runtime& runtime);
    ~PrefabLibrary();

    void SetDirectory(std::filesystem::path dir) { directory_ = std::move(dir); }
    // A prefab given as JSON (the object format of scene files).
    void Define(std::string name, nlohmann::json desc);
    // A prefab built by code; the builder fills the given root object.
    void Define(std::string name, std::function<void(GameObject& root)> builder);
    bool Has(std::string_view name) const;
    // Every prefab defined in code or JSON and every prefab file in the folder, sorted.
    std::vector<std::string> Names() const;

    // The template object; built on first use. Throws std::runtime_error naming the problem.
    GameObject& Get(std::string_view name);
    // A live copy in the target scene.
    GameObject& Instantiate(std::string_view name, Scene& target);

private:
    Runtime* runtime_;
    std::filesystem::path directory_;
    std::unique_ptr<Scene> store_;
    struct Descriptions;  // the JSON trees by name, kept out of this header
    std::unique_ptr<Descriptions> descs_;
    std::map<std::string, std::function<void(GameObject&)>, std::less<>> builders_;
    std::map<std::string, GameObject*, std::less<>> built_;
    std::set<std::string, std::less<>> building_;  // being built now, outermost first
};

}  // namespace engine
