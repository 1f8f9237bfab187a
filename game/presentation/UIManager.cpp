// Sections: set-up, settings buttons and the level bar; weapon selection; the single power panel;
// shop, settings and ads; reflection.

#include "game/presentation/UIManager.h"

#include <algorithm>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/meta/DollShopManager.h"
#include "game/player/PlayerControls.h"
#include "game/powers/InLevelPowerSelection.h"
#include "game/powers/PowerOrderManager.h"
#include "game/presentation/SoundManager.h"
#include "services/AdsManager.h"
#include "services/I18nManager.h"
#include "services/InAppManager.h"
#include "services/QZManager.h"
#include "services/SettingManager.h"

namespace {

// Returns null for a missing parent or an index out of range, so calls can be nested:
// Child(Child(markers, 1), block) gives null as soon as one level is missing, and SetActive then
// ignores it.
engine::GameObject* Child(engine::GameObject* go, int index) {
    if (!go || index < 0 || index >= go->transform().childCount()) return nullptr;
    return &go->transform().GetChild(index)->gameObject();
}

void SetActive(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

void Show(const engine::Ref<engine::GameObject>& go, bool on) { SetActive(go.get(), on); }

void Play(const engine::Ref<engine::Animation>& anim, const char* clip) {
    if (anim) anim->Play(clip);
}

// Reads the object's own active flag. A panel whose closing animation is still running therefore
// counts as shown.
bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }

// Out-of-range positions give null, which lets the -1 of AllPowerIndexAt pass through to SetActive
// without a check at each caller.
template <class List>
engine::GameObject* At(const List& list, int i) {
    if (i < 0 || i >= static_cast<int>(list.size())) return nullptr;
    return list[i].get();
}

// Entry i of each list shown exactly when pick(i).
template <class Pick>
void ShowWhere(const std::vector<engine::Ref<engine::GameObject>>& list, Pick pick) {
    for (int i = 0; i < static_cast<int>(list.size()); ++i) SetActive(list[i].get(), pick(i));
}

// A list that is too short reads as 0, the same as an entry that is still locked.
int Flag(const std::vector<int>& flags, int i) { return i >= 0 && i < static_cast<int>(flags.size()) ? flags[i] : 0; }

// type selects the control group as CheckForNewControl passes it: 0 tap, 1 hold, 2 swipe. A
// missing group or missing data counts as nothing new.
int NewPowerFlag(const GameManager& gm, int type, int i) {
    if (type < 0 || type >= static_cast<int>(gm.newPowerDatas.size())) return 0;
    const auto& list = gm.newPowerDatas[type].newPowerData;
    return list ? Flag(*list, i) : 0;
}

// The services layer's components live under its entry object.
template <class T>
T* Service(engine::Runtime& runtime) {
    // Looks under the services object first, then in the persistent scene, then in the active one.
    // The result can be null, and the callers test it.
    if (QZManager::instance)
        if (T* t = QZManager::instance->gameObject().GetComponentInChildren<T>(true)) return t;
    if (T* t = runtime.persistentScene().FindObjectOfType<T>(true)) return t;
    return runtime.activeScene().FindObjectOfType<T>(true);
}

// Writes only the keys that are missing, so choices already stored survive each start. The value
// 100 stands for no new unlock, since CheckForNewControl reacts to 2 or less.
void CreateWeaponKeys(engine::PlayerPrefs& prefs) {
    for (auto [key, value] : {std::pair{"Tap", 0}, {"Swipe", 0}, {"Hold", 0}, {"tutorialNumber", 0},
                              {"NewTapUnlock", 100}, {"NewHoldUnlock", 100}, {"NewSwipeUnlock", 100}})
        if (!prefs.HasKey(key)) prefs.SetInt(key, value);
}

PlayerControls* Player() { return PlayerControls::instance.get(); }

void HideInLevelPowerPanel() {
    if (InLevelPowerSelection::instance && InLevelPowerSelection::instance->inLevelPowerSelectionPanel)
        InLevelPowerSelection::instance->inLevelPowerSelectionPanel->SetActive(false);
}

}  // namespace

