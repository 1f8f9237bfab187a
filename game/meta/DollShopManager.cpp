#include "game/meta/DollShopManager.h"

#include "game/flow/GameManager.h"

engine::Ref<DollShopManager> DollShopManager::instance;

void DollShopManager::Awake() { instance = this; }

void DollShopManager::CheckRareDollOffer() {}

void DollShopManager::CheckRarePanelAtLC() {
    // No offer: the level-complete sequence continues at once.
    if (GameManager::instance) GameManager::instance->StartLCCoroutine();
}

void DollShopManager::GetRareDollReward() {}

void DollShopManager::UnLockAvailable() {}

void DollShopManager::ActivePanel(int i) { activePanel = i; }

void DollShopManager::Methods(engine::MethodList& m) {
    m.Add("CheckRareDollOffer", &DollShopManager::CheckRareDollOffer);
    m.Add("CheckRarePanelAtLC", &DollShopManager::CheckRarePanelAtLC);
    m.Add("GetRareDollReward", &DollShopManager::GetRareDollReward);
    m.Add("UnLockAvailable", &DollShopManager::UnLockAvailable);
    m.Add("ActivePanel", &DollShopManager::ActivePanel);
}
