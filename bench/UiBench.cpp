// Interface cost per frame: a level HUD (counters, level bar, power buttons, panels with texts)
// laid out, hit-tested and drawn; and the same drawing with the texts changing every frame.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

// Builds the interface that all three benchmarks share: eight panels with six buttons each and a
// label on each button. The texts list points at the 48 label components, which belong to the
// scene, so it is only usable while runtime lives.
struct Hud {
    Runtime runtime;
    std::vector<Text*> texts;

    Hud() {
        Scene& scene = runtime.activeScene();
        GameObject& canvas = scene.CreateGameObject("Canvas");
        canvas.AddComponent<RectTransform>();
        canvas.AddComponent<Canvas>();
        for (int panel = 0; panel < 8; ++panel) {
            GameObject& p = scene.CreateGameObject("Panel", &canvas.transform());
            auto& prt = p.AddComponent<RectTransform>();
            // Panel n covers the nth eighth of the canvas height: panel 3 runs from 0.375 to 0.5.
            prt.anchorMin = {0, panel / 8.0f};
            prt.anchorMax = {1, (panel + 1) / 8.0f};
            prt.sizeDelta = {-40, -20};
            auto& bg = p.AddComponent<Image>();
            bg.sprite = "roundedRect";
            bg.type = Image::Type::Sliced;
            for (int i = 0; i < 6; ++i) {
                GameObject& b = scene.CreateGameObject("Button", &p.transform());
                auto& rt = b.AddComponent<RectTransform>();
                // Both anchors meet at one point, in the middle of the button's sixth of the
                // panel: 0.083 for the first and 0.917 for the last. The label anchors further
                // down span the whole button instead.
                rt.anchorMin = rt.anchorMax = {(i + 0.5f) / 6, 0.5f};
                rt.sizeDelta = {150, 150};
                auto& img = b.AddComponent<Image>();
                img.sprite = "circle";
                img.type = Image::Type::Filled;
                img.fillAmount = 0.7f;
                b.AddComponent<Button>();
                GameObject& l = scene.CreateGameObject("Label", &b.transform());
                auto& lrt = l.AddComponent<RectTransform>();
                lrt.anchorMin = {0, 0};
                lrt.anchorMax = {1, 1};
                lrt.sizeDelta = {0, 0};
                auto& t = l.AddComponent<Text>();
                t.text = "<color=green>LVL</color> " + std::to_string(i + 1);
                t.fontSize = 36;
                t.alignment = TextAnchor::MiddleCenter;
                texts.push_back(&t);
            }
        }
        runtime.Tick();  // bakes atlases and sprites once
    }
};

// A headless frame (nothing drawn) with the HUD shown and ten closed screens the size of the HUD
// under it, as a level keeps its shop and result panels.
void BM_Engine_UiHeadlessFrameWithHiddenScreens(benchmark::State& state) {
    Hud hud;
    Scene& scene = hud.runtime.activeScene();
    GameObject* canvas = scene.Find("Canvas");
    for (int screen = 0; screen < 10; ++screen) {
        GameObject& s = scene.CreateGameObject("Screen", &canvas->transform());
        s.AddComponent<RectTransform>().Stretch();
        for (int i = 0; i < 60; ++i) {
            GameObject& item = scene.CreateGameObject("Item", &s.transform());
            auto& rt = item.AddComponent<RectTransform>();
            // Sixty items in 6 columns and 10 rows. The row is an integer division, so item 20
            // lands in column 2, row 3, with its anchor at 0.417, 0.35.
            rt.anchorMin = rt.anchorMax = {(i % 6 + 0.5f) / 6, (i / 6 + 0.5f) / 10};
            item.AddComponent<Image>();
            GameObject& label = scene.CreateGameObject("Label", &item.transform());
            label.AddComponent<RectTransform>().Stretch();
            label.AddComponent<Text>().text = "Item " + std::to_string(i);
        }
        // Switched off only after its 60 items and their labels exist, so the screen stays in the
        // scene as a complete but inactive tree.
        s.SetActive(false);
    }
    for (auto _ : state) hud.runtime.Tick();
}
BENCHMARK(BM_Engine_UiHeadlessFrameWithHiddenScreens);

// Calls the interface system directly instead of ticking the runtime, so the other systems stay
// out of the measured time.
void BM_Engine_UiHudFrame(benchmark::State& state) {
    Hud hud;
    UiSystem& ui = hud.runtime.system<UiSystem>();
    DrawList2D list;
    for (auto _ : state) {
        // The list is reused between frames and must be emptied first, or each frame would be
        // added to the one before.
        list.Clear();
        ui.BeforeUpdate();
        ui.BuildDrawList(list);
        benchmark::DoNotOptimize(list.batches.data());
    }
    // Counts an Image, a Button and a Text for each label, plus the eight panel backgrounds: 48 *
    // 3 + 8 = 152.
    state.counters["elements"] = static_cast<double>(hud.texts.size() * 3 + 8);
}
BENCHMARK(BM_Engine_UiHudFrame);

// The counter gives all 48 labels a string they have not had before, so work kept from an earlier
// frame can't serve the new text. BeforeUpdate is not called here, unlike in the benchmark above,
// so the two times differ by more than the text change.
void BM_Engine_UiHudFrameChangingTexts(benchmark::State& state) {
    Hud hud;
    UiSystem& ui = hud.runtime.system<UiSystem>();
    DrawList2D list;
    int n = 0;
    for (auto _ : state) {
        ++n;
        for (Text* t : hud.texts) t->text = "Souls " + std::to_string(n);
        list.Clear();
        ui.BuildDrawList(list);
        benchmark::DoNotOptimize(list.batches.data());
    }
}
BENCHMARK(BM_Engine_UiHudFrameChangingTexts);

}  // namespace
