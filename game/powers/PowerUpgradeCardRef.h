#pragma once
// One power card on the home power menu: lock state, level, the price of the next level, soul and
// rewarded-ad buy buttons, the new-power tag, the upgrade-available badge and the upgrade panel
// that opens when the card is tapped.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Color.h"

namespace engine {
class Animation;
class Button;
class Graphic;
class Image;
class Text;
}  // namespace engine

class PowerUpgradeCardRef : public engine::Component {
    COMPONENT(PowerUpgradeCardRef)
public:
    int powerIndex = 0;  // power number
    int levelUpCost = 0;
    bool upgradeActive = false;       // the upgrade panel is open
    bool checkComplete = false;       // opened once this scene: the badge stays off
    bool activeTutorialHand = false;  // the first-upgrade tutorial is running

    // Entry 1 while the power is in the current slot, entry 0 otherwise.
    engine::Ref<engine::Image> backImage;
    std::vector<std::string> backSprites;
    engine::Ref<engine::Graphic> upgradeTextBack;
    std::vector<engine::Color> upgradeBackColor;

    std::vector<engine::Ref<engine::GameObject>> activateObjectsAtLock;
    std::vector<engine::Ref<engine::GameObject>> activateObjectsAtUnlock;
    std::vector<engine::Ref<engine::GameObject>> listToToggleObjOnMax;  // 0 purchase controls, 1 maximum mark
    engine::Ref<engine::Text> txt_costOfLevelUp;
    engine::Ref<engine::Text> lvlText;
    engine::Ref<engine::GameObject> upgradeIndicator;
    engine::Ref<engine::GameObject> newPowerText;
    engine::Ref<engine::GameObject> hand_PurchaseButton;
    engine::Ref<engine::GameObject> hand_SelectPower;
    engine::Ref<engine::Button> upgradePanelButton;
    engine::Ref<engine::Button> soulBuyButton;
    engine::Ref<engine::Button> watchAdBuyButton;
    engine::Ref<engine::Animation> upgradePanelAnimation;  // "UpgradeIdle", "UpgradeActive", "UpgradeDeactive"

    void Start() override;

    void SetCardDetails(bool activeUpgrade);
    void ToggleUIBasedOnAvailability(bool available);
    void SetPowerLevel();
    void SetSelectionOutline();
    bool SetUpgradeAvailableIndicator();
    void ToggleNewTag();
    void OnPurchaseComplete();
    void WatchAd();
    void ToggleUpgradePanel(bool active);
    void ActiveUpgradePanel();
    void DisableUpgradePanel();
    void SetUpgradeToIdle();
    void CheckAndActiveHand(bool active);
    void TogglePurchaseHand(bool active);
    void ToggleSelectionHand(bool active);

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;

private:
    bool SoulButtonPressable() const;
    void PlayPanel(const char* clip);
};
