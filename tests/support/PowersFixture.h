#pragma once
// A small home-screen scene for the power tests: the managers (configured from the shipped
// content/config/powers.json), the eight power cards, both slot rows, the level-up popup and the
// skill list with its progress bar. Headless, with its own data directory, and loadable again
// to check what the save files carry into the next scene.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveSystem.h"
#include "game/player/PlayerControls.h"
#include "game/powers/ButtonInfo.h"
#include "game/powers/InLevelPowerSelection.h"
#include "game/powers/PowerIconAtLevelBarHandler.h"
#include "game/powers/PowerOrderManager.h"
#include "game/powers/PowerUpgradeCardRef.h"
#include "game/powers/PowerUpgradeManager.h"
#include "game/powers/SliderHandler.h"
#include "game/powers/UpgradeAnimation.h"
#include "game/powers/UpgradeUIManager.h"
#include "game/presentation/SoundManager.h"
#include "game/presentation/UIManager.h"
#include "tests/support/TempDir.h"

namespace powerstest {

using engine::GameObject;
using engine::Scene;

using TempDir = testsupport::TempDir;

// The shipped power screens: one object tree (scene-file format) with the managers inside.
nlohmann::json ShippedFile();

// The configured values of each component type in the shipped tree, plus the game manager's
// unlock steps, as {"PowerUpgradeManager": {...}, ...}.
nlohmann::json Config();

GameObject& Make(Scene& s, const std::string& name, GameObject* parent = nullptr, bool active = true);

// An active object with `count` hidden children.
GameObject& WithChildren(Scene& s, const std::string& name, int count, GameObject* parent = nullptr);

engine::Text& TextAt(Scene& s, const std::string& name, GameObject& parent);

// A component made from a block of the configuration file, as a level scene would carry it.
template <class T>
T& Configured(Scene& s, const std::string& name, const nlohmann::json& block, bool active = true) {
    nlohmann::json component = block;
    component["type"] = std::string(T::kTypeName);
    nlohmann::json desc = {{"name", name}, {"active", active}, {"components", {component}}};
    return *engine::SceneFile::LoadObject(s, desc).GetComponent<T>();
}

// What a test may change before the scene is built.
struct Setup {
    std::vector<int> tapUnlockIndex{1, 1, 0};  // Pin, Knuckle
    std::vector<int> holdUnlokIndex{1, 0, 0};  // HoldBodyPart
    std::vector<int> swipeUnlockIndex{1, 0};   // Knife
    std::vector<NewPowerData> newPowerDatas;
    UIManager::LevelType levelType = UIManager::LevelType::Normal;
    std::function<void(Scene&)> extra;
};

class PowersWorld {
public:
    static constexpr int kLevel = 1;

    TempDir dir{"voodoria-powers"};
    engine::Runtime runtime;
    nlohmann::json config = Config();
    Setup setup;

    GameManager* gm = nullptr;
    PowerUpgradeManager* powers = nullptr;
    InLevelPowerSelection* slots = nullptr;
    UIManager* ui = nullptr;
    PlayerControls* player = nullptr;
    UpgradeAnimation* popup = nullptr;
    UpgradeUIManager* skillList = nullptr;
    SliderHandler* bar = nullptr;
    std::vector<PowerUpgradeCardRef*> cards;

    PowersWorld();
    static engine::RuntimeOptions Options(const std::filesystem::path& dir);

    // Builds the scene (again) and runs its first frame.
    void Load();
    void Run(float seconds);

    // "Root/child/grandchild", hidden objects included.
    GameObject* Find(const std::string& path);
    bool Shown(const std::string& path);
    // The index of the only shown child, -1 for none, -2 for several.
    int ShownChild(const std::string& path);
    std::string TextOf(const std::string& path);
    int Price(int power, int step) const;
    bool FileExists(std::string_view name) const;

private:
    void Build(Scene& s);
    void BuildSlotRows(Scene& s, InLevelPowerSelection& slots);
    PowerUpgradeCardRef& BuildCard(Scene& s, GameObject& menu, int power);
    UpgradeAnimation& BuildPopup(Scene& s);
    UpgradeUIManager& BuildSkillList(Scene& s);
    GameObject& BuildRow(Scene& s, GameObject& list);
};

}  // namespace powerstest
