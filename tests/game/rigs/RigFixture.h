/*
 * Gives a test a fresh runtime, since gtest builds the fixture anew for it, with log echo silenced
 * and game types registered before the prefabs. Tests spawn prefabs into the active scene, advance
 * time with Run and look objects up with FindUnder.
 */
#pragma once
// A headless runtime with the game's types and the content prefabs registered.

#include <string>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/GameTypes.h"
#include "game/rigs/ContentPrefabs.h"

namespace rigtest {

class RigFixture : public ::testing::Test {
protected:
    engine::Runtime runtime;

    RigFixture() {
        runtime.log().SetEchoLevel(engine::Log::Level::Silent);
        RegisterGameTypes(runtime.types());
        RegisterContentPrefabs(runtime);
    }
    engine::Scene& scene() { return runtime.activeScene(); }
    engine::GameObject& Spawn(const std::string& prefab) { return runtime.prefabs().Instantiate(prefab, scene()); }
    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest whole frame, so a span under half a frame runs no tick
        // at all.
        int frames = static_cast<int>(seconds / engine::Runtime::kHeadlessFrameTime + 0.5f);
        for (int i = 0; i < frames; ++i) runtime.Tick();
    }
    // Depth-first search by name under root (inactive objects included).
    static engine::GameObject* FindUnder(engine::GameObject& root, const std::string& name) {
        if (root.name() == name) return &root;
        for (engine::Transform* c : root.transform().children())
            if (auto* f = FindUnder(c->gameObject(), name)) return f;
        return nullptr;
    }
};

}  // namespace rigtest
