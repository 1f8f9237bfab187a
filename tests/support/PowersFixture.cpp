/*
 * Turns the shipped power configuration into a small home-screen scene. ShippedFile parses the
 * file, CollectBlocks flattens its object tree into one block of values per component type, and
 * Build feeds those blocks to Configured, then wires the object references by hand. Tests adjust
 * `config` and `setup` first and then call Load, which builds the scene, refreshes the cached
 * pointers and runs one frame. Calling Load again replaces the scene and the pointers but keeps
 * the data directory, so saved state can be checked across loads.
 */
#include "tests/support/PowersFixture.h"

#include <fstream>

#include "tests/support/ShippedContent.h"

namespace powerstest {

// A missing or malformed file makes the parse throw. Since `config` is initialized through this
// function, the failure appears while a PowersWorld is being constructed.
nlohmann::json ShippedFile() {
    std::ifstream in(std::filesystem::path(VOODORIA_CONTENT_DIR) / "config" / "powers.json");
    return nlohmann::json::parse(in);
}

// Walks the tree depth first, an object's own components before its children, and gathers values
// by component type.
static void CollectBlocks(const nlohmann::json& object, nlohmann::json& out) {
    for (const auto& component : object.value("components", nlohmann::json::array())) {
        const std::string type = component["type"].get<std::string>();
        nlohmann::json values = nlohmann::json::object();
        for (const auto& [key, value] : component.items()) {
            // Strings and lists of strings are references into the tree, apart from the display
            // names; the small scene below wires its own references.
            const bool reference =
                value.is_string() || (value.is_array() && !value.empty() && value[0].is_string());
            // The type becomes the key of the block, so it is left out of the values; Configured
            // puts it back when a component is made. A list is judged by its first element: [1, 2]
            // or a list of objects is kept, ["a", "b"] is dropped unless it is powerNames, and an
            // empty list is kept.
            if (key != "type" && (!reference || key == "powerNames")) values[key] = value;
        }
        // The first component of a type wins, and later ones with other values are ignored.
        // Repeated components such as cards or rows therefore contribute a single block.
        if (!out.contains(type)) out[type] = values;
    }
    for (const auto& child : object.value("children", nlohmann::json::array()))
        CollectBlocks(child, out);
}

nlohmann::json Config() {
    const nlohmann::json file = ShippedFile();
    nlohmann::json out = nlohmann::json::object();
    CollectBlocks(file["PowerScreens"], out);
    // The game manager has its own top-level entry beside the screen tree. It is assigned after
    // the walk, so it replaces any block collected under the same name.
    out["GameManager"] = file["GameManager"];
    return out;
}

GameObject& Make(Scene& s, const std::string& name, GameObject* parent, bool active) {
    GameObject& go = s.CreateGameObject(name, parent ? &parent->transform() : nullptr);
    go.SetActive(active);
    return go;
}

// Only the children start hidden; the parent is active, so switching on one child is enough to
// show it as long as the ancestors are shown. Names carry the index directly, as in "Icons0" to
// "Icons7".
GameObject& WithChildren(Scene& s, const std::string& name, int count, GameObject* parent) {
    GameObject& go = Make(s, name, parent);
    for (int i = 0; i < count; ++i) Make(s, name + std::to_string(i), &go, false);
    return go;
}

engine::Text& TextAt(Scene& s, const std::string& name, GameObject& parent) {
    return Make(s, name, &parent).AddComponent<engine::Text>();
}

// `dir` is declared before `runtime`, so the path is ready when Options reads it.
PowersWorld::PowersWorld() : runtime(Options(dir.path)) {
    runtime.log().SetEchoLevel(engine::Log::Level::Error);
    // Configured creates components by their type name, so the types must be registered before the
    // first Load.
    RegisterGameTypes(runtime.types());
    // The builder reads `config` and `setup` when the scene loads, which is why a test can still
    // change them after construction.
    runtime.sceneManager().Register(kLevel, "Home", [this](Scene& s) { Build(s); });
    auto& clips = runtime.system<engine::AnimationLibrary>();
    for (const char* name :
         {"UpgradeIdle", "UpgradeActive", "UpgradeDeactive", "GlowImage", "Normal"}) {
        engine::AnimationClip c;
        c.name = name;
        c.length = 0.3f;
        clips.Define(std::move(c));
    }
    engine::AnimationClip pop;
    pop.name = "UpgradePopup";
    pop.length = 0.5f;
    // The event sits 0.2 s into a 0.5 s clip, so a test has to run past that moment before it can
    // see what the event changes.
    pop.events.push_back({0.2f, "SetLevelNumberAndColors", {}});
    clips.Define(std::move(pop));
}

engine::RuntimeOptions PowersWorld::Options(const std::filesystem::path& dir) {
    engine::RuntimeOptions o;
    o.dataDirectory = dir;
    return o;
}

// The lookups run after the build and before the first tick, so the pointers belong to the new
// scene, and objects added by `setup.extra` can be found too. Pointers kept from an earlier Load
// must not be used. `cards` has the order the search returns, so identify a card by its powerIndex
// instead of its position.
void PowersWorld::Load() {
    runtime.LoadSceneNow(kLevel);
    Scene& s = runtime.activeScene();
    gm = s.FindObjectOfType<GameManager>(true);
    powers = s.FindObjectOfType<PowerUpgradeManager>(true);
    slots = s.FindObjectOfType<InLevelPowerSelection>(true);
    ui = s.FindObjectOfType<UIManager>(true);
    player = s.FindObjectOfType<PlayerControls>(true);
    popup = s.FindObjectOfType<UpgradeAnimation>(true);
    skillList = s.FindObjectOfType<UpgradeUIManager>(true);
    bar = s.FindObjectOfType<SliderHandler>(true);
    cards = s.FindObjectsOfType<PowerUpgradeCardRef>(true);
    runtime.Tick();
}

void PowersWorld::Run(float seconds) {
    testsupport::RunFor(runtime, seconds);
}

GameObject* PowersWorld::Find(const std::string& path) {
    return testsupport::FindPath(runtime.activeScene(), path);
}

// Looks at the object's own flag, so an object under a hidden parent can still count as shown. A
// missing object gives false.
bool PowersWorld::Shown(const std::string& path) {
    GameObject* go = Find(path);
    return go && go->activeSelf();
}

int PowersWorld::ShownChild(const std::string& path) {
    GameObject* go = Find(path);
    int shown = -1;
    // With child 2 alone active the result goes from -1 to 2. If child 5 is active too it becomes
    // -2, and it stays there for further ones because only -1 is ever replaced by an index. A
    // missing object skips the loop and gives -1, the same as no shown child.
    for (int i = 0; go && i < go->transform().childCount(); ++i)
        if (go->transform().GetChild(i)->gameObject().activeSelf()) shown = shown == -1 ? i : -2;
    return shown;
}

std::string PowersWorld::TextOf(const std::string& path) {
    GameObject* go = Find(path);
    engine::Text* t = go ? go->GetComponent<engine::Text>() : nullptr;
    // The marker tells a missing object or text component apart from a text that is empty.
    return t ? t->text : "<none>";
}

// Reads the same `config` the scene is built from, so expected prices follow any change a test
// made to it before loading. Both indexes must exist in the table, since this const access does
// not check them.
int PowersWorld::Price(int power, int step) const {
    return config["PowerUpgradeManager"]["powerCostByLevels"][power]["powerLevelCost"][step]
        .get<int>();
}

bool PowersWorld::FileExists(std::string_view name) const {
    // The first character of the name is dropped, so "/a.dat" is looked up as a.dat inside the
    // data directory. Left in place, a leading slash would make the path absolute and the join
    // would discard the directory. An empty name throws.
    return std::filesystem::exists(dir.path / std::string(name).substr(1));
}

void PowersWorld::Build(Scene& s) {
    auto& managers = Make(s, "Managers");
    auto& order = Configured<PowerOrderManager>(s, "PowerOrder", config["PowerOrderManager"]);
    // Configured makes a root object, so the manager has to be moved under Managers afterwards.
    order.transform().SetParent(&managers.transform());

    auto& player = Make(s, "Player").AddComponent<PlayerControls>();
    player.dollSmokeParticle = &WithChildren(s, "DollSmoke", 8, &player.gameObject());
    player.ControlIndicationCircles = &Make(s, "Circles", &player.gameObject(), false);
    for (int i = 0; i < 8; ++i)
        player.tutorialList.emplace_back(&Make(s, "Tutorial" + std::to_string(i), nullptr, false));

    auto& sound = Make(s, "Sound", &managers);
    sound.AddComponent<engine::AudioSource>().playOnAwake = false;
    sound.AddComponent<SoundManager>();

    auto& gm = Make(s, "GameManager", &managers).AddComponent<GameManager>();
    gm.powerOrderManager = &order;
    // Fixed here and not taken from `setup` or `config`; a test that needs another value can set
    // it in `setup.extra`.
    gm.controlUnlockNumber = 4;
    gm.tapUnlockIndex = setup.tapUnlockIndex;
    gm.holdUnlokIndex = setup.holdUnlokIndex;
    gm.swipeUnlockIndex = setup.swipeUnlockIndex;
    gm.newPowerDatas = setup.newPowerDatas;
    // The progression steps come from the shipped file, while the unlock flags above come from the
    // test's setup.
    gm.progressionAmount = config["GameManager"]["progressionAmount"].get<std::vector<int>>();
    gm.skillTutorialFocusPanel = &Make(s, "SkillTutorialFocus", nullptr, false);

    auto& ui = Make(s, "UI").AddComponent<UIManager>();
    ui.levelType = setup.levelType;
    ui.soulCountText = &TextAt(s, "HudSouls", ui.gameObject());

    auto& powers = Configured<PowerUpgradeManager>(s, "Upgrades", config["PowerUpgradeManager"]);
    powers.transform().SetParent(&managers.transform());
    // References were stripped from the configuration, so the objects the manager points to are
    // created and assigned here. Most start hidden, which lets a test notice when the manager
    // shows one.
    powers.soulCountText = &TextAt(s, "UpgradeSouls", powers.gameObject());
    powers.powerButtonIndicator = &Make(s, "PowerButtonBadge", nullptr, false);
    powers.tutorialHanAtPowerButton = &Make(s, "PowerButtonHand", nullptr, false);
    powers.buttonHandObj = &Make(s, "VideoHand", nullptr, false);
    auto& videoButton = Make(s, "VideoButton");
    powers.buttonGlowAnimObj = &Make(s, "Glow", &videoButton, false);
    powers.textMeshForVideo = &TextAt(s, "VideoText", videoButton);
    powers.skillUpgradeIndicators = {&Make(s, "SkillBadge", nullptr, false)};
    powers.skillButtons = {&Make(s, "SkillButton", nullptr, false)};

    auto& slots = Configured<InLevelPowerSelection>(s, "Slots", config["InLevelPowerSelection"]);
    BuildSlotRows(s, slots);

    auto& menu = Make(s, "PowerMenu");
    // Cards are appended in power order, so the index in this list equals the card's powerIndex.
    for (int p = 0; p < 8; ++p) powers.powerUpgradeCards.emplace_back(&BuildCard(s, menu, p));
    powers.upgradeAnimation = &BuildPopup(s);
    powers.UpgradeUIManager = &BuildSkillList(s).gameObject();

    auto& levelBar = WithChildren(s, "LevelBarIcon", 8);
    levelBar.AddComponent<PowerIconAtLevelBarHandler>().index = 5;

    // Runs after all wiring, so the callback can override any of it.
    if (setup.extra) setup.extra(s);
}

// Builds two parallel rows of three slots, one for the menu and one for the level, with both
// parents hidden. Child names repeat between slots, so a path needs the slot as well, as in
// "HomeSlots/MenuSlot1/Icons".
void PowersWorld::BuildSlotRows(Scene& s, InLevelPowerSelection& slots) {
    auto& home = Make(s, "HomeSlots", nullptr, false);
    auto& panel = Make(s, "InLevelPowerPanel", nullptr, false);
    slots.slotPowerUIs = &home;
    slots.inLevelPowerSelectionPanel = &panel;
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        auto& menuSlot = Make(s, "MenuSlot" + n, &home);
        // Entry i of each list belongs to slot i, so the lists must be filled together in the same
        // pass.
        slots.slotPowerIconParentInMenu.emplace_back(&WithChildren(s, "Icons", 8, &menuSlot));
        slots.menuButtonFrames.emplace_back(&Make(s, "Frame", &menuSlot, false));
        slots.slotArrows.emplace_back(&Make(s, "Arrow", &menuSlot, false));
        auto& levelSlot = Make(s, "LevelSlot" + n, &panel);
        slots.slotPowerIconParentInLevel.emplace_back(&WithChildren(s, "Icons", 8, &levelSlot));
        slots.levelButtonFrames.emplace_back(&Make(s, "Frame", &levelSlot, false));
    }
}

