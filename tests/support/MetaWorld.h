#pragma once
// The shipped first level, headless, for the meta screens: the skin shop, the rank ladder, the
// opponent search and the slot machine as the player gets them. A test presses their buttons
// the way a finger does (only a shown, pressable button reacts) and can reload the scene or
// start the game afresh on the same data directory.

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
#include "tests/support/ShippedContent.h"

namespace metatest {

namespace fs = std::filesystem;

using testsupport::ReadJson;

class MetaWorld {
public:
    static constexpr int kLevel = 1;

    fs::path dataDir = fs::temp_directory_path() / ("voodoria-meta-" + std::to_string(std::random_device{}()) +
                                                    std::to_string(std::random_device{}()));
    std::unique_ptr<engine::Runtime> runtime;

    explicit MetaWorld(uint64_t seed = 5);
    ~MetaWorld();

    // A new game process on the same data directory, at the first level's home screen.
    void Start();
    // The level scene built again, as after a level ends.
    void Reload();
    void Run(float seconds);
    // Runs until done() or the time is up; false when it timed out.
    template <class F>
    bool RunUntil(F done, float seconds) {
        for (float t = 0; t < seconds; t += engine::Runtime::kHeadlessFrameTime) {
            if (done()) return true;
            runtime->Tick();
        }
        return done();
    }

    engine::PlayerPrefs& prefs();
    GameManager& gm();

    // An object by "/Root/child/path".
    engine::GameObject& Find(const std::string& path);
    bool Shown(const std::string& path);
    std::string TextOf(const std::string& path);
    bool Pressable(const std::string& path);
    // A tap on a button; false (and nothing happens) when it is hidden or not pressable.
    bool Tap(const std::string& path);

private:
    uint64_t seed_;
};

}  // namespace metatest
