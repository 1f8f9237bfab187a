// A busy fight frame of the first level as a player sees it at 540x960 in a window: the second
// point with five enemies (two walking in, three just killed as limp ragdolls with their effects),
// the doll and the HUD. The game is played up to that frame untimed; each iteration then draws it
// (renderers, interface and GL). Needs a display (Xvfb: software GL).
// VOODORIA_BENCH_SHOT=FILE.png saves the frame for looking at.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/GameTypes.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemyWaveController.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerControls.h"
#include "game/player/PlayerControls.h"
#include "game/rigs/ContentPrefabs.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

nlohmann::json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in);
}

struct TempDir {
    fs::path path = fs::temp_directory_path() / ("voodoria-bench-fight-" + std::to_string(std::random_device{}()));
    TempDir() { fs::create_directories(path); }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// The frames before the measured one are played, not drawn.
void Step(Runtime& runtime) { runtime.Tick(Runtime::kHeadlessFrameTime, false); }

void Run(Runtime& runtime, float seconds) {
    for (int i = 0, n = static_cast<int>(seconds * 120 + 0.5f); i < n; ++i) Step(runtime);
}

// Plays the first level to its second point, with two more enemies there, and kills three of
// them. False with a reason when the level does not get there.
bool PlayToFight(Runtime& runtime, std::string& why) {
    const fs::path content = runtime.options().contentDirectory;
    RegisterGameTypes(runtime.types());
    RegisterContentPrefabs(runtime);
    runtime.prefabs().Define("PowerScreens", ReadJson(content / "config/powers.json")["PowerScreens"]);
    const auto scenes = ReadJson(content / "scenes/build.json")["scenes"].get<std::vector<std::string>>();
    for (size_t i = 0; i < scenes.size(); ++i)
        runtime.sceneManager().Register(static_cast<int>(i), (content / "scenes" / scenes[i]).string());
    runtime.LoadSceneNow(0);
    Run(runtime, 0.3f);
    GameManager* game = GameManager::instance.get();
    EnemyWaveController* waves = EnemyWaveController::instance.get();
    if (!game || !waves || waves->pointCount() < 2) return why = "the first level has no second point", false;

    // Five at the second point: two more beside the ones the level places there.
    auto& second = waves->enemyListByPoints[1].enemyControllers;
    if (second.empty() || !second.front()) return why = "the second point has no enemy", false;
    Transform& point = *second.front()->transform().parent();
    const Vector3 at = second.front()->transform().position();
    for (float dx : {-1.6f, 1.6f}) {
        GameObject& e = runtime.prefabs().Instantiate("Enemy", runtime.activeScene());
        e.transform().SetPosition(at + Vector3(dx, 0, 1.2f));
        e.transform().SetParent(&point, true);
        second.emplace_back(e.GetComponent<EnemyController>());
    }

    // PLAY, as a player presses it, then the opponent search.
    Transform* play = nullptr;
    for (GameObject* root : runtime.activeScene().roots())
        if (root->name() == "PlayPanel") play = root->transform().Find("PlayButton");
    auto* playRect = play ? play->gameObject().GetComponent<RectTransform>() : nullptr;
    Vector2 press{0, 0};
    if (!playRect || !runtime.system<UiSystem>().LocalPointToScreenPoint(*play, playRect->rect().center(), press))
        return why = "no PLAY button on screen", false;
    runtime.input().SetPointer(true, press);
    Step(runtime);
    runtime.input().SetPointer(false, press);
    Step(runtime);
    Run(runtime, 3.6f);
    if (game->gameState != GameManager::GameState::Running) return why = "PLAY did not start the run", false;
    // The first point's wave, cleared as soon as it starts.
    auto focused = [] { return PlayerControls::instance ? PlayerControls::instance->enemyController.get() : nullptr; };
    for (int i = 0; i < 120 * 20 && !focused(); ++i) Step(runtime);
    if (!focused()) return why = "the first point's wave did not start", false;
    Run(runtime, 0.5f);
    waves->KillEnemiesAtPoint();
    for (int i = 0; i < 120 * 20 && waves->currentPoint < 1; ++i) Step(runtime);
    if (waves->currentPoint != 1) return why = "the route did not reach the second point", false;
    // The route travels there and they walk in, until the nearest is a few steps away.
    auto nearest = [&] {
        float best = 1e9f;
        Camera* cam = Camera::main(runtime);
        for (auto& e : second)
            if (e && e->enemyRbTrans && cam)
                best = std::min(best, glm::length(e->enemyRbTrans->position() - cam->transform().position()));
        return best;
    };
    for (int i = 0; i < 120 * 30 && nearest() > 7.5f; ++i) Step(runtime);
    if (nearest() > 7.5f) return why = "the second point's enemies did not come", false;
    int killed = 0;
    for (auto& e : second) {
        if (!e || killed == 3) continue;
        e->DamageEnemy(1000, 6, killed == 2);
        ++killed;
        Run(runtime, 0.4f);
    }
    Run(runtime, 0.3f);
    runtime.Tick();  // drawn: the runtime presents from here on
    return true;
}

void BM_Game_FightFrame_Gl(benchmark::State& state) {
    TempDir dir;
    RuntimeOptions options;
    options.dataDirectory = dir.path;
    Runtime runtime(options);
    runtime.log().SetEchoLevel(Log::Level::Silent);
    runtime.screen() = {540, 960};
    Window& window = runtime.system<Window>();
    WindowOptions wo;
    wo.width = 540;
    wo.height = 960;
    wo.vsync = false;
    if (!window.Open(wo)) {
        state.SkipWithError(("no window: " + window.error()).c_str());
        return;
    }
    window.SetPointerInput(false);
    RenderSystem& render = runtime.system<RenderSystem>();
    std::string error;
    if (!render.UseGl(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    if (!PlayToFight(runtime, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const RenderFrame frame = render.BuildFrame();
    for (auto _ : state) render.Render();
    if (const char* shot = std::getenv("VOODORIA_BENCH_SHOT"); shot && *shot) render.Screenshot(shot);
    state.counters["meshes"] = static_cast<double>(frame.meshes.size());
    state.counters["particles"] = static_cast<double>(frame.particles.size());
}
BENCHMARK(BM_Game_FightFrame_Gl)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