PowerUpgradeCardRef& PowersWorld::BuildCard(Scene& s, GameObject& menu, int power) {
    auto& go = Make(s, "Card" + std::to_string(power), &menu);
    auto& card = go.AddComponent<PowerUpgradeCardRef>();
    card.powerIndex = power;
    card.backImage = &go.AddComponent<engine::Image>();
    card.backSprites = {"card", "cardSelected"};
    card.upgradeTextBack = &TextAt(s, "Caption", go);
    card.upgradeBackColor = {engine::Color::White(), engine::Color::Yellow()};
    // Lock and Unlock both start hidden, so whichever one appears was chosen by the game code and
    // not by this setup.
    card.activateObjectsAtLock = {&Make(s, "Lock", &go, false)};
    card.activateObjectsAtUnlock = {&Make(s, "Unlock", &go, false)};
    // The pair starts in the state before the maximum level: the purchase object shown, the mark
    // hidden.
    card.listToToggleObjOnMax = {&Make(s, "Purchase", &go), &Make(s, "MaxMark", &go, false)};
    card.txt_costOfLevelUp = &TextAt(s, "Cost", go);
    card.lvlText = &TextAt(s, "Level", go);
    card.upgradeIndicator = &Make(s, "Badge", &go, false);
    card.newPowerText = &Make(s, "NewTag", &go, false);
    card.hand_PurchaseButton = &Make(s, "PurchaseHand", &go, false);
    card.hand_SelectPower = &Make(s, "SelectHand", &go, false);
    card.upgradePanelButton = &Make(s, "PanelButton", &go).AddComponent<engine::Button>();
    card.soulBuyButton = &Make(s, "SoulButton", &go).AddComponent<engine::Button>();
    card.watchAdBuyButton = &Make(s, "AdButton", &go).AddComponent<engine::Button>();
    auto& anim = go.AddComponent<engine::Animation>();
    anim.playAutomatically = false;
    card.upgradePanelAnimation = &anim;
    return card;
}

