// voodoria: the game. A desktop window by default; --headless runs without window or audio
// device at a fixed 1/120 s frame time, as fast as the CPU allows.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>

#include "AppOptions.h"
#include "Autoplayer.h"
#include "GameRun.h"
#include "RunStats.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/FixedStepLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneFile.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/FileWriter.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/PointerRecorder.h"
#include "engine/platform/ScriptedPointer.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "game/GameTypes.h"
#include "engine/platform/PlatformServices.h"
#include "game/rigs/ContentCheck.h"
#include "game/rigs/ContentPrefabs.h"
#include "services/LocalAdMediation.h"
#include "services/QZBootstrap.h"

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "voodoria: %s\n", message.c_str());
    return 2;
}

// content/scenes/build.json lists the scene files by build index (index 0 is the boot scene).
void RegisterScenes(engine::Runtime& runtime) {
    const auto dir = runtime.options().contentDirectory / "scenes";
    const auto list = dir / "build.json";
    std::ifstream in(list);
    if (!in) throw engine::SceneFileError("no scene list " + list.string());
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        throw engine::SceneFileError("scene list " + list.string() + ": " + e.what());
    }
    if (!j.contains("scenes") || !j["scenes"].is_array() || j["scenes"].empty())
        throw engine::SceneFileError("scene list " + list.string() + ": expected {\"scenes\": [file, ...]}");
    int index = 0;
    for (const auto& file : j["scenes"]) {
        if (!file.is_string()) throw engine::SceneFileError("scene list " + list.string() + ": entries are file names");
        runtime.sceneManager().Register(index++, (dir / file.get<std::string>()).string());
    }
}

// The power screens ship as one object tree in content/config/powers.json; levels place it by name.
void DefinePowerScreens(engine::Runtime& runtime) {
    const auto file = runtime.options().contentDirectory / "config" / "powers.json";
    std::ifstream in(file);
    if (!in) throw engine::SceneFileError("no power screens " + file.string());
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.contains("PowerScreens") || !j["PowerScreens"].is_object())
        throw engine::SceneFileError("power screens " + file.string() + ": expected {\"PowerScreens\": {...}}");
    runtime.prefabs().Define("PowerScreens", j["PowerScreens"]);
}

}  // namespace

