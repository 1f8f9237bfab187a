#include "engine/core/PrefabLibrary.h"

#include <fstream>
#include <stdexcept>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneFile.h"

namespace engine {

PrefabLibrary::PrefabLibrary(Runtime& runtime) : runtime_(&runtime) {}
PrefabLibrary::~PrefabLibrary() = default;

void PrefabLibrary::Define(std::string name, nlohmann::json desc) {
    built_.erase(name);
    descs_[std::move(name)] = std::move(desc);
}

void PrefabLibrary::Define(std::string name, std::function<void(GameObject&)> builder) {
    built_.erase(name);
    builders_[std::move(name)] = std::move(builder);
}

bool PrefabLibrary::Has(std::string_view name) const {
    return descs_.count(name) || builders_.count(name) ||
           (!directory_.empty() && std::filesystem::exists(directory_ / (std::string(name) + ".json")));
}

GameObject& PrefabLibrary::Get(std::string_view name) {
    if (auto it = built_.find(name); it != built_.end() && it->second->alive()) return *it->second;
    if (!store_) {
        store_ = std::make_unique<Scene>(*runtime_, "Prefabs", -1);
        store_->MakePrototypeStore();
    }
    GameObject* root = nullptr;
    if (auto b = builders_.find(name); b != builders_.end()) {
        root = &store_->CreateGameObject(std::string(name));
        b->second(*root);
    } else {
        auto s = descs_.find(name);
        if (s == descs_.end()) {
            std::filesystem::path file = directory_ / (std::string(name) + ".json");
            std::ifstream in(file);
            if (!in) throw SceneFileError("unknown prefab '" + std::string(name) + "'");
            try {
                s = descs_.emplace(std::string(name), nlohmann::json::parse(in)).first;
            } catch (const nlohmann::json::exception& e) {
                throw SceneFileError("prefab file " + file.string() + ": " + e.what());
            }
        }
        try {
            root = &SceneFile::LoadObject(*store_, s->second);
        } catch (const SceneFileError& e) {
            throw SceneFileError("prefab '" + std::string(name) + "': " + e.what());
        }
        root->SetName(std::string(name));
    }
    built_[std::string(name)] = root;
    return *root;
}

GameObject& PrefabLibrary::Instantiate(std::string_view name, Scene& target) {
    GameObject& copy = target.Instantiate(Get(name));
    copy.SetName(std::string(name));
    return copy;
}

}  // namespace engine