UpgradeAnimation& PowersWorld::BuildPopup(Scene& s) {
    auto& go = Make(s, "Popup", nullptr, false);
    auto& popup = go.AddComponent<UpgradeAnimation>();
    // The position in the list carries the meaning: name at 0, level at 1, enemies at 2.
    for (const char* name : {"Name", "Level", "Enemies"})
        popup.txt_ToSetInfo.emplace_back(&TextAt(s, name, go));
    for (int i = 0; i < 4; ++i)
        popup.trans_ToAnimate.emplace_back(&Make(s, "Part" + std::to_string(i), &go).transform());
    // Code that reset each part to a scale of 1 would leave this one at half its size, which makes
    // the difference visible.
    popup.trans_ToAnimate[1]->SetLocalScale({2, 2, 2});  // a part drawn larger than 1
    popup.powerParent = &WithChildren(s, "Pictures", 8, &go);
    auto& anim = go.AddComponent<engine::Animation>();
    // Must match the name of the clip defined in the constructor, which also carries the timed
    // event.
    anim.clip = "UpgradePopup";
    anim.playAutomatically = false;
    popup.upgradePanelAnimation = &anim;
    return popup;
}

UpgradeUIManager& PowersWorld::BuildSkillList(Scene& s) {
    // The list itself is created inactive, so the bar and other objects below it stay out of view
    // until it is opened, even those whose own flag is on.
    auto& list = Configured<UpgradeUIManager>(s, "SkillList", config["UpgradeUIManager"], false);
    GameObject& go = list.gameObject();
    list.Content = &Make(s, "Content", &go).AddComponent<engine::RectTransform>();
    list.ButtonParent = &BuildRow(s, go);
    list.BackGroundAfterAllUnlocks = &Make(s, "AllTaken", &go, false);
    list.NotEnoughSouls = &Make(s, "NotEnoughSouls", &go, false);
    list.BackButtonFocusPanel = &Make(s, "BackFocus", &go, false);

    auto& barGo = Make(s, "Bar", &go);
    auto& bar = barGo.AddComponent<SliderHandler>();
    // The bar is added by hand as a child of the list, so its one configured number is copied over
    // separately.
    bar.soulCount = config["SliderHandler"]["soulCount"].get<int>();
    bar.contentTransform = list.Content;
    auto& background = Make(s, "Background", &barGo);
    auto& pointer = Make(s, "Pointer", &barGo);
    bar.Background = &background.AddComponent<engine::RectTransform>();
    bar.Pointer = &pointer.AddComponent<engine::RectTransform>();
    bar.Background->SetAnchoredPosition({0, 40});
    bar.Background->sizeDelta = {20, 60};
    // With a centred pivot, the background at y 40 with height 60 reaches up to 40 + 60 / 2 = 70,
    // so the pointer starts level with its top edge.
    bar.Pointer->SetAnchoredPosition({0, 70});
    bar.sliderImages = {&background, &pointer};
    bar.textMeshInSliderIndicator = &TextAt(s, "Indicator", pointer);
    auto& glow = Make(s, "Glow", &barGo).AddComponent<engine::Animation>();
    glow.playAutomatically = false;
    // The empty first entry keeps the glow at index 1, so code that walks this list meets a null
    // there.
    bar.sliderAnimations = {nullptr, &glow};
    bar.skull = &Make(s, "Skull", &barGo, false);
    list.sliderHandler = &bar;
    return list;
}

