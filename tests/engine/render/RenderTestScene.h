/*
 * Sets up a runtime and fills its active scene with cameras and boxes for render tests. Make
 * creates and places an object, and MainCamera and Box build on it by adding their component. The
 * returned references point to objects in the scene, so they must not be used after the object is
 * destroyed or the RenderScene is gone.
 */
#pragma once
// A headless runtime with no content directory, and helpers that build small render scenes.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

namespace rendertest {

inline engine::RuntimeOptions NoContent() {
    engine::RuntimeOptions o;
    o.contentDirectory = "/nonexistent/voodoria-render-test";
    o.dataDirectory = "/nonexistent/voodoria-render-test-data";
    return o;
}

struct RenderScene {
    engine::Runtime runtime{NoContent()};

    engine::Scene& scene() { return runtime.activeScene(); }
    engine::RenderSystem& render() { return runtime.system<engine::RenderSystem>(); }
    engine::MaterialLibrary& materials() { return runtime.system<engine::MaterialLibrary>(); }

    engine::GameObject& Make(const std::string& name, engine::Vector3 position = {0, 0, 0},
                             engine::GameObject* parent = nullptr) {
        // Without a parent the object goes to the top of the scene. The position is local: {0, 1,
        // 0} below a parent at {1, 0, 0} ends up at {1, 1, 0}.
        auto& go = scene().CreateGameObject(name, parent ? &parent->transform() : nullptr);
        go.transform().SetLocalPosition(position);
        return go;
    }
    engine::Camera& MainCamera(engine::Vector3 position = {0, 0, -5}) {
        auto& go = Make("Main Camera", position);
        go.SetTag("MainCamera");
        return go.AddComponent<engine::Camera>();
    }
    engine::MeshRenderer& Box(const std::string& name, engine::Vector3 position, const std::string& material) {
        auto& r = Make(name, position).AddComponent<engine::MeshRenderer>();
        // The material is given by name; the tests define it in materials() first.
        r.SetSharedMaterial(material);
        return r;
    }
};

}  // namespace rendertest