void UIManager::Awake() {
    SceneInstance::Awake();
    // The interface camera stays where it is, free of whatever carried it in the scene.
    if (UiCameraTransform) UiCameraTransform->SetParent(nullptr, true);
    // SetMergedPowerVersion calls this again, which changes nothing once the keys exist.
    CreateWeaponKeys(runtime().system<engine::PlayerPrefs>());
}

void UIManager::Start() {
    gameManager = GameManager::instance;
    auto& prefs = runtime().system<engine::PlayerPrefs>();
    if (!prefs.HasKey("powerIndex")) prefs.SetInt("powerIndex", 0);
    // Sets up the merged version by default; SetAutomatedPowerUIAtStart swaps the two selection
    // buttons for the single power panel.
    SetMergedPowerVersion();
    UpdateSettingButton();
    UpdateLevelProgress();
    std::string caption = levelType == LevelType::Bonus ? I18nManager::Translate("BONUS LEVEL")
                          : levelType == LevelType::Fun ? I18nManager::Translate("FUN LEVEL")
                                                        : I18nManager::Translate("LEVEL {0}", {std::to_string(LevelNumber())});
    // Every label gets the same caption, and the number appears only on levels that are neither
    // bonus nor fun.
    for (auto& t : levelNumberTexts)
        if (t) t->text = caption;
    AdsManager* ads = Service<AdsManager>(runtime());
    // The button also stays hidden when no ads service is found.
    Show(removeAdsButton, ads && ads->IsAdsShow());
}

// Prefers the manager cached in Start and falls back to the static instance, so it works before
// Start too. With no manager at all the level is 1.
int UIManager::LevelNumber() const {
    if (gameManager) return gameManager->levelNumber;
    return GameManager::instance ? GameManager::instance->levelNumber : 1;
}

void UIManager::UpdateSettingButton() {
    auto& prefs = runtime().system<engine::PlayerPrefs>();
    // A missing key reads as on, the value the game manager creates it with.
    const int volume = prefs.GetInt("volume", 1);
    const int vibration = prefs.GetInt("vibration", 1);
    // Entry 0 of each pair is the off picture and entry 1 the on picture. With volume 1,
    // soundButtons[1] is shown and soundButtons[0] hidden.
    for (int i = 0; i < 2; ++i) {
        if (i < static_cast<int>(soundButtons.size())) SetActive(soundButtons[i].get(), volume == i);
        if (i < static_cast<int>(vibrationButtons.size())) SetActive(vibrationButtons[i].get(), vibration == i);
    }
}

void UIManager::UpdateLevelProgress() {
    const int level = LevelNumber();
    // The bar works in cycles of 40 levels, made of four blocks of ten. Level 23 gives block 2 and
    // position 3; level 45 gives r = 5, so block 0 and position 5; level 40 gives r = 40, so block
    // 3 and position 10.
    int r = level % 40;
    if (r <= 0) r += 40;  // 40, 80, ... are the last of their cycle
    const int block = (r - 1) / 10;
    const int position = (r - 1) % 10 + 1;

    engine::GameObject* entry = weaponUnlocksbByLevel.empty() ? nullptr : weaponUnlocksbByLevel[0].get();
    SetActive(entry, true);
    // The layout is fixed by child order: child 0 of the entry holds the markers, whose child 1
    // has one object per block and whose child 2 has one per ten levels up to level 30. Reordering
    // these children in the scene would light the wrong ones.
    engine::GameObject* markers = Child(entry, 0);
    SetActive(Child(Child(markers, 1), block), true);
    // Uses the level itself and not its place in the cycle, so these markers appear in the first
    // 30 levels only; level 25 shows index 2.
    if (level <= 30) SetActive(Child(Child(markers, 2), (level - 1) / 10), true);

    for (int i = 0; i < static_cast<int>(levelBars.size()); ++i) {
        engine::Image* bar = levelBars[i].get();
        if (!bar) continue;
        // Bars before the current position turn green, the current one is animated and later ones
        // keep their look. At position 3, entries 0 and 1 are green and entry 2 plays.
        if (i < position - 1) {
            bar->color = engine::Color(60.0f / 255.0f, 1, 60.0f / 255.0f, 1);
        } else if (i == position - 1) {
            if (auto* anim = bar->gameObject().GetComponent<engine::Animation>()) anim->Play("CurrentLevelBar");
        }
    }
}

