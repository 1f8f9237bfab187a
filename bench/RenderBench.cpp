// Frame time of the GL renderer: ten humanoids of fifteen bone shapes each and a full-screen
// overlay of about two hundred quads, drawn in a hidden window (needs a display, e.g. Xvfb).

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"

using namespace engine;

namespace {

// Turns a flat table into a tree of scene objects and gives the whole figure one renderer on the
// root. Entry i of the renderer's bones and entry i of its boneShapes come from the same part, so
// the two lists must grow together.
void BuildHumanoid(Scene& scene, GameObject& root) {
    struct Part {
        const char* name;
        int parent;  // index into this list, -1 for the root
        Vector3 at;
        PrimitiveType mesh;
        Vector3 size;
        // Index into the two shared materials set below: 0 is BenchBody, 1 is BenchHead.
        int material;
    };
    static const Part parts[] = {
        {"Hips", -1, {0, 1, 0}, PrimitiveType::Box, {0.35f, 0.2f, 0.2f}, 0},
        {"Spine", 0, {0, 0.2f, 0}, PrimitiveType::Box, {0.35f, 0.25f, 0.2f}, 0},
        {"Chest", 1, {0, 0.25f, 0}, PrimitiveType::Box, {0.4f, 0.25f, 0.22f}, 0},
        {"Head", 2, {0, 0.3f, 0}, PrimitiveType::Capsule, {0.25f, 0.3f, 0.25f}, 1},
        {"LeftUpperArm", 2, {-0.28f, 0.05f, 0}, PrimitiveType::Capsule, {0.1f, 0.3f, 0.1f}, 0},
        {"LeftLowerArm", 4, {0, -0.3f, 0}, PrimitiveType::Capsule, {0.09f, 0.28f, 0.09f}, 0},
        {"LeftHand", 5, {0, -0.25f, 0}, PrimitiveType::Box, {0.08f, 0.1f, 0.05f}, 1},
        {"RightUpperArm", 2, {0.28f, 0.05f, 0}, PrimitiveType::Capsule, {0.1f, 0.3f, 0.1f}, 0},
        {"RightLowerArm", 7, {0, -0.3f, 0}, PrimitiveType::Capsule, {0.09f, 0.28f, 0.09f}, 0},
        {"RightHand", 8, {0, -0.25f, 0}, PrimitiveType::Box, {0.08f, 0.1f, 0.05f}, 1},
        {"LeftUpperLeg", 0, {-0.12f, -0.1f, 0}, PrimitiveType::Capsule, {0.14f, 0.45f, 0.14f}, 0},
        {"LeftLowerLeg", 10, {0, -0.45f, 0}, PrimitiveType::Capsule, {0.12f, 0.42f, 0.12f}, 0},
        {"RightUpperLeg", 0, {0.12f, -0.1f, 0}, PrimitiveType::Capsule, {0.14f, 0.45f, 0.14f}, 0},
        {"RightLowerLeg", 12, {0, -0.45f, 0}, PrimitiveType::Capsule, {0.12f, 0.42f, 0.12f}, 0},
        {"Hat", 3, {0, 0.2f, 0}, PrimitiveType::Cone, {0.3f, 0.2f, 0.3f}, 1},
    };
    std::vector<GameObject*> bones;
    auto& skin = root.AddComponent<SkinnedMeshRenderer>();
    skin.SetSharedMaterials(std::vector<MaterialRef>{"BenchBody", "BenchHead"});
    for (const Part& p : parts) {
        // The parent must stand earlier in the table, since it is read from the bones made so far.
        // The hat refers to entry 3, the head.
        GameObject& parent = p.parent < 0 ? root : *bones[static_cast<size_t>(p.parent)];
        GameObject& b = scene.CreateGameObject(p.name, &parent.transform());
        b.transform().SetLocalPosition(p.at);
        bones.push_back(&b);
        skin.bones.emplace_back(&b.transform());
        MeshShape shape;
        shape.mesh = p.mesh;
        shape.size = p.size;
        shape.material = p.material;
        skin.boneShapes.push_back(shape);
    }
}

// The window is opened before the switch to GL, and both happen before the scene is built. The
// materials are defined before the humanoids that name them.
void BM_Engine_RenderFrame_Gl(benchmark::State& state) {
    RuntimeOptions options;
    options.contentDirectory = "/nonexistent/voodoria-bench";
    Runtime runtime(options);
    Window& window = runtime.system<Window>();
    WindowOptions wo;
    wo.hidden = true;
    // With vsync on, a frame would wait for the display and the result would show its refresh rate
    // instead of the drawing cost.
    wo.vsync = false;
    if (!window.Open(wo)) {
        // SkipWithError only marks the run as failed, so the function has to return by itself
        // before the timed loop.
        state.SkipWithError(("no window: " + window.error()).c_str());
        return;
    }
    RenderSystem& render = runtime.system<RenderSystem>();
    std::string error;
    if (!render.UseGl(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto& lib = runtime.system<MaterialLibrary>();
    auto body = lib.Define("BenchBody");
    body->SetColor({0.8f, 0.5f, 0.3f, 1});
    body->SetColor("_OutlineColor", {0, 0, 0, 1});
    body->SetFloat("_OutlineWidth", 2);
    lib.Define("BenchHead")->SetColor({0.9f, 0.8f, 0.6f, 1});

    Scene& scene = runtime.activeScene();
    GameObject& cam = scene.CreateGameObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetLocalPosition({0, 1.6f, -6});
    cam.AddComponent<Camera>();
    for (int i = 0; i < 10; ++i) {
        GameObject& enemy = scene.CreateGameObject("Enemy" + std::to_string(i));
        // Two rows of five, 1.2 apart and centred on x 0. Enemy 7 is in column 2 of the second
        // row, at x 0, z 2.
        enemy.transform().SetLocalPosition({static_cast<float>(i % 5) * 1.2f - 2.4f, 0, static_cast<float>(i / 5) * 2.0f});
        BuildHumanoid(scene, enemy);
    }
    auto atlas = std::make_shared<Texture>(64, 64, Color::White());
    // The texture is captured by value, so the provider shares ownership and can still use it
    // whenever a frame is drawn. The screen size is read anew on each call.
    render.AddOverlayProvider([&runtime, atlas](DrawList2D& list) {
        const float w = static_cast<float>(runtime.screen().width), h = static_cast<float>(runtime.screen().height);
        for (int i = 0; i < 200; ++i) {
            // A grid of 10 columns and 20 rows. The row uses integer division before the cast:
            // quad 57 is in column 7, row 5, at 0.7 of the width and 0.25 of the height.
            const float x = static_cast<float>(i % 10) / 10 * w, y = static_cast<float>(i / 10) / 20 * h;
            // Quads are slightly smaller than their cells, so they don't overlap. Textured and
            // plain ones alternate, which makes the texture change from each quad to the next.
            list.AddQuad({x, y}, {x + w / 12, y + h / 24}, {1, 1, 1, 0.5f}, i % 2 ? atlas : nullptr);
        }
    });
    for (auto _ : state) runtime.Tick(1.0f / 60.0f);
    // Ten humanoids times fifteen parts, written by hand: it must be updated when the part table
    // or the number of enemies changes.
    state.counters["meshes"] = 150;
}
BENCHMARK(BM_Engine_RenderFrame_Gl)->Unit(benchmark::kMillisecond);

}  // namespace
