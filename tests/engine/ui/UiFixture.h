#pragma once
// A runtime with one overlay canvas (1080x1920 reference on the default 540x960 screen) and
// helpers to add rectangles and to tap.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace uitest {

struct UiFixture {
    engine::Runtime runtime;
    engine::GameObject* canvasObject = nullptr;

    UiFixture() {
        canvasObject = &scene().CreateGameObject("Canvas");
        canvasObject->AddComponent<engine::RectTransform>();
        canvasObject->AddComponent<engine::Canvas>();
    }
    engine::Scene& scene() { return runtime.activeScene(); }
    engine::UiSystem& ui() { return runtime.system<engine::UiSystem>(); }
    engine::Canvas& canvas() { return *canvasObject->GetComponent<engine::Canvas>(); }

    // A rectangle under parent (the canvas when null).
    engine::GameObject& Rect(const std::string& name, engine::Vector2 anchorMin, engine::Vector2 anchorMax,
                             engine::Vector2 sizeDelta, engine::Vector2 anchoredPosition = {0, 0},
                             engine::GameObject* parent = nullptr) {
        auto& go = scene().CreateGameObject(name, &(parent ? parent : canvasObject)->transform());
        auto& rt = go.AddComponent<engine::RectTransform>();
        rt.anchorMin = anchorMin;
        rt.anchorMax = anchorMax;
        rt.sizeDelta = sizeDelta;
        rt.SetAnchoredPosition(anchoredPosition);
        return go;
    }
    // A fixed-size rectangle centred on a canvas point given in screen pixels of the 540x960
    // screen (canvas units are twice that).
    engine::GameObject& Box(const std::string& name, engine::Vector2 screenCentre, engine::Vector2 screenSize,
                            engine::GameObject* parent = nullptr) {
        return Rect(name, {0, 0}, {0, 0}, screenSize * 2.0f, screenCentre * 2.0f, parent);
    }

    void Frame(bool held, engine::Vector2 p) {
        runtime.input().SetPointer(held, p);
        runtime.Tick();
    }
    void Tap(engine::Vector2 p) {
        Frame(true, p);
        Frame(false, p);
    }
};

}  // namespace uitest