// Puts back the value for no new unlock, so the weapon panel stops opening by itself.
void UIManager::ResetNewUnlocks() {
    auto& prefs = runtime().system<engine::PlayerPrefs>();
    prefs.SetInt("NewTapUnlock", 100);
    prefs.SetInt("NewHoldUnlock", 100);
    prefs.SetInt("NewSwipeUnlock", 100);
}

// Shown on level 12 only. The flag records that the text is up, so ScaleOutEnemyTutorial has
// something to take away.
void UIManager::ActiveEnemyTutorial() {
    if (LevelNumber() != 12) return;
    engine::GameObject* first = Child(enemyTutorialTexts.get(), 0);
    SetActive(Child(first, 1), true);
    SetActive(first, true);
    enemyTutorialActivated = true;
}

void UIManager::ScaleOutEnemyTutorial() {
    if (!enemyTutorialActivated) return;
    // Cleared before the animation starts, so further calls do not play TextOut again.
    enemyTutorialActivated = false;
    if (engine::GameObject* first = Child(enemyTutorialTexts.get(), 0))
        if (auto* anim = first->GetComponent<engine::Animation>()) anim->Play("TextOut");
}

void UIManager::SetBonusAndSpecialLevelUI() {
    switch (levelType) {
        case LevelType::Fun:
            // A fun level shows just the second bonus element and keeps the normal interface,
            // while a bonus level below swaps the two sets completely.
            if (bonusLevelUI.size() > 1) SetActive(bonusLevelUI[1].get(), true);
            HideInLevelPowerPanel();
            break;
        case LevelType::Bonus:
            for (auto& ui : bonusLevelUI) SetActive(ui.get(), true);
            for (auto& ui : normalLevelUI) SetActive(ui.get(), false);
            HideInLevelPowerPanel();
            // The counter runs only on bonus levels; on other levels AddGemCount changes the
            // totals without touching the label.
            StartCoroutine(BonusCounter());
            if (GameManager::instance) GameManager::instance->ActiveBonusLevelTutorial();
            break;
        case LevelType::Normal: break;
    }
}

// Runs every frame with no end of its own. The label is rewritten only when the total has risen
// above the number last shown, so several additions within one frame cost one update.
engine::Routine UIManager::BonusCounter() {
    for (;;) {
        if (bonusLevelGemTempCount < bonusLevelGemCount) {
            bonusLevelGemTempCount = bonusLevelGemCount;
            if (bonusLevelText) bonusLevelText->text = std::to_string(bonusLevelGemTempCount);
        }
        co_await engine::NextFrame();
    }
}

// Undoes the swap for fun and bonus levels alike; on a normal level nothing was swapped, so it
// returns at once.
void UIManager::DisableBonusGemUI() {
    if (levelType == LevelType::Normal) return;
    for (auto& ui : bonusLevelUI) SetActive(ui.get(), false);
    for (auto& ui : normalLevelUI) SetActive(ui.get(), true);
}

void UIManager::AddGemCount(int var) {
    bonusLevelGemCount += var;
    // Hands over the running total and not the amount added: after 5 and then 7 gems the manager
    // holds 12, provided the count began at 0.
    if (GameManager::instance) GameManager::instance->currentLevelGemCount = bonusLevelGemCount;
}

engine::GameObject* UIManager::InstantiateHitMark() {
    if (!HitMark) return nullptr;
    // The copy goes under the template's own parent, so it shares the template's place in the
    // hierarchy.
    engine::GameObject& mark = scene().Instantiate(*HitMark, HitMark->transform().parent());
    // With the upper bound left out, as the clip pick in SoundManager also needs, the scale is
    // 0.3, 0.4 or 0.5.
    float scale = 0.1f * static_cast<float>(runtime().random().Range(3, 6));
    mark.transform().SetLocalScale({scale, scale, scale});
    return &mark;
}

