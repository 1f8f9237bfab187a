#pragma once
// The skill list screen: one row per configured entry, each naming a power and how many enemies
// it will attack at once, and a progress bar that fills with the player's souls towards the price
// of the next entry. Opened and closed through the gating of PowerUpgradeManager; the entry
// position is PowerUpgradeManager.upgradeNumber.

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneInstance.h"

namespace engine {
class RectTransform;
}
class ButtonInfo;
class PowerUpgradeManager;
class SliderHandler;

class UpgradeUIManager : public engine::SceneInstance<UpgradeUIManager> {
    COMPONENT(UpgradeUIManager)
public:
    // Rows are this far apart; the list content sits at min(0, kContentTop - kRowSpacing * row).
    static constexpr float kRowSpacing = 490;
    static constexpr float kContentTop = 550;
    static constexpr int kNoPower = 100;

    struct PowerInformation {
        int powerNumber = 0;  // grouped number: Tap 0-2, Hold 3-5, Swipe 6-7
        std::string powerDescription;
        int powerCost = 0;
        int enemyAttackCount = 0;

        void Fields(engine::FieldVisitor& v) {
            VISIT_INDEX(v, powerNumber);
            VISIT(v, powerDescription);
            VISIT(v, powerCost);
            VISIT(v, enemyAttackCount);
        }
    };

    std::vector<PowerInformation> powerInformations;
    std::vector<PowerInformation> newPricePowerInfos;  // a second price set, kept with the entries
    std::vector<engine::Ref<ButtonInfo>> allButtonInfos;
    int numberOfPowersUnlocked = 2;
    engine::Ref<PowerUpgradeManager> powerUpgradeData;

    engine::Ref<engine::RectTransform> Content;
    engine::Ref<engine::GameObject> ButtonParent;  // row template
    engine::Ref<SliderHandler> sliderHandler;
    engine::Ref<engine::RectTransform> bigSliderRectTransform;
    engine::Ref<engine::GameObject> BackGroundAfterAllUnlocks;
    engine::Ref<engine::GameObject> NotEnoughSouls;  // popup template
    engine::Ref<engine::GameObject> SliderViewPortImage;
    engine::Ref<engine::GameObject> BackButtonFocusPanel;

    // Grouped number -> power number (0, 3, 6, 1, 4, 7, 2, 5); kNoPower outside 0..7.
    static int GetStaticPowerOrder(int power);
    // The power number an entry names through the current order; -1 when it names none.
    static int EntryPower(const PowerInformation& info);
    // The list content's vertical position that shows row n.
    static float ContentPositionFor(int row);

    void Start() override;
    void OnEnable() override;

    void SetUpgradeUI();
    void ToggleAllPowerInfoBox(int buttonNum);
    void TurnOffAllPowerInfoBox();
    void SetSliderAndContentView();
    void UpdateButtonInfos();
    void InitNotEnoughSouls();

    PowerUpgradeManager* Powers() const;

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;

private:
    bool built_ = false;
};
