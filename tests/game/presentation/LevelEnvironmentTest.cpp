/*
 * Puts a `LevelEnvironment` and a main camera into a bare runtime, ticks once and reads the values
 * back from the camera and the render system. It then destroys the level object and expects the
 * renderer's earlier light again.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "game/presentation/LevelEnvironment.h"

// A level's sky and light reach the camera and the renderer, and leave with the level: the next
// level starts from the defaults, not from the last level's sunset.
TEST(LevelEnvironment, SetsTheSkyAndLightAndPutsTheLightBackWhenTheLevelGoes) {
    engine::Runtime runtime;
    runtime.log().SetEchoLevel(engine::Log::Level::Silent);
    auto& render = runtime.system<engine::RenderSystem>();
    // Copied before the environment exists, because the render system's own fields are about to be
    // overwritten.
    const engine::Vector3 defaultDirection = render.lightDirection;
    const engine::Color defaultAmbient = render.ambientColor;

    engine::Scene& scene = runtime.activeScene();
    engine::GameObject& cam = scene.CreateGameObject("Camera");
    cam.SetTag("MainCamera");
    auto& camera = cam.AddComponent<engine::Camera>();
    engine::GameObject& level = scene.CreateGameObject("Environment");
    auto& env = level.AddComponent<LevelEnvironment>();
    // The values differ from the defaults in the channels checked below, and they are set before
    // the first frame so that this frame applies them.
    env.skyColor = {0.9f, 0.5f, 0.2f, 1};
    env.lightDirection = {0, -1, 0};
    env.lightColor = {1, 0.8f, 0.6f, 1};
    env.ambientColor = {0.3f, 0.2f, 0.2f, 1};
    runtime.Tick(0.016f);

    EXPECT_FLOAT_EQ(camera.backgroundColor.g, 0.5f);
    EXPECT_FLOAT_EQ(render.lightColor.b, 0.6f);
    EXPECT_FLOAT_EQ(render.ambientColor.r, 0.3f);
    EXPECT_FLOAT_EQ(render.lightDirection.y, -1.0f);

    // Destroys the object at once, so the restored light can be checked without another frame.
    scene.DestroyImmediate(level);
    EXPECT_FLOAT_EQ(render.lightDirection.x, defaultDirection.x);
    EXPECT_FLOAT_EQ(render.ambientColor.r, defaultAmbient.r);
    EXPECT_FLOAT_EQ(render.lightColor.b, 1.0f);
}
