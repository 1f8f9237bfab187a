#pragma once
// Scene and prefab files. An object is
//   {"name": "Enemy", "id": "e1", "tag": "Enemy", "layer": 9, "active": true,
//    "position": [x, y, z], "rotation": [x, y, z] (Euler degrees) or [x, y, z, w], "scale": [..],
//    "components": [{"type": "EnemyController", "speed": 2, "target": "cam"}],
//    "children": [ ... ]}
// or a prefab instance {"prefab": "Enemy", ...the same keys...,
//    "overrides": [{"path": "Body/Head", "active": false,
//                   "components": {"EnemyController": {"speed": 3}}}]}.
// A scene file is {"name": "Level 1", "objects": [ ... ]}. It may start from a shared base scene
// in the same folder, {"base": "LevelBase.json", ...}: the base's objects are built first, into
// the same id space, so ids and paths resolve across both files. Its own "overrides" list then
// changes objects already built, the base's too: [{"target": "hud", "path": "Caption",
// "components": {"UIManager": {"levelType": 1}}}] (target: an id or a /path).
// References are strings: "id", "id/child/path", or "/Root/child/path" from the scene roots.
// Component references take the named object's component of the field's type.

#include <filesystem>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class GameObject;
class Scene;
class Transform;

struct SceneFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class SceneFile {
public:
    // Builds the objects of a scene file into the scene and awakens them.
    static void Load(Scene& scene, const nlohmann::json& file);
    // The same; a "base" is read from `folder` (a file loaded without a folder cannot have one).
    static void Load(Scene& scene, const nlohmann::json& file, const std::filesystem::path& folder);
    static void LoadFile(Scene& scene, const std::string& path);
    // One object (and its tree) from its JSON; awakened unless the scene holds activation.
    static GameObject& LoadObject(Scene& scene, const nlohmann::json& desc, Transform* parent = nullptr);

    // State dump of an object tree or a whole scene: the same format, with instance ids as
    // "id" and references as those ids, so a dump loads back.
    static nlohmann::json Dump(const GameObject& root);
    static nlohmann::json Dump(const Scene& scene);
};

}  // namespace engine
