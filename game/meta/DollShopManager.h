#pragma once
// The doll skin shop of the home screen and the rare-doll offer at level end. Skins 0-5 are the
// legendary skins, bought with coins one random locked skin at a time at a rising price (also
// the rank ladder's character reward); skins 6 and up are the rare skins, unlocked by a rewarded
// ad. The unlock lists live in "/dsD", the worn skin in the "SelectedSkin" preference.

#include <string>
#include <vector>

#include "engine/core/SceneInstance.h"
#include "engine/core/GameObject.h"

namespace engine {
class Animation;
class Button;
class Text;
}  // namespace engine
class SkinActivator;

class DollShopManager : public engine::SceneInstance<DollShopManager> {
    COMPONENT(DollShopManager)
public:
    static constexpr int kNoSkin = 100;
    static constexpr int kLegendaryCount = 6;  // rare skin j is skin kLegendaryCount + j

    std::vector<int> legendarySkinsUnlockData = {1, 0, 0, 0, 0, 0};
    std::vector<int> rareSkinsUnlockData = {0, 0, 0, 0, 0};
    std::vector<int> dollPrices = {750, 1000, 1500, 2000, 3000};
    int rareDollRandomSelection = kNoSkin;
    int tempRareDollNumber = kNoSkin;
    engine::Ref<SkinActivator> skinActivator;

    std::vector<engine::Ref<engine::GameObject>> selectedFrameUIList;  // by skin number
    std::vector<engine::Ref<engine::GameObject>> questionMarkRareUI;   // by skin number
    std::vector<engine::Ref<engine::GameObject>> randomSelectRareFrame;  // by legendary skin
    std::vector<engine::Ref<engine::Button>> allInShopButtons;         // 0 is the buy button
    engine::Ref<engine::GameObject> UnlockAvailableIndicator;
    engine::Ref<engine::Text> priceOnButtonText;
    std::vector<engine::Ref<engine::GameObject>> panelList;
    std::vector<engine::Ref<engine::GameObject>> shopOutlines;
    std::vector<engine::Ref<engine::GameObject>> rarePanelDolls;  // by rare skin
    engine::Ref<engine::GameObject> rareDollOfferPanel;
    engine::Ref<engine::GameObject> rareDollRewardButtonParent;
    engine::Ref<engine::GameObject> gotItText;
    engine::Ref<engine::GameObject> confettiRarePanel;
    engine::Ref<engine::Animation> rareDollCelebrationAnimation;

    void Awake() override;
    void Start() override;

    void ActivePanel(int i);
    void CloseShop();  // the shop's close button
    void ActiveRareSkin(int i);
    void ClickOnRandomUnlock();
    void UnLockAvailable();
    void WatchAdForRareDoll(int i);
    void WatchAdForRareDollOffer();
    void GetRareDollReward();
    void CheckRareDollOffer();
    void CheckRarePanelAtLC();
    void CloseRareDollOfferPanel(bool atLC = false);
    int UnlockRareSkinInRankSystem();
    void SetUnlockedUIAtStart();
    void DisableAllSkins();
    void ToggleAllButtons(bool interactable);
    void SaveData();
    void LoadData();

    // The price of the next legendary unlock; 0 when none is left to buy.
    int NextPrice() const;
    bool Unlocked(int skin) const;
    // True while a purchase animation runs.
    bool Buying() const { return buying_; }

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;

private:
    engine::Routine UnlockRandomSkin(std::vector<int> locked, int picked);
    engine::Routine GetRareDoll();
    void ActiveRareDollOffer();
    std::vector<int> LockedLegendarySkins() const;

    bool buying_ = false;
};
