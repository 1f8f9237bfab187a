/*
 * Sets up a runtime with two registered scenes: a boot scene holding a level loader, and a level
 * scene that BuildLevel assembles object by object. The constructor only registers the builders,
 * and a builder runs when its scene is loaded, so a test edits `config` after construction and
 * before Boot. Boot then ticks through the loader into the level and returns handles to its main
 * objects. Current looks those handles up again in whichever scene is active, which is needed
 * after another scene load. Find and Shown inspect the active scene by object name.
 */
#include "tests/support/FlowFixture.h"

namespace flowtest {

// A null parent makes the object a root of the scene. The active flag is set before the caller
// gets the object, so components are added to an object already in its starting state.
engine::GameObject& Make(engine::Scene& s, const std::string& name, engine::GameObject* parent,
                         bool active) {
    engine::GameObject& go = s.CreateGameObject(name, parent ? &parent->transform() : nullptr);
    go.SetActive(active);
    return go;
}

// The parent is created inactive as well as its children, so a caller that wants it shown must
// activate it afterwards. Children are numbered from zero: a count of 2 for "UnlockBarPanel" gives
// UnlockBarPanel_0 and UnlockBarPanel_1.
engine::GameObject& WithChildren(engine::Scene& s, const std::string& name, int count,
                                 engine::GameObject* parent) {
    engine::GameObject& go = Make(s, name, parent, false);
    for (int i = 0; i < count; ++i) Make(s, name + "_" + std::to_string(i), &go, false);
    return go;
}

std::vector<PowerOrderManager::PowerData> Catalogue() {
    const char* names[] = {"Pin",      "HoldBodyPart", "Knife",   "Knuckle",
                           "HoldNeck", "Hammer",       "Scissor", "Fire"};
    std::vector<PowerOrderManager::PowerData> order;
    // The control type cycles with p while p / 3 counts the position within that type. For p = 7
    // ("Fire") this gives position 2 and control value 2; for p = 3 ("Knuckle"), position 1 and
    // control value 1.
    for (int p = 0; p < 8; ++p)
        order.push_back({names[p], p, p / 3, PlayerControls::PlayerControlStat(p % 3 + 1)});
    return order;
}

NewPowerData Flags(std::vector<int> v) {
    return NewPowerData{std::make_shared<std::vector<int>>(std::move(v))};
}

// `dir` is declared before `runtime` in the class, so its path exists when the runtime's options
// are made, and the directory object outlives the runtime. Swapping the two members would break
// both.
FlowWorld::FlowWorld() : runtime(Options(dir.path)) {
    runtime.log().SetEchoLevel(engine::Log::Level::Error);
    runtime.sceneManager().Register(kBoot, "Boot", [](engine::Scene& s) {
        auto& loader = Make(s, "LevelLoader").AddComponent<LevelLoader>();
        // The extra entry makes indexes 0 to kLevelCount valid, and each of them leads to the one
        // level scene.
        loader.finalLevelOrder.assign(LevelLoader::kLevelCount + 1, kLevel);
    });
    // Capturing `this` means the level reads `config` at load time, so changes made between two
    // loads show up in the second level.
    runtime.sceneManager().Register(kLevel, "Level", [this](engine::Scene& s) { BuildLevel(s); });
    // Rewarded ads are watched to the end at once, so rewards can be played through.
    auto fake = std::make_unique<servicestest::FakeAdMediation>();
    fake->finishAtOnce = true;
    // The raw pointer has to be taken before the move below empties `fake`. The test uses it to
    // reach the ads object without owning it.
    ads = fake.get();
    runtime.system<engine::PlatformServices>().SetAds(std::move(fake));
    // The persistent scene is separate from the boot and level scenes, so AdsManager is created
    // once here and not by BuildLevel. The fake ads are already installed at this point.
    runtime.persistentScene().CreateGameObject("AdsManager").AddComponent<AdsManager>();
    for (const char* clip : {"CurrentLevelBar", "GemTextReward", "Out", "PowerUnlock",
                             "NewPowerUnlock", "DarkToColor2", "Shake"}) {
        engine::AnimationClip c;
        c.name = clip;
        c.length = 0.5f;
        runtime.system<engine::AnimationLibrary>().Define(std::move(c));
    }
}

// Static because it runs in the constructor's initializer list, before the runtime exists.
engine::RuntimeOptions FlowWorld::Options(const std::filesystem::path& dir) {
    engine::RuntimeOptions o;
    o.dataDirectory = dir;
    return o;
}

engine::PlayerPrefs& FlowWorld::prefs() {
    return runtime.system<engine::PlayerPrefs>();
}

// Needs the audio system to be running on its null device, as the pointer is dereferenced
// directly.
engine::NullAudioDevice& FlowWorld::audio() {
    return *runtime.system<engine::AudioSystem>().nullDevice();
}

engine::Haptics& FlowWorld::haptics() {
    return runtime.system<engine::Haptics>();
}

Level FlowWorld::Boot() {
    runtime.LoadSceneNow(kBoot);
    runtime.Tick();  // the loader's first frame asks for the level
    runtime.Tick();  // the level's first frame
    return Current();
}

Level FlowWorld::Current() {
    engine::Scene& s = runtime.activeScene();
    return {s.FindObjectOfType<GameManager>(true), s.FindObjectOfType<UIManager>(true),
            s.FindObjectOfType<SoundManager>(true), s.FindObjectOfType<PlayerControls>(true)};
}

void FlowWorld::Run(float seconds) {
    const int frames = static_cast<int>(seconds * 120.0f + 0.5f);
    for (int i = 0; i < frames; ++i) runtime.Tick();
}

// Roots are tried in order, each by its own name first and then through its transform, so the
// first match wins when names repeat. The result is null when nothing matches.
engine::GameObject* FlowWorld::Find(const std::string& name) {
    for (engine::GameObject* root : runtime.activeScene().roots()) {
        if (root->name() == name) return root;
        if (engine::Transform* t = root->transform().Find(name)) return &t->gameObject();
    }
    return nullptr;
}

// Tests the object's own flag and ignores its parents: SoulReward counts as shown from the start
// although the SoulsAndGemsPanel above it is hidden. A missing object gives false, just like a
// hidden one.
bool FlowWorld::Shown(const std::string& name) {
    engine::GameObject* go = Find(name);
    return go && go->activeSelf();
}

void FlowWorld::BuildLevel(engine::Scene& s) {
    auto& managers = Make(s, "Managers");
    auto& order = Make(s, "PowerOrder", &managers).AddComponent<PowerOrderManager>();
    order.staticPowerOrder = Catalogue();

    auto& player = Make(s, "Player").AddComponent<PlayerControls>();
    player.dollSmokeParticle = &WithChildren(s, "DollSmoke", 8, &player.gameObject());
    player.ControlIndicationCircles = &Make(s, "Circles", &player.gameObject(), false);
    for (int i = 0; i < 8; ++i)
        player.tutorialList.emplace_back(&Make(s, "Tutorial" + std::to_string(i), nullptr, false));

    auto& sound = Make(s, "Sound", &managers);
    sound.AddComponent<engine::AudioSource>().playOnAwake = false;
    auto& sm = sound.AddComponent<SoundManager>();
    sm.levelCompleteSound = "levelCompleteSound";
    sm.gameoverSound = "gameoverSound";
    sm.breakGlassSound = "breakGlassSound";
    sm.buttonClickSound = "buttonClickSound";
    sm.panelScaleInSound = "panelScaleInSound";
    sm.confettieSound = "confettieSound";
    sm.searchingSound = "searchingSound";
    sm.tingSound = "tingSound";

    Make(s, "Ads", &managers).AddComponent<AdManager>();
    Make(s, "Upgrades", &managers).AddComponent<PowerUpgradeManager>();
    auto& slots = Make(s, "Slots", &managers).AddComponent<InLevelPowerSelection>();
    slots.inLevelPowerSelectionPanel = &Make(s, "InLevelPowerPanel");

    auto& ui = Make(s, "UI").AddComponent<UIManager>();
    ui.coinText = &Make(s, "CoinText", &ui.gameObject()).AddComponent<engine::Text>();
    ui.levelCompletePanel = &Make(s, "LevelCompletePanel", &ui.gameObject(), false);
    ui.gameOverPanel = &Make(s, "GameOverPanel", &ui.gameObject(), false);
    ui.brokenGlass = &Make(s, "BrokenGlass", &ui.gameObject(), false);
    ui.TransitionAnim = &Make(s, "Transition", &ui.gameObject()).AddComponent<engine::Animation>();
    ui.TransitionAnim->playAutomatically = false;

    // Level-end screens.
    auto& gm = Make(s, "GameManager", &managers).AddComponent<GameManager>();
    gm.powerOrderManager = &order;
    gm.controlUnlockNumber = config.controlUnlockNumber;
    gm.progressionAmount = config.progressionAmount;
    // The list sizes follow the catalogue: Pin, Knuckle and Scissor are tap powers, HoldBodyPart,
    // HoldNeck and Fire hold powers, Knife and Hammer swipe powers. Pin alone starts with its flag
    // set. The new-power flags below have the same 3, 3, 2 shape.
    gm.tapUnlockIndex = {1, 0, 0};
    gm.holdUnlokIndex = {0, 0, 0};
    gm.swipeUnlockIndex = {0, 0};
    gm.newPowerDatas = {Flags({0, 0, 0}), Flags({0, 0, 0}), Flags({0, 0})};
    auto& screens = Make(s, "LevelEnd");
    gm.UnlockPanel = &Make(s, "UnlockPanel", &screens, false);
    gm.NextButtonLC = &Make(s, "NextButtonLC", &screens);
    auto& unlockText = Make(s, "UnlockTexts", &screens, false);
    for (const char* kind : {"Tap", "Hold", "Swipe"}) WithChildren(s, kind, 3, &unlockText);
    gm.UnlokTextParent = &unlockText;
    gm.unlockSlider = &Make(s, "UnlockSlider", &screens);
    gm.progressSlider =
        &Make(s, "ProgressFill", gm.unlockSlider.get()).AddComponent<engine::Image>();
    gm.percentageText = &Make(s, "Percentage", gm.unlockSlider.get()).AddComponent<engine::Text>();
    gm.UIConfettie = &Make(s, "UIConfettie", &screens, false);
    // Order matters: the lines below use index 1, the souls and gems panel, as the parent of the
    // reward, text and flight objects.
    gm.soulNGemsPanelsAtLC = {&WithChildren(s, "UnlockBarPanel", 2, &screens),
                              &Make(s, "SoulsAndGemsPanel", &screens, false)};
    gm.soulRewardButtonParent = &Make(s, "SoulReward", gm.soulNGemsPanelsAtLC[1].get());
    gm.progressionRewardParent = &Make(s, "ProgressionReward", &screens);
    gm.soulCountTextAtLevelComplete = {
        &Make(s, "SoulText", gm.soulNGemsPanelsAtLC[1].get()).AddComponent<engine::Text>()};
    gm.gemsCountTextAtLevelComplete = {
        &Make(s, "GemText", gm.soulNGemsPanelsAtLC[1].get()).AddComponent<engine::Text>()};
    gm.collectSoulRefsAtLC = {
        &Make(s, "SoulFlights", gm.soulNGemsPanelsAtLC[1].get()).AddComponent<CollectSoulAtLC>()};
    gm.newCollectSoulNGemRefsAtLC = {
        &Make(s, "GemFlights", gm.soulNGemsPanelsAtLC[1].get()).AddComponent<CollectSoulAtLC>()};
    auto& indicatorParent = Make(s, "PowerIndicatorParent", nullptr, false);
    gm.powerIndicatorInLevel = &WithChildren(s, "PowerIndicator", 8, &indicatorParent);
    // WithChildren returned it inactive, so its own flag is turned on here. Its parent stays
    // hidden, which keeps the indicator out of view until that parent is activated.
    gm.powerIndicatorInLevel->SetActive(true);
    gm.powerIndicatorInLevelText =
        &Make(s, "PowerIndicatorText", &indicatorParent).AddComponent<engine::Text>();

    // Runs last, so the callback can find or replace anything wired above.
    if (config.extra) config.extra(s);
}

}  // namespace flowtest
