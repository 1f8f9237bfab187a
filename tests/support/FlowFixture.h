#pragma once
// A small level scene for the game-flow tests: the scene singletons, the level-end screens with
// just the objects the flow shows and hides, and a boot scene whose loader maps every position
// to the level. Run headless with a temporary data directory per test.

#include <filesystem>
#include <functional>
#include <vector>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelLoader.h"
#include "game/meta/CollectSoulAtLC.h"
#include "game/player/PlayerControls.h"
#include "game/powers/InLevelPowerSelection.h"
#include "game/powers/PowerOrderManager.h"
#include "game/powers/PowerUpgradeManager.h"
#include "game/presentation/AdManager.h"
#include "engine/platform/PlatformServices.h"
#include "services/AdsManager.h"
#include "tests/services/FakeAdMediation.h"
#include "game/presentation/SoundManager.h"
#include "game/presentation/UIManager.h"
#include "tests/support/TempDir.h"

namespace flowtest {

using TempDir = testsupport::TempDir;

engine::GameObject& Make(engine::Scene& s, const std::string& name, engine::GameObject* parent = nullptr,
                         bool active = true);

// An object with `count` inactive children.
engine::GameObject& WithChildren(engine::Scene& s, const std::string& name, int count,
                                 engine::GameObject* parent = nullptr);

// The catalogue in unlock order: power number p has type Tap, Hold, Swipe for p mod 3.
std::vector<PowerOrderManager::PowerData> Catalogue();

NewPowerData Flags(std::vector<int> v);

// What a test may change in the level before it is built.
struct LevelConfig {
    int controlUnlockNumber = 1;
    std::vector<int> progressionAmount = std::vector<int>(8, 10);
    bool withWaveController = false;
    std::function<void(engine::Scene&)> extra;  // more objects (route, enemies...)
};

// Handles to the level's objects, refreshed after every scene load.
struct Level {
    GameManager* gm = nullptr;
    UIManager* ui = nullptr;
    SoundManager* sound = nullptr;
    PlayerControls* player = nullptr;
    // Which game manager this is: addresses are reused once the old scene is gone, ids never.
    uint64_t gmId() const { return gm ? gm->GetInstanceID() : 0; }
};

class FlowWorld {
public:
    static constexpr int kBoot = 0;
    static constexpr int kLevel = 1;

    TempDir dir{"voodoria-flow"};
    engine::Runtime runtime;
    LevelConfig config;
    servicestest::FakeAdMediation* ads = nullptr;

    FlowWorld();
    static engine::RuntimeOptions Options(const std::filesystem::path& dir);

    engine::PlayerPrefs& prefs();
    engine::NullAudioDevice& audio();
    engine::Haptics& haptics();

    // Boots through the loader into the level and runs its first frame.
    Level Boot();
    Level Current();
    void Run(float seconds);

    engine::GameObject* Find(const std::string& name);
    bool Shown(const std::string& name);

private:
    void BuildLevel(engine::Scene& s);
};

}  // namespace flowtest
