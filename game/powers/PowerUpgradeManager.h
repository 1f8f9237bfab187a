#pragma once
// Power levels (1 to 5: how many enemies one attack reaches), their soul prices, the soul purse
// and the operations that raise a level: paying souls or watching a rewarded ad. Also the
// upgrade-available badges, the gating of the skill list screen and the first-upgrade tutorial
// on the home screen. Saved in "/puD". One per level scene; others reach it through `instance`.

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneInstance.h"
#include "game/powers/PowerOrderManager.h"

namespace engine {
class Text;
}
class PowerUpgradeCardRef;
class UpgradeAnimation;
class UpgradeUIManager;

class PowerUpgradeManager : public engine::SceneInstance<PowerUpgradeManager> {
    COMPONENT(PowerUpgradeManager)
public:
    static constexpr int kMaxLevel = 5;

    // The soul price of each step of one power: powerLevelCost[L - 1] buys level L -> L + 1.
    struct PowerCostByLevel {
        std::string powerName;
        std::vector<int> powerLevelCost;

        void Fields(engine::FieldVisitor& v) {
            VISIT(v, powerName);
            VISIT(v, powerLevelCost);
        }
    };


    // Stored in "/puD". Levels per control type, indexed by the power's subIndex.
    std::vector<int> tapPowerData{1, 1, 1};
    std::vector<int> holdPowerData{1, 1, 1};
    std::vector<int> swipePowerData{1, 1};
    int soulCount = 0;
    int upgradeNumber = 0;  // position in the skill list; no operation changes it

    // This scene only.
    int powerNumber = 0;                                   // remembered for reward 2
    engine::Ref<PowerUpgradeCardRef> selectedPowerForRV;  // remembered for reward 8
    bool anyPurchaseDone = false;

    // Configuration.
    std::vector<PowerCostByLevel> powerCostByLevels;  // by power number
    std::vector<engine::Ref<PowerUpgradeCardRef>> powerUpgradeCards;
    engine::Ref<engine::GameObject> UpgradeUIManager;  // the skill list screen, shown and hidden as a whole
    engine::Ref<engine::Text> soulCountText;
    std::vector<engine::Ref<engine::GameObject>> skillUpgradeIndicators;
    std::vector<engine::Ref<engine::GameObject>> skillButtons;
    engine::Ref<engine::Text> textMeshForVideo;
    engine::Ref<engine::GameObject> buttonHandObj;
    engine::Ref<engine::GameObject> buttonGlowAnimObj;
    engine::Ref<UpgradeAnimation> upgradeAnimation;
    engine::Ref<engine::GameObject> powerButtonIndicator;
    engine::Ref<engine::GameObject> tutorialHanAtPowerButton;

    void Awake() override;
    void Start() override;

    // Catalogue queries.
    int GetPowerLevel(int powerNumber) const;     // 0 for a power of no control type
    int GetPowerCost(int powerNumber) const;      // price of the next level; 0 at the maximum
    bool GetPowerUnlockInfo(int powerNumber) const;
    bool IsAnyPowerUpgraded() const;

    // Currency and upgrades.
    void UpdateSoulCount(int count);
    // Raises the power one level and pays powerCost souls (0 for ad rewards). The callers check
    // the purse first.
    void UpgradePower(int powerNumber, int powerCost);
    void ShowRewardAdToUpgradePower(int powerNumber);  // reward 2
    void UpgradePowerFromRewardAd();
    void WatchAdForPowerUpgrade(PowerUpgradeCardRef& upgradeCardRef);  // reward 8
    void GiveRewardToPowerUpgrade();
    void SaveData();
    void LoadData();

    // Badges, cards and the first-upgrade tutorial.
    void CheckUpgradeIndicators();
    void SetCardDetails(bool atStart);
    void ActivePowerUpgradeCard(int powerIndex);
    void DisablePowerUpgradeCards();
    void ClickOnPowerButton();
    void ToggleUpgradeCardButtonTutorial(bool active);
    void ActiveFirstSelectionHand();

    // Skill list gating.
    void CheckSkillUpgrade();
    bool CanActiveTutorialPanel() const;
    void CheckForSkillButton();
    void CloseUpgradePanel();
    void CheckForNewUnlock();

    void UpgradeHoldPower(int amount = 0);
    // Removes a skull burst effect half a second later.
    void DestroySkullParticle(engine::GameObject& skullParticle);

    // The catalogue this manager reads (the scene's PowerOrderManager).
    const PowerOrderManager::PowerData* CatalogueEntry(int powerNumber) const;
    // The skill list component, found through the screen object even while it is hidden.
    ::UpgradeUIManager* SkillList() const;

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;

private:
    engine::Routine CheckAndStartPowerUpgradeTutorial();
    engine::Routine ActiveHand();
    void ActiveTapToPlay();
    bool SkillListShowing() const;
    // The level list and entry of a power, or null when it has no control type.
    std::vector<int>* LevelList(const PowerOrderManager::PowerData& entry);
    const std::vector<int>* LevelList(const PowerOrderManager::PowerData& entry) const;
};