// Translates a position in the current power order into the index used by the lists that hold all
// powers. It returns -1 when the manager, the order or the position is missing, and Child and At
// turn that into null.
int UIManager::AllPowerIndexAt(int position) const {
    const GameManager* gm = gameManager ? gameManager.get() : GameManager::instance.get();
    if (!gm || !gm->powerOrderManager) return -1;
    const auto& order = gm->powerOrderManager->currentPowerOrder;
    if (position < 0 || position >= static_cast<int>(order.size())) return -1;
    return order[position].allPowerIndex;
}

// ---- weapon selection --------------------------------------------------------------------------

void UIManager::SetMergedPowerVersion() {
    const GameManager* gm = GameManager::instance.get();
    // Without a game manager nothing counts as unlocked, so the merged button stays hidden and no
    // new control is looked for.
    const int unlocked = gm ? gm->controlUnlockNumber : 0;
    Show(PowerSelectionButton, false);
    Show(mergePowerSelectionButton, unlocked > 3);
    // Each start begins with the tap control, whatever was used before; the weapon chosen within
    // each control comes from the preferences.
    if (PlayerControls* p = Player()) p->playerSelectedControl = PlayerControls::PlayerControlStat::Tap;
    CreateWeaponKeys(runtime().system<engine::PlayerPrefs>());
    // The flags decide which buttons can be seen, after which the previews are set from the stored
    // choices.
    ActiveUnlockedWeaponButtons();
    ShowChosenWeapons();
    if (unlocked >= 3) CheckForNewControl();
}

void UIManager::ShowChosenWeapons() {
    // The panel's previews show the stored choices from the start, not only after a pick.
    auto& prefs = runtime().system<engine::PlayerPrefs>();
    // Reads the preferences without writing them or touching the player; SetAllControls is the
    // variant that also passes the choices on.
    const int tap = prefs.GetInt("Tap", 0), hold = prefs.GetInt("Hold", 0), swipe = prefs.GetInt("Swipe", 0);
    ShowWhere(tapWeapons, [&](int i) { return i == tap; });
    ShowWhere(tapWeaponsGlow, [&](int i) { return i == tap; });
    // Tap values are list indexes themselves, but hold and swipe values are one higher, with 0 for
    // no weapon. A stored hold of 2 shows entry 1, and 0 shows none.
    ShowWhere(holdWeapons, [&](int i) { return hold == i + 1; });
    ShowWhere(holdWeaponsGlow, [&](int i) { return hold == i + 1; });
    ShowWhere(swipeWeapons, [&](int i) { return swipe == i + 1; });
    ShowWhere(swipeWeaponsGlow, [&](int i) { return swipe == i + 1; });
}

void UIManager::ActiveUnlockedWeaponButtons() {
    const GameManager* gm = GameManager::instance.get();
    if (!gm) return;
    // A flag of 1 shows the button and 0 shows the unknown sign, so a flag with any other value
    // shows neither. Each list is walked by its own length, and entries beyond the flags count as
    // locked.
    auto apply = [](const std::vector<int>& flags, const std::vector<engine::Ref<engine::GameObject>>& buttons,
                    const std::vector<engine::Ref<engine::GameObject>>& unknown) {
        ShowWhere(buttons, [&](int i) { return Flag(flags, i) == 1; });
        ShowWhere(unknown, [&](int i) { return Flag(flags, i) == 0; });
    };
    apply(gm->tapUnlockIndex, tapWeaponButtons, tapWeaponUnknownSign);
    apply(gm->holdUnlokIndex, holdWeaponButtons, holdWeaponUnknownSign);
    apply(gm->swipeUnlockIndex, swipeWeaponButtons, swipeWeaponUnknownSign);
}

