#pragma once
// The shipped first level, headless, for the meta screens: the skin shop, the rank ladder, the
// opponent search and the slot machine as the player gets them. A test presses their buttons
// the way a finger does (only a shown, pressable button reacts) and can reload the scene or
// start the game afresh on the same data directory.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/flow/GameManager.h"
#include "game/rigs/ContentPrefabs.h"
#include "services/AdsManager.h"
#include "tests/services/FakeAdMediation.h"

namespace metatest {

namespace fs = std::filesystem;

inline nlohmann::json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in);
}

class MetaWorld {
public:
    static constexpr int kLevel = 1;

    fs::path dataDir = fs::temp_directory_path() / ("voodoria-meta-" + std::to_string(std::random_device{}()) +
                                                    std::to_string(std::random_device{}()));
    std::unique_ptr<engine::Runtime> runtime;

    explicit MetaWorld(uint64_t seed = 5) : seed_(seed) {
        fs::create_directories(dataDir);
        Start();
    }
    ~MetaWorld() {
        runtime.reset();
        std::error_code ec;
        fs::remove_all(dataDir, ec);
    }

    // A new game process on the same data directory, at the first level's home screen.
    void Start() {
        runtime.reset();
        engine::RuntimeOptions o;
        o.dataDirectory = dataDir;
        o.headless = true;
        o.seed = seed_;
        runtime = std::make_unique<engine::Runtime>(o);
        runtime->log().SetEchoLevel(engine::Log::Level::Silent);
        // Rewarded ads are watched to the end at once, so ad rewards can be played through.
        auto ads = std::make_unique<servicestest::FakeAdMediation>();
        ads->finishAtOnce = true;
        runtime->system<engine::PlatformServices>().SetAds(std::move(ads));
        runtime->persistentScene().CreateGameObject("AdsManager").AddComponent<AdsManager>();
        RegisterGameTypes(runtime->types());
        RegisterContentPrefabs(*runtime);
        const fs::path content = VOODORIA_CONTENT_DIR;
        runtime->prefabs().Define("PowerScreens", ReadJson(content / "config/powers.json")["PowerScreens"]);
        const auto scenes = ReadJson(content / "scenes/build.json")["scenes"];
        for (size_t i = 0; i < scenes.size(); ++i)
            runtime->sceneManager().Register(static_cast<int>(i), (content / "scenes" / scenes[i].get<std::string>()).string());
        Reload();
    }
    // The level scene built again, as after a level ends.
    void Reload() {
        runtime->LoadSceneNow(kLevel);
        runtime->Tick();
    }
    void Run(float seconds) {
        const int frames = static_cast<int>(seconds / engine::Runtime::kHeadlessFrameTime + 0.5f);
        for (int i = 0; i < frames; ++i) runtime->Tick();
    }
    // Runs until done() or the time is up; false when it timed out.
    template <class F>
    bool RunUntil(F done, float seconds) {
        for (float t = 0; t < seconds; t += engine::Runtime::kHeadlessFrameTime) {
            if (done()) return true;
            runtime->Tick();
        }
        return done();
    }

    engine::PlayerPrefs& prefs() { return runtime->system<engine::PlayerPrefs>(); }
    GameManager& gm() { return *GameManager::instance; }

    // An object by "/Root/child/path".
    engine::GameObject& Find(const std::string& path) {
        const auto slash = path.find('/', 1);
        const std::string root = path.substr(1, slash - 1);
        for (engine::GameObject* go : runtime->activeScene().roots()) {
            if (go->name() != root) continue;
            if (slash == std::string::npos) return *go;
            if (engine::Transform* t = go->transform().Find(path.substr(slash + 1))) return t->gameObject();
        }
        throw std::runtime_error("no object " + path);
    }
    bool Shown(const std::string& path) { return Find(path).activeInHierarchy(); }
    std::string TextOf(const std::string& path) { return Find(path).GetComponent<engine::Text>()->text; }
    bool Pressable(const std::string& path) {
        engine::GameObject& go = Find(path);
        auto* b = go.GetComponent<engine::Button>();
        return b && go.activeInHierarchy() && b->IsInteractable();
    }
    // A tap on a button; false (and nothing happens) when it is hidden or not pressable.
    bool Tap(const std::string& path) {
        if (!Pressable(path)) return false;
        Find(path).GetComponent<engine::Button>()->Press();
        runtime->Tick();
        return true;
    }

private:
    uint64_t seed_;
};

}  // namespace metatest
