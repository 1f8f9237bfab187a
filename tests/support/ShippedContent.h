#pragma once
// The shipped content as the game sets it up at start: the game's types, the content prefabs,
// the power screens and every scene of content/scenes/build.json under its build index.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace testsupport {

const std::filesystem::path& ContentDir();

nlohmann::json ReadJson(const std::filesystem::path& p);

// The scene files in build order (index 0 is the boot scene).
std::vector<std::string> ShippedScenes();

// Registers everything above on the runtime; returns the scene files in build order.
std::vector<std::string> UseShippedContent(engine::Runtime& runtime);

// An object of the active scene by "Root/child/grandchild", hidden objects included; null when
// there is none. Get throws naming the path instead.
engine::GameObject* FindPath(engine::Scene& scene, const std::string& path);
engine::GameObject& GetPath(engine::Scene& scene, const std::string& path);

// Runs the runtime's frames for that long at the headless frame rate.
void RunFor(engine::Runtime& runtime, float seconds);

// Options for a windowless game on its own data directory (made if missing).
engine::RuntimeOptions DataDirOptions(const std::filesystem::path& dir);

}  // namespace testsupport
