#pragma once
// Power levels, the soul balance and the upgrade operations. The upgrade screens come later;
// this holds the levels and the soul balance the rest of the game reads and changes.

#include <vector>

#include "engine/core/Component.h"

class PowerUpgradeManager : public engine::Component {
    COMPONENT(PowerUpgradeManager)
public:
    static engine::Ref<PowerUpgradeManager> instance;

    std::vector<int> tapPowerData;
    std::vector<int> holdPowerData;
    std::vector<int> swipePowerData;
    int soulCount = 0;
    int upgradeNumber = 0;

    void Awake() override;

    // Adds (or, negative, pays) souls.
    void UpdateSoulCount(int count);
    // Rewarded-ad upgrades (reward ids 2 and 8).
    void UpgradePowerFromRewardAd();
    void GiveRewardToPowerUpgrade();

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;
};
