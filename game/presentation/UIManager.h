#pragma once
// The level scene's screen interface: counters, level captions and the level progress bar, the
// screens the game manager opens, the settings buttons, the weapon selection panel (one
// sub-panel per control type), the single power panel, the doll shop toggle, the remove-ads
// button, the bonus-level interface with its gem counter, tutorials and per-enemy hit marks.

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneInstance.h"

namespace engine {
class Animation;
class Image;
class Text;
}  // namespace engine
class GameManager;

class UIManager : public engine::SceneInstance<UIManager> {
    COMPONENT(UIManager)
public:
    enum class LevelType { Normal = 0, Bonus = 1, Fun = 2 };
    friend constexpr engine::EnumRange EnumRangeOf(LevelType) { return {LevelType::Normal, LevelType::Fun}; }

    LevelType levelType = LevelType::Normal;
    std::vector<engine::Ref<engine::GameObject>> bonusLevelUI;
    std::vector<engine::Ref<engine::GameObject>> normalLevelUI;
    int bonusLevelGemCount = 0;
    int bonusLevelGemTempCount = 0;
    engine::Ref<engine::Text> bonusLevelText;
    engine::Ref<GameManager> gameManager;
    engine::Ref<engine::Transform> UiCameraTransform;  // detached from its parent at creation
    engine::Ref<engine::Text> coinText;
    engine::Ref<engine::Text> soulCountText;
    std::vector<engine::Ref<engine::Text>> levelNumberTexts;
    engine::Ref<engine::Animation> TransitionAnim;
    engine::Ref<engine::GameObject> levelCompletePanel;
    engine::Ref<engine::GameObject> gameOverPanel;
    engine::Ref<engine::GameObject> brokenGlass;
    engine::Ref<engine::GameObject> enemyTutorialTexts;
    bool enemyTutorialActivated = false;
    std::vector<engine::Ref<engine::GameObject>> soundButtons;      // 0 off look, 1 on look
    std::vector<engine::Ref<engine::GameObject>> vibrationButtons;  // 0 off look, 1 on look
    engine::Ref<engine::GameObject> TutorialTextsParent;
    std::vector<engine::Ref<engine::GameObject>> weaponUnlocksbByLevel;
    std::vector<engine::Ref<engine::Image>> levelBars;
    engine::Ref<engine::GameObject> HitMark;  // template of the per-enemy hit mark

    // Single power panel, one entry per position of the power order
    // (powerUIOnSelectionButton by allPowerIndex).
    std::vector<engine::Ref<engine::GameObject>> lockedPowersUIInPanel;
    std::vector<engine::Ref<engine::GameObject>> unlockPowerIconsInPanel;
    std::vector<engine::Ref<engine::GameObject>> unlockedPowerGlowUIInPanel;
    std::vector<engine::Ref<engine::GameObject>> powerUIOnSelectionButton;
    engine::Ref<engine::GameObject> PowerSelectionButton;
    engine::Ref<engine::GameObject> mergePowerSelectionButton;
    engine::Ref<engine::GameObject> PowerSelectionPanel;

    // Weapon selection panel; the lists are indexed 0 tap, 1 hold, 2 swipe.
    engine::Ref<engine::GameObject> PlayerWeaponSelectionPanel;
    engine::Ref<engine::Animation> PlayerWeaponSelectionAnim;
    std::vector<engine::Ref<engine::GameObject>> AllWeaponPanels;
    std::vector<engine::Ref<engine::GameObject>> AllHighlightObjects;
    std::vector<engine::Ref<engine::Animation>> weaponPanelAnims;
    int currentWeaponVisiblePanel = 0;
    std::vector<engine::Ref<engine::GameObject>> tapWeaponButtons;
    std::vector<engine::Ref<engine::GameObject>> holdWeaponButtons;
    std::vector<engine::Ref<engine::GameObject>> swipeWeaponButtons;
    std::vector<engine::Ref<engine::GameObject>> tapWeaponUnknownSign;
    std::vector<engine::Ref<engine::GameObject>> holdWeaponUnknownSign;
    std::vector<engine::Ref<engine::GameObject>> swipeWeaponUnknownSign;
    std::vector<engine::Ref<engine::GameObject>> newTapControlTexts;
    std::vector<engine::Ref<engine::GameObject>> newHoldControlTexts;
    std::vector<engine::Ref<engine::GameObject>> newSwipeControlTexts;
    std::vector<engine::Ref<engine::GameObject>> tapWeapons;
    std::vector<engine::Ref<engine::GameObject>> holdWeapons;
    std::vector<engine::Ref<engine::GameObject>> swipeWeapons;
    std::vector<engine::Ref<engine::GameObject>> tapWeaponsGlow;
    std::vector<engine::Ref<engine::GameObject>> holdWeaponsGlow;
    std::vector<engine::Ref<engine::GameObject>> swipeWeaponsGlow;

    // Doll shop.
    bool shopBool = false;
    bool canControlShop = true;
    engine::Ref<engine::GameObject> shopUI;
    engine::Ref<engine::Animation> shopAnim;
    engine::Ref<engine::Animation> homeUIAnimation;

    engine::Ref<engine::GameObject> TaptoPlay;
    engine::Ref<engine::GameObject> removeAdsButton;

    void Awake() override;
    void Start() override;

    void UpdateSettingButton();
    // Ten-level blocks inside a 40-level cycle, on GameManager.levelNumber.
    void UpdateLevelProgress();
    void ResetNewUnlocks();
    void ActiveEnemyTutorial();
    void ScaleOutEnemyTutorial();
    void SetBonusAndSpecialLevelUI();
    void DisableBonusGemUI();
    void AddGemCount(int var);
    // A copy of HitMark under the same parent, scaled to 0.3, 0.4 or 0.5; null without a template.
    engine::GameObject* InstantiateHitMark();

    // Weapon selection (one weapon chosen per control type).
    void SetMergedPowerVersion();
    void SetAllControls();
    void ChangeTapControl(int value);
    void ChangeHoldControl(int value);   // 0 is none; weapon i is value i + 1
    void ChangeSwipeControl(int value);  // 0 is none; weapon i is value i + 1
    void CheckForNewControl();
    void ActiveUnlockedWeaponButtons();
    void TogglePlayerWeaponSelectionPanel(int value);
    void CloseAllWeaponSelectionPanels();
    void EnableSpecificWeaponPanel(int value);
    void DisablePlayerWeapenSelectionPanel();

    // Single power panel (one active power at a time).
    void SetAutomatedPowerUIAtStart();
    void ShowUnlockedPowersInPanel();
    void ActivePower(int powerIndex);
    void TogglePowerPanel();
    void ToggleMergedPowerPanel();

    void ToggleShop();
    void ClickOnSettingButton();
    void ClickOnRemoveAds();
    void DisableRemoveAdButton();
    void ActiveTapToPlay();

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;

private:
    engine::Routine BonusCounter();
    void ShowChosenWeapons();
    // Toggles are refused for 0.5 s; at the end shopUI shows exactly when the shop was opened.
    engine::Routine SetShopControlBool(bool active = true);
    int LevelNumber() const;
    // allPowerIndex of a position of the power order; -1 outside it.
    int AllPowerIndexAt(int position) const;
};