void UIManager::CheckForNewControl() {
    if (const GameManager* gm = GameManager::instance.get()) {
        // Each text follows its own flag in both directions, so a mark that no longer applies is
        // hidden again.
        ShowWhere(newTapControlTexts, [&](int i) { return NewPowerFlag(*gm, 0, i) == 1; });
        ShowWhere(newHoldControlTexts, [&](int i) { return NewPowerFlag(*gm, 1, i) == 1; });
        ShowWhere(newSwipeControlTexts, [&](int i) { return NewPowerFlag(*gm, 2, i) == 1; });
    }
    // Set by an unlock and reset at the next run start: only the home screen after an unlock
    // opens the panel by itself.
    auto& prefs = runtime().system<engine::PlayerPrefs>();
    // The number passed is the sub-panel: 0 tap, 1 hold, 2 swipe. If the panel was hidden and both
    // tap and hold are new, the first call opens it at tap and the second switches to hold, so the
    // last new group stays visible.
    if (prefs.GetInt("NewTapUnlock", 100) <= 2) TogglePlayerWeaponSelectionPanel(0);
    if (prefs.GetInt("NewHoldUnlock", 100) <= 2) TogglePlayerWeaponSelectionPanel(1);
    if (prefs.GetInt("NewSwipeUnlock", 100) <= 2) TogglePlayerWeaponSelectionPanel(2);
}

// Sends the stored choices through the Change methods, which set the weapon on the player, store
// the same value again and refresh the previews.
void UIManager::SetAllControls() {
    ActiveUnlockedWeaponButtons();
    auto& prefs = runtime().system<engine::PlayerPrefs>();
    ChangeTapControl(prefs.GetInt("Tap", 0));
    ChangeSwipeControl(prefs.GetInt("Swipe", 0));
    ChangeHoldControl(prefs.GetInt("Hold", 0));
    CheckForNewControl();
}

void UIManager::ChangeTapControl(int value) {
    // The value is cast straight to the enum, so the stored numbers and the order of
    // TapControlType have to stay in step. Without a player the choice is still stored and shown.
    if (PlayerControls* p = Player()) p->tapControlType = PlayerControls::TapControlType(value);
    runtime().system<engine::PlayerPrefs>().SetInt("Tap", value);
    ShowWhere(tapWeapons, [&](int i) { return i == value; });
    ShowWhere(tapWeaponsGlow, [&](int i) { return i == value; });
}

// Value 0 is no hold weapon: it is stored and passed on, but no preview matches it.
void UIManager::ChangeHoldControl(int value) {
    if (PlayerControls* p = Player()) p->holdControlType = PlayerControls::HoldControlType(value);
    runtime().system<engine::PlayerPrefs>().SetInt("Hold", value);
    ShowWhere(holdWeapons, [&](int i) { return value == i + 1; });
    ShowWhere(holdWeaponsGlow, [&](int i) { return value == i + 1; });
}

// Counts like the hold weapons, so value 1 lights entry 0.
void UIManager::ChangeSwipeControl(int value) {
    if (PlayerControls* p = Player()) p->swipeControlType = PlayerControls::SwipeControlType(value);
    runtime().system<engine::PlayerPrefs>().SetInt("Swipe", value);
    ShowWhere(swipeWeapons, [&](int i) { return value == i + 1; });
    ShowWhere(swipeWeaponsGlow, [&](int i) { return value == i + 1; });
}

// Has three outcomes: a hidden panel opens at the given sub-panel, a different sub-panel replaces
// the visible one, and the visible one closes the whole panel.
void UIManager::TogglePlayerWeaponSelectionPanel(int value) {
    if (SoundManager::instance) SoundManager::instance->PlayButtonClickSound();
    if (!Shown(PlayerWeaponSelectionPanel)) {
        Show(PlayerWeaponSelectionPanel, true);
        EnableSpecificWeaponPanel(value);
    } else if (value == currentWeaponVisiblePanel) {
        Play(PlayerWeaponSelectionAnim, "PlayerWeaponSelectionExit");
        // Hiding waits half a second so that the exit animation can be seen. The return keeps this
        // fresh request from being cancelled by the last line.
        Invoke("DisablePlayerWeapenSelectionPanel", 0.5f);
        return;
    } else {
        EnableSpecificWeaponPanel(value);
    }
    // A sub-panel picked while the panel was closing stays up.
    CancelInvoke("DisablePlayerWeapenSelectionPanel");
}

