#pragma once
// One row of the skill list: a power, how many enemies it will attack at once, its soul price and
// whether the row is taken, next to buy, or out of reach.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {
class Image;
class Text;
}  // namespace engine
class UpgradeUIManager;

class ButtonInfo : public engine::Component {
    COMPONENT(ButtonInfo)
public:
    enum class PowerInfoBoxState { Closed = 0, Open = 1 };
    friend constexpr engine::EnumRange EnumRangeOf(PowerInfoBoxState) { return {PowerInfoBoxState::Closed, PowerInfoBoxState::Open}; }
    enum class PowerPurchaseState { Unlocked = 0, AvailableToPurchase = 1, NotAvailable = 2 };
    friend constexpr engine::EnumRange EnumRangeOf(PowerPurchaseState) { return {PowerPurchaseState::Unlocked, PowerPurchaseState::NotAvailable}; }

    // The four alternative controls of a row.
    static constexpr int kBuyWithSouls = 0;
    static constexpr int kTaken = 1;
    static constexpr int kNotAvailable = 2;
    static constexpr int kNotEnoughSouls = 3;

    int powerNumber = 0;  // power number (not grouped)
    int powerCost = 0;
    int buttonNumber = 0;  // row index
    PowerInfoBoxState powerInfoBoxState = PowerInfoBoxState::Closed;
    PowerPurchaseState powerPurchaseState = PowerPurchaseState::NotAvailable;

    std::vector<std::string> powerNames;                    // by power number
    engine::Ref<engine::GameObject> normalPowerIcons;       // children: colour picture per power number
    engine::Ref<engine::GameObject> bnwPowerIcons;          // children: grey picture per power number
    engine::Ref<engine::Image> buttonImage;
    std::vector<std::string> buttonSprites;                 // 0 open row, 1 taken row
    engine::Ref<engine::GameObject> powerInfoBox;
    engine::Ref<engine::GameObject> upgradeArrowParent;
    engine::Ref<engine::Text> powerNameText;
    engine::Ref<engine::Text> powerCostText;
    engine::Ref<engine::Text> powerDescriptionText;
    engine::Ref<engine::Text> enemyCountText;
    std::vector<engine::Ref<engine::GameObject>> powerCostNUnlockedButtons;
    engine::Ref<engine::Image> SliderFill;
    engine::Ref<engine::Image> BigSliderFill;
    engine::Ref<engine::GameObject> buttonFocusTutorialPanel;
    std::vector<engine::Ref<engine::GameObject>> tutorialHands;

    void SetPowerInfo(int powerNumber, const std::string& powerDescription, int powerCost, int buttonNum,
                      int totalPowersUnlocked, int enemyCount);
    void TogglePowerPurchaseUI(int value);
    void TogglePowerInfoBox(bool value);
    void OnButtonClickToggle();
    void ClickOnBuyButton();
    void ClickOnUnlockNow();

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;

private:
    ::UpgradeUIManager* Owner() const;
    void ShowIcon(const engine::Ref<engine::GameObject>& icons, int index);
    void SetSprite(int entry);
};
