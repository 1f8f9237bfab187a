#pragma once
// The doll skin shop. Only the calls of the game flow so far; with no rare-doll offer the
// level-complete sequence goes on at once.

#include "engine/core/SceneInstance.h"

class DollShopManager : public engine::SceneInstance<DollShopManager> {
    COMPONENT(DollShopManager)
public:

    void CheckRareDollOffer();   // run start
    void CheckRarePanelAtLC();   // level complete
    void GetRareDollReward();    // reward id 4
    void UnLockAvailable();      // refresh the affordable-skin marker
    void ActivePanel(int i);     // show shop tab i (the interface opens tab 0)

    int activePanel = 0;

    void Methods(engine::MethodList& m) override;
};