void UIManager::CloseAllWeaponSelectionPanels() {
    // Toggling the visible sub-panel closes the panel; a hidden panel stays hidden.
    if (Shown(PlayerWeaponSelectionPanel)) TogglePlayerWeaponSelectionPanel(currentWeaponVisiblePanel);
}

void UIManager::EnableSpecificWeaponPanel(int value) {
    // The two lists may differ in length: the loop covers the longer one, and At gives null for
    // the shorter.
    const int count = static_cast<int>(std::max(AllWeaponPanels.size(), AllHighlightObjects.size()));
    for (int i = 0; i < count; ++i) {
        const bool chosen = i == value;
        SetActive(At(AllWeaponPanels, i), chosen);
        SetActive(At(AllHighlightObjects, i), chosen);
    }
    // TogglePlayerWeaponSelectionPanel compares against this to tell a switch from a close, so
    // panels should be changed through this method.
    currentWeaponVisiblePanel = value;
    if (value >= 0 && value < static_cast<int>(weaponPanelAnims.size())) Play(weaponPanelAnims[value], "ScaleHighlightOnce");
}

// Called by name after the exit animation. A new name would have to be changed in Invoke, in
// CancelInvoke and in the method list as well.
void UIManager::DisablePlayerWeapenSelectionPanel() {
    for (auto& h : AllHighlightObjects) Show(h, false);
    Show(PlayerWeaponSelectionPanel, false);
}

// ---- single power panel ------------------------------------------------------------------------

void UIManager::SetAutomatedPowerUIAtStart() {
    // The opposite choice of buttons to SetMergedPowerVersion, which Start has as its default.
    Show(PowerSelectionButton, true);
    Show(mergePowerSelectionButton, false);
    ShowUnlockedPowersInPanel();
    // Comes after the icons are set and also makes the stored power the active control, because
    // ActivePower calls SetControl.
    ActivePower(runtime().system<engine::PlayerPrefs>().GetInt("powerIndex", 0));
}

void UIManager::ShowUnlockedPowersInPanel() {
    const GameManager* gm = GameManager::instance.get();
    const int unlocked = gm ? gm->controlUnlockNumber : 0;
    for (int i = 0; i < static_cast<int>(lockedPowersUIInPanel.size()); ++i) {
        // Locks and icons are complementary. With three controls unlocked, positions 0 to 2 show
        // icons and every position from 3 on shows its lock.
        SetActive(lockedPowersUIInPanel[i].get(), i >= unlocked);
        engine::GameObject* icon = At(unlockPowerIconsInPanel, i);
        SetActive(icon, i < unlocked);
        // An icon slot holds one child per power, and the power order decides which child belongs
        // at this position.
        if (i < unlocked) SetActive(Child(icon, AllPowerIndexAt(i)), true);
    }
}

void UIManager::ActivePower(int powerIndex) {
    for (auto& go : powerUIOnSelectionButton) Show(go, false);
    for (auto& go : unlockedPowerGlowUIInPanel) Show(go, false);
    // The two lists count differently: the button pictures go by the index among all powers, the
    // glows by the position in the current order. With position 1 holding power 4, picture 4 and
    // glow 1 light up.
    SetActive(At(powerUIOnSelectionButton, AllPowerIndexAt(powerIndex)), true);
    SetActive(At(unlockedPowerGlowUIInPanel, powerIndex), true);
    if (GameManager::instance) GameManager::instance->SetControl(powerIndex);
}

