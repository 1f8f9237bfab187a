/*
 * Start sets the main camera's background and swaps the level's light values into the render
 * system, and OnDestroy swaps the earlier ones back.
 */
#include "game/presentation/LevelEnvironment.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

void LevelEnvironment::Start() {
    // The sky colour is set on the scene's camera and, unlike the light, is neither saved nor
    // restored.
    if (engine::GameObject* cam = scene().FindWithTag("MainCamera"))
        if (auto* camera = cam->GetComponent<engine::Camera>()) camera->backgroundColor = skyColor;
    auto* render = runtime().findSystem<engine::RenderSystem>();
    // Leaving here keeps applied_ false, so OnDestroy does not write the old* fields' initial
    // values as if they had been saved.
    if (!render) return;
    oldDirection_ = render->lightDirection;
    oldLight_ = render->lightColor;
    oldAmbient_ = render->ambientColor;
    render->lightDirection = lightDirection;
    render->lightColor = lightColor;
    render->ambientColor = ambientColor;
    applied_ = true;
}

void LevelEnvironment::OnDestroy() {
    if (!applied_) return;
    if (auto* render = runtime().findSystem<engine::RenderSystem>()) {
        render->lightDirection = oldDirection_;
        render->lightColor = oldLight_;
        render->ambientColor = oldAmbient_;
    }
    applied_ = false;
}

void LevelEnvironment::Fields(engine::FieldVisitor& v) {
    VISIT(v, skyColor);
    VISIT(v, lightDirection);
    VISIT(v, lightColor);
    VISIT(v, ambientColor);
}