int main(int argc, char** argv) {
    // On the heap: in the browser the run outlives main().
    auto run = std::make_unique<GameRun>();
    AppOptions& opt = run->opt;
    std::string error;
    // A bad argument gets one line naming it (--help prints the usage).
    if (!AppOptions::Parse(std::vector<std::string>(argv + 1, argv + argc), opt, error))
        return Fail(error + " (see --help)");
    if (opt.help) {
        std::fputs(AppOptions::Usage(), stdout);
        return 0;
    }

    // A recording brings the seed and screen size it was made with, and where it stopped.
    std::optional<engine::ScriptedPointer::Script> script;
    if (opt.input) {
        try {
            script = engine::ScriptedPointer::ReadFile(*opt.input);
        } catch (const std::exception& e) {
            return Fail(e.what());
        }
        if (!opt.TakeRecordedSettings(script->settings, error)) return Fail(error);
        if (script->endFrame && !opt.frames && !opt.levels) opt.frames = static_cast<long long>(*script->endFrame);
    }

    engine::RuntimeOptions ro;
    try {
        ro.dataDirectory = engine::DataDirectory::Resolve(opt.dataDir ? std::filesystem::path(*opt.dataDir)
                                                                      : std::filesystem::path());
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    // Content from elsewhere (a level being written, a test's broken scene) without a rebuild.
    if (const char* content = std::getenv("VOODORIA_CONTENT_DIR"); content && *content)
        ro.contentDirectory = content;
    ro.headless = opt.headless;
    ro.seed = opt.seed;
    ro.physicsThreads = opt.physicsThreads >= 0 ? opt.physicsThreads : engine::PhysicsWorld::DefaultThreads();

#ifdef __EMSCRIPTEN__
    ro.contentDirectory = "/content";  // the page's preloaded package
#endif
    try {
        run->runtime = std::make_unique<engine::Runtime>(ro);
        engine::Runtime& runtime = *run->runtime;
        if (opt.logLevel) runtime.log().SetEchoLevels(*opt.logLevel, error);
        runtime.screen() = {opt.width, opt.height};
        RegisterGameTypes(runtime.types());
        RegisterContentPrefabs(runtime);
        DefinePowerScreens(runtime);
        // Saves and preferences reach the disk on a thread of their own: no frame waits for a flush.
        runtime.system<engine::FileWriter>().StartWorker();
        runtime.system<engine::PlayerPrefs>();
        // Animation, material and sound files have loaded by now (the log has shown what is wrong):
        // a broken one stops the game before its first frame.
        const std::vector<std::string> libraryProblems = ContentCheck::Libraries(runtime);
        runtime.log().SetCapture(opt.checkContent);  // a long run keeps no log in memory
        if (!libraryProblems.empty() && !opt.checkContent) return 2;
        if (opt.checkContent) {
            RegisterScenes(runtime);
            std::vector<std::string> problems = libraryProblems;
            for (std::string& p : ContentCheck::Run(runtime)) problems.push_back(std::move(p));
            for (const std::string& p : problems) std::fprintf(stderr, "voodoria: %s\n", p.c_str());
            if (problems.empty()) std::puts("content: every scene and prefab loads strictly");
            return problems.empty() ? 0 : 2;
        }

        if (script) runtime.system<engine::ScriptedPointer>().Load(std::move(*script));
        // The clips are synthesised beside the window's start.
        if (!opt.headless) runtime.system<engine::AudioLibrary>().SynthesizeInBackground();
        auto& render = runtime.system<engine::RenderSystem>();
        // A headless run draws only when it must take a screenshot, into a hidden window.
        if (!opt.headless || opt.screenshot) {
            auto& window = runtime.system<engine::Window>();
            engine::WindowOptions wo;
            wo.width = opt.width;
            wo.height = opt.height;
            wo.hidden = opt.headless;
            wo.vsync = !opt.headless;
            if (!window.Open(wo))
                return Fail("cannot open a window: " + window.error() +
                            (opt.headless ? "" : " (try --headless)"));
            if (opt.input || opt.headless || opt.autoplay) window.SetPointerInput(false);
            // The sound device opens beside the shaders and the first scene (SDL's video is up).
            if (!opt.headless) runtime.system<engine::AudioSystem>().OpenDeviceInBackground();
            if (!render.UseGl(&error)) return Fail("cannot draw: " + error);
        }

        if (opt.autoplay) runtime.system<Autoplayer>();
        if (opt.record) {
            const auto& screen = runtime.screen();
            auto& recorder = runtime.system<engine::PointerRecorder>();
            if (!recorder.Start(*opt.record, opt.RecordedSettings(screen.width, screen.height)))
                return Fail("--record: " + recorder.error());
        }

        RegisterScenes(runtime);
        // The services layer lives for the whole run, beside every scene.
        LocalAdMediation::Options ads;
        ads.mode = opt.ads == "none" ? LocalAdMediation::Mode::NoFill
                   : opt.ads == "fail" ? LocalAdMediation::Mode::Fail
                                       : LocalAdMediation::Mode::Local;
        ads.autoClose = opt.autoplay || opt.adsCloseThemselves;
        runtime.system<engine::PlatformServices>().SetAds(std::make_unique<LocalAdMediation>(runtime, ads));
        QZBootstrap::Spawn(runtime);
        run->stats = std::make_unique<RunStats>(runtime, opt.autoplay);
        // The boot scene reads the position when it loads.
        if (opt.position) runtime.system<engine::PlayerPrefs>().SetInt("sceneNumber", opt.position);
        runtime.LoadSceneNow(0);
#ifdef __EMSCRIPTEN__
        RunInBrowser(std::move(run));
        return 0;
#endif

        // Headless frames are a fixed 1/120 s as fast as the CPU allows; a window runs the same
        // 120 Hz updates against the real clock and draws the latest of them each display frame.
        if (opt.headless) {
            while (!run->Over()) run->Frame(engine::Runtime::kHeadlessFrameTime);
        } else {
            using clock = std::chrono::steady_clock;
            const auto origin = clock::now();
            auto now = [&] { return std::chrono::duration<double>(clock::now() - origin).count(); };
            engine::FixedStepLoop loop(runtime);
            bool stop = false;
            auto before = [&] {
                stop = run->Over();
                if (!stop) run->stats->BeforeFrame();
                return !stop;
            };
            auto after = [&] { run->stats->AfterFrame(); };
            while (!stop && !run->Over()) {
                loop.RunDue(now(), before, after);
                const double wait = loop.SecondsToNextStep(now());
                if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
            }
        }
        return run->Finish();
    } catch (const engine::SceneFileError& e) {
        return Fail(e.what());
    } catch (const std::exception& e) {
        return Fail(std::string("stopped: ") + e.what());
    }
    return 0;
}