void UIManager::TogglePowerPanel() {
    const bool open = !Shown(PowerSelectionPanel);
    // The merged version opens the same panel without its start-up set-up: fill it in here, or
    // every power would show its lock.
    if (open) {
        ShowUnlockedPowersInPanel();
        // Only the glow is refreshed. ActivePower is not used here because it would also set the
        // control on the game manager.
        const int current = runtime().system<engine::PlayerPrefs>().GetInt("powerIndex", 0);
        for (auto& go : unlockedPowerGlowUIInPanel) Show(go, false);
        SetActive(At(unlockedPowerGlowUIInPanel, current), true);
    }
    Show(PowerSelectionPanel, open);
}

void UIManager::ToggleMergedPowerPanel() { TogglePowerPanel(); }

// ---- shop, settings, ads -----------------------------------------------------------------------

void UIManager::ToggleShop() {
    // The hand belongs to the player and is missing when there is no player; the shop then opens
    // and closes without it.
    engine::Animation* hand = Player() ? Player()->shopHandAnimation.get() : nullptr;
    // canControlShop is false while a toggle is still settling, so a quick second tap matches
    // neither branch and the shop state stays as it was.
    if (shopBool && canControlShop) {
        shopBool = false;
        Play(shopAnim, "ShopOut");
        if (hand) hand->Play("ShopHandOut");
        Play(homeUIAnimation, "TopUIDown");
        // Closing leaves shopUI visible for now; the coroutine hides it after the wait, once
        // ShopOut has had time to play.
        StartCoroutine(SetShopControlBool(false));
    } else if (!shopBool && canControlShop) {
        shopBool = true;
        // Has to be shown at once when opening, or the shop would stay hidden until the coroutine
        // ends.
        Show(shopUI, true);
        if (hand) hand->Play("ShopHandIn");
        Play(homeUIAnimation, "TopUIUP");
        StartCoroutine(SetShopControlBool(true));
        if (DollShopManager::instance) DollShopManager::instance->ActivePanel(0);
    }
    // Asked for even when the toggle was refused: the ad layer alone paces interstitials.
    if (GameManager::instance) GameManager::instance->ShowInterstitialAd();
}

// Blocks the toggle for half a second and then gives shopUI its final state. For opening, that
// repeats what ToggleShop already did; for closing, it is the step that hides the shop.
engine::Routine UIManager::SetShopControlBool(bool active) {
    canControlShop = false;
    co_await engine::WaitForSeconds(0.5);
    canControlShop = true;
    Show(shopUI, active);
}

void UIManager::ClickOnSettingButton() {
    // The window's sound and vibration switches go through the game, so the top bar follows.
    engine::Ref<GameManager> gm = GameManager::instance;
    if (SettingManager* settings = Service<SettingManager>(runtime()))
        settings->Show([gm](const std::string& setting) {
            if (!gm) return;
            if (setting == "sound") gm->ToggleSound();
            if (setting == "vibration") gm->ToggleVibration();
        });
}

void UIManager::ClickOnRemoveAds() {
    // Does nothing when no store service is found.
    if (InAppManager* store = Service<InAppManager>(runtime())) store->BuyProductIDAdsRemove();
}

void UIManager::DisableRemoveAdButton() { Show(removeAdsButton, false); }

void UIManager::ActiveTapToPlay() { Show(TaptoPlay, true); }

// ---- reflection --------------------------------------------------------------------------------

