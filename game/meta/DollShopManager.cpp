#include "game/meta/DollShopManager.h"

#include "game/flow/GameManager.h"

void DollShopManager::CheckRareDollOffer() {}

void DollShopManager::CheckRarePanelAtLC() {
    // No offer: the level-complete sequence continues at once.
    if (GameManager::instance) GameManager::instance->StartLCCoroutine();
}

void DollShopManager::GetRareDollReward() {}

void DollShopManager::UnLockAvailable() {}

void DollShopManager::ActivePanel(int i) { activePanel = i; }

void DollShopManager::Methods(engine::MethodList& m) {
    METHOD(m, CheckRareDollOffer);
    METHOD(m, CheckRarePanelAtLC);
    METHOD(m, GetRareDollReward);
    METHOD(m, UnLockAvailable);
    METHOD(m, ActivePanel);
}
