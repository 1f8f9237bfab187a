#pragma once
// The prefabs that content code generates from content/rigs/humanoid.json: "Enemy", "Doll" and
// "PlayerRig". A level scene places them by name ({"prefab": "Enemy", "overrides": ...}), so a
// level never repeats the hundreds of objects of a rig.

#include <memory>

namespace engine {
class Runtime;
}
class RigDescription;

// Loads the rig description, defines the rig materials and the three prefabs. Throws
// RigDescriptionError naming the problem when the description is unreadable or inconsistent.
void RegisterContentPrefabs(engine::Runtime& runtime);
// The same from a description already loaded (tests, benchmarks).
void RegisterContentPrefabs(engine::Runtime& runtime, std::shared_ptr<const RigDescription> rig);
