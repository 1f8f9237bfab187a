#include "game/powers/PowerUpgradeManager.h"

engine::Ref<PowerUpgradeManager> PowerUpgradeManager::instance;

void PowerUpgradeManager::Awake() { instance = this; }

void PowerUpgradeManager::UpdateSoulCount(int count) { soulCount += count; }

void PowerUpgradeManager::UpgradePowerFromRewardAd() {}

void PowerUpgradeManager::GiveRewardToPowerUpgrade() {}

void PowerUpgradeManager::Fields(engine::FieldVisitor& v) {
    VISIT(v, tapPowerData);
    VISIT(v, holdPowerData);
    VISIT(v, swipePowerData);
    VISIT(v, soulCount);
    VISIT(v, upgradeNumber);
}

void PowerUpgradeManager::Methods(engine::MethodList& m) {
    m.Add("UpdateSoulCount", &PowerUpgradeManager::UpdateSoulCount);
    m.Add("UpgradePowerFromRewardAd", &PowerUpgradeManager::UpgradePowerFromRewardAd);
    m.Add("GiveRewardToPowerUpgrade", &PowerUpgradeManager::GiveRewardToPowerUpgrade);
}