void UIManager::Fields(engine::FieldVisitor& v) {
    // A new field has to be added here as well to be seen by the visitor. The entries carry the
    // member names as they stand, so renaming a member changes its entry too.
    VISIT(v, levelType);
    VISIT(v, bonusLevelUI);
    VISIT(v, normalLevelUI);
    // The total and the number last shown are both visited, and BonusCounter compares the two.
    VISIT(v, bonusLevelGemCount);
    VISIT(v, bonusLevelGemTempCount);
    VISIT(v, bonusLevelText);
    VISIT(v, gameManager);
    VISIT(v, UiCameraTransform);
    VISIT(v, coinText);
    VISIT(v, soulCountText);
    VISIT(v, levelNumberTexts);
    VISIT(v, TransitionAnim);
    VISIT(v, levelCompletePanel);
    VISIT(v, gameOverPanel);
    VISIT(v, brokenGlass);
    VISIT(v, enemyTutorialTexts);
    VISIT(v, enemyTutorialActivated);
    VISIT(v, soundButtons);
    VISIT(v, vibrationButtons);
    VISIT(v, TutorialTextsParent);
    VISIT(v, weaponUnlocksbByLevel);
    VISIT(v, levelBars);
    VISIT(v, HitMark);
    VISIT(v, lockedPowersUIInPanel);
    VISIT(v, unlockPowerIconsInPanel);
    VISIT(v, unlockedPowerGlowUIInPanel);
    VISIT(v, powerUIOnSelectionButton);
    VISIT(v, PowerSelectionButton);
    VISIT(v, mergePowerSelectionButton);
    VISIT(v, PowerSelectionPanel);
    VISIT(v, PlayerWeaponSelectionPanel);
    VISIT(v, PlayerWeaponSelectionAnim);
    VISIT(v, AllWeaponPanels);
    VISIT(v, AllHighlightObjects);
    VISIT(v, weaponPanelAnims);
    // Holds the sub-panel shown last, which CloseAllWeaponSelectionPanels passes back to the
    // toggle in order to close it.
    VISIT(v, currentWeaponVisiblePanel);
    VISIT(v, tapWeaponButtons);
    VISIT(v, holdWeaponButtons);
    VISIT(v, swipeWeaponButtons);
    VISIT(v, tapWeaponUnknownSign);
    VISIT(v, holdWeaponUnknownSign);
    VISIT(v, swipeWeaponUnknownSign);
    VISIT(v, newTapControlTexts);
    VISIT(v, newHoldControlTexts);
    VISIT(v, newSwipeControlTexts);
    VISIT(v, tapWeapons);
    VISIT(v, holdWeapons);
    VISIT(v, swipeWeapons);
    VISIT(v, tapWeaponsGlow);
    VISIT(v, holdWeaponsGlow);
    VISIT(v, swipeWeaponsGlow);
    VISIT(v, shopBool);
    // Has to be true before the shop can be toggled for the first time, since only the coroutine
    // started by a toggle sets it.
    VISIT(v, canControlShop);
    VISIT(v, shopUI);
    VISIT(v, shopAnim);
    VISIT(v, homeUIAnimation);
    VISIT(v, TaptoPlay);
    VISIT(v, removeAdsButton);
}

// BonusCounter and SetShopControlBool are left out: they are coroutines that the class starts
// directly.
void UIManager::Methods(engine::MethodList& m) {
    METHOD(m, UpdateSettingButton);
    METHOD(m, UpdateLevelProgress);
    METHOD(m, ResetNewUnlocks);
    METHOD(m, ActiveEnemyTutorial);
    METHOD(m, ScaleOutEnemyTutorial);
    METHOD(m, SetBonusAndSpecialLevelUI);
    METHOD(m, DisableBonusGemUI);
    METHOD(m, AddGemCount);
    METHOD(m, SetMergedPowerVersion);
    METHOD(m, SetAllControls);
    METHOD(m, ChangeTapControl);
    METHOD(m, ChangeHoldControl);
    METHOD(m, ChangeSwipeControl);
    METHOD(m, CheckForNewControl);
    METHOD(m, ActiveUnlockedWeaponButtons);
    METHOD(m, TogglePlayerWeaponSelectionPanel);
    METHOD(m, CloseAllWeaponSelectionPanels);
    METHOD(m, EnableSpecificWeaponPanel);
    // Must match the text given to Invoke and CancelInvoke letter for letter, odd spelling
    // included.
    METHOD(m, DisablePlayerWeapenSelectionPanel);
    METHOD(m, SetAutomatedPowerUIAtStart);
    METHOD(m, ActivePower);
    METHOD(m, TogglePowerPanel);
    METHOD(m, ToggleMergedPowerPanel);
    METHOD(m, ToggleShop);
    METHOD(m, ClickOnSettingButton);
    METHOD(m, ClickOnRemoveAds);
    METHOD(m, DisableRemoveAdButton);
    METHOD(m, ActiveTapToPlay);
}