GameObject& PowersWorld::BuildRow(Scene& s, GameObject& list) {
    auto& go = Make(s, "Row", &list, false);
    auto& frame = Make(s, "Frame", &go);
    Make(s, "Body", &frame);
    Make(s, "Link", &frame);
    auto& row = go.AddComponent<ButtonInfo>();
    // This is the list of strings that CollectBlocks lets through; without that exception the key
    // would be missing here and the conversion would fail.
    row.powerNames = config["ButtonInfo"]["powerNames"].get<std::vector<std::string>>();
    row.normalPowerIcons = &WithChildren(s, "Colour", 8, &go);
    row.bnwPowerIcons = &WithChildren(s, "Grey", 8, &go);
    row.buttonImage = &go.AddComponent<engine::Image>();
    row.buttonSprites = {"rowOpen", "rowTaken"};
    row.powerInfoBox = &Make(s, "InfoBox", &go, false);
    row.upgradeArrowParent = &Make(s, "UpArrow", &go, false);
    row.powerNameText = &TextAt(s, "Name", go);
    row.powerCostText = &TextAt(s, "Cost", go);
    row.powerDescriptionText = &TextAt(s, "Description", go);
    row.enemyCountText = &TextAt(s, "Enemies", go);
    // The order fixes the indexes: Buy 0, Taken 1, NotAvailable 2, NotEnough 3. All four start
    // hidden, so ShownChild-style checks on the row depend on what the game code activates.
    for (const char* name : {"Buy", "Taken", "NotAvailable", "NotEnough"})
        row.powerCostNUnlockedButtons.emplace_back(&Make(s, name, &go, false));
    row.SliderFill = &Make(s, "Fill", &go).AddComponent<engine::Image>();
    row.BigSliderFill = &Make(s, "BigFill", &go).AddComponent<engine::Image>();
    // Both bars start empty, so any fill a test reads later was put there by the running game
    // code.
    row.SliderFill->fillAmount = 0;
    row.BigSliderFill->fillAmount = 0;
    row.buttonFocusTutorialPanel = &Make(s, "Focus", &go, false);
    row.tutorialHands = {&Make(s, "Hand0", &go, false), &Make(s, "Hand1", &go, false)};
    return go;
}

}  // namespace powerstest
