/*
 * Unlock flags are loaded in Awake, shown in Start and saved again whenever a skin is unlocked.
 * Coin purchases are settled and saved at once, and the coroutine that follows only plays the
 * search and refreshes the display. Rare skins take two steps: a watch method remembers the wanted
 * skin and asks for an ad, and GetRareDollReward later grants it. At level end CheckRareDollOffer
 * chooses a doll, CheckRarePanelAtLC shows it or moves on, and closing the panel can resume the
 * level-complete sequence.
 */
#include "game/meta/DollShopManager.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveSystem.h"
#include "game/player/PlayerControls.h"
#include "game/player/SkinActivator.h"
#include "game/presentation/SoundManager.h"
#include "game/presentation/UIManager.h"

using engine::GameObject;
using engine::Ref;

namespace {

void Show(const Ref<GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}

// Ignores an index outside the list, so callers may pass kNoSkin, or a skin number for which the
// scene has no object.
void ShowAt(const std::vector<Ref<GameObject>>& list, int i, bool shown) {
    if (i >= 0 && i < static_cast<int>(list.size())) Show(list[i], shown);
}

void ShowAll(const std::vector<Ref<GameObject>>& list, bool shown) {
    for (const auto& go : list) Show(go, shown);
}

SoundManager* Sound() { return SoundManager::instance.get(); }

// A stored list shorter than the shop's (an old or damaged save) keeps the stored flags and
// fills the rest from the shop's defaults; extra stored entries are dropped.
std::vector<int> Merge(const std::vector<int>& stored, const std::vector<int>& defaults) {
    std::vector<int> out = defaults;
    // Stored {1, 1} over defaults {1, 0, 0, 0, 0, 0} gives {1, 1, 0, 0, 0, 0}. Flags are brought
    // to 0 or 1 because the rest of the class compares with exactly those values.
    for (size_t i = 0; i < out.size() && i < stored.size(); ++i) out[i] = stored[i] != 0 ? 1 : 0;
    return out;
}

}  // namespace

// ---- creation and first frame ----------------------------------------------------------------

void DollShopManager::Awake() {
    SceneInstance::Awake();
    // Loading here means the lists are ready before Start builds the display from them.
    LoadData();
    auto& prefs = runtime().system<engine::PlayerPrefs>();
    if (!prefs.HasKey("SelectedSkin")) prefs.SetInt("SelectedSkin", 0);
}

void DollShopManager::Start() {
    if (PlayerControls::instance) skinActivator = PlayerControls::instance->skinActivator;
    if (dollPrices.empty()) dollPrices.push_back(0);
    // The first price is fixed at 750 whatever the scene holds; the line above makes sure there is
    // an entry to write to.
    dollPrices[0] = 750;
    SetUnlockedUIAtStart();
}

void DollShopManager::LoadData() {
    if (auto d = SaveSystem::LoadDollShopData(*this)) {
        // Each list is optional in the save; a missing one leaves the defaults in place.
        if (d->legendarySkinsUnlockData) legendarySkinsUnlockData = Merge(*d->legendarySkinsUnlockData, legendarySkinsUnlockData);
        if (d->rareSkinsUnlockData) rareSkinsUnlockData = Merge(*d->rareSkinsUnlockData, rareSkinsUnlockData);
    }
}

void DollShopManager::SaveData() { SaveSystem::SaveDollShopData(*this); }

// ---- the shop display --------------------------------------------------------------------------

void DollShopManager::SetUnlockedUIAtStart() {
    // Covers are only taken away here, never put back. Both kinds share one list by skin number,
    // so rare skin 2 has its cover at 6 + 2 = 8.
    for (int i = 0; i < static_cast<int>(legendarySkinsUnlockData.size()); ++i)
        if (legendarySkinsUnlockData[i] == 1) ShowAt(questionMarkRareUI, i, false);
    for (int j = 0; j < static_cast<int>(rareSkinsUnlockData.size()); ++j)
        if (rareSkinsUnlockData[j] == 1) ShowAt(questionMarkRareUI, kLegendaryCount + j, false);
    DisableAllSkins();
    ShowAt(selectedFrameUIList, runtime().system<engine::PlayerPrefs>().GetInt("SelectedSkin"), true);
    UnLockAvailable();
}

void DollShopManager::DisableAllSkins() { ShowAll(selectedFrameUIList, false); }

std::vector<int> DollShopManager::LockedLegendarySkins() const {
    std::vector<int> locked;
    // Collects skin numbers, so an entry can be used directly as an index into the flags and the
    // frames.
    for (int i = 0; i < static_cast<int>(legendarySkinsUnlockData.size()); ++i)
        if (legendarySkinsUnlockData[i] == 0) locked.push_back(i);
    return locked;
}

// Skin 7 is looked up as rare skin 7 - 6 = 1. Negative numbers and numbers past the last rare skin
// count as locked, which also makes ActiveRareSkin ignore them.
bool DollShopManager::Unlocked(int skin) const {
    const int legendary = static_cast<int>(legendarySkinsUnlockData.size());
    if (skin >= 0 && skin < legendary) return legendarySkinsUnlockData[skin] == 1;
    const int rare = skin - kLegendaryCount;
    return skin >= kLegendaryCount && rare < static_cast<int>(rareSkinsUnlockData.size()) && rareSkinsUnlockData[rare] == 1;
}

// The price follows from how many skins are still locked: 5 locked gives index 0 and 750, 3 locked
// gives index 2 and 1500, 1 locked gives index 4 and 3000. A shorter price list keeps charging its
// last entry.
int DollShopManager::NextPrice() const {
    const int locked = static_cast<int>(LockedLegendarySkins().size());
    if (locked == 0 || dollPrices.empty()) return 0;
    // Five purchases at most: a list with more locked skins pays the first price.
    const int index = std::clamp(5 - locked, 0, static_cast<int>(dollPrices.size()) - 1);
    return dollPrices[index];
}

void DollShopManager::UnLockAvailable() {
    const bool left = !LockedLegendarySkins().empty();
    const int price = NextPrice();
    // With nothing left to buy, the old price text stays and only the marker and the button go
    // off.
    if (left && priceOnButtonText) priceOnButtonText->text = std::to_string(price);
    const bool available = left && !buying_ && GameManager::instance && GameManager::instance->coinCount >= price;
    Show(UnlockAvailableIndicator, available);
    if (!allInShopButtons.empty() && allInShopButtons[0]) allInShopButtons[0]->interactable = available;
}

// This also switches the buy button, so UnLockAvailable has to run after turning the buttons on,
// to set that one by price and coins.
void DollShopManager::ToggleAllButtons(bool interactable) {
    for (const auto& b : allInShopButtons)
        if (b) b->interactable = interactable;
}

void DollShopManager::ActivePanel(int i) {
    ShowAll(panelList, false);
    ShowAll(shopOutlines, false);
    ShowAt(panelList, i, true);
    ShowAt(shopOutlines, i, true);
    // Coins may have come in since the scene started.
    UnLockAvailable();
}

void DollShopManager::CloseShop() {
    // ToggleShop flips the state, so without the check a close call on a shut shop would open it.
    if (UIManager::instance && UIManager::instance->shopBool) UIManager::instance->ToggleShop();
}

void DollShopManager::ActiveRareSkin(int i) {
    // A locked skin sits under its cover; wearing it would give it away for nothing.
    if (!Unlocked(i)) return;
    DisableAllSkins();
    ShowAt(selectedFrameUIList, i, true);
    // The preference keeps the choice for later sessions, while the skin activator changes the
    // player in the current scene.
    runtime().system<engine::PlayerPrefs>().SetInt("SelectedSkin", i);
    if (skinActivator) skinActivator->ActiveSkin(i);
}

// ---- buying a legendary skin -------------------------------------------------------------------

void DollShopManager::ClickOnRandomUnlock() {
    runtime().log().Info("Clicked");
    // The locked list is taken before the flag is set, so the search animation still includes the
    // skin being bought.
    std::vector<int> locked = LockedLegendarySkins();
    const int price = NextPrice();
    // The button is off when the purchase is not available; a call from anywhere else is
    // refused the same way, so coins never go below zero and nothing is bought twice.
    if (buying_ || locked.empty() || !GameManager::instance || GameManager::instance->coinCount < price) return;
    ToggleAllButtons(false);
    buying_ = true;
    UnLockAvailable();  // the marker goes while the skin is picked
    // Relies on the upper bound of Range being excluded; otherwise the index could run one past
    // the end.
    const int picked = locked[runtime().random().Range(0, static_cast<int>(locked.size()))];
    GameManager::instance->AddCoin(-price, true);
    // Payment, flag, preference and save all happen before the animation starts, so leaving the
    // scene halfway does not lose the skin.
    legendarySkinsUnlockData[picked] = 1;
    runtime().system<engine::PlayerPrefs>().SetInt("SelectedSkin", picked);
    SaveData();
    StartCoroutine(UnlockRandomSkin(std::move(locked), picked));
}

// The search runs for 2.1 to 4 seconds in steps of 0.1, which is about 21 to 40 jumps of the
// frame. It is only for show: the skin was picked beforehand.
engine::Routine DollShopManager::UnlockRandomSkin(std::vector<int> locked, int picked) {
    const float duration = runtime().random().Range(2.1f, 4.0f);
    float spent = 0;
    int previous = -1;
    // With a single locked skin the search is skipped; the inner loop, which draws until the
    // position changes, could never end with only one position.
    while (duration > spent && locked.size() > 1) {
        if (Sound()) Sound()->PlaySearchingSound();
        ShowAll(randomSelectRareFrame, false);
        int at = previous;
        while (at == previous) at = runtime().random().Range(0, static_cast<int>(locked.size()));
        previous = at;
        ShowAt(randomSelectRareFrame, locked[at], true);
        co_await engine::WaitForSeconds(0.1);
        spent += 0.1f;
    }
    // Wherever the search stopped, the frame is moved to the skin that was really bought.
    ShowAll(randomSelectRareFrame, false);
    ShowAt(randomSelectRareFrame, picked, true);
    co_await engine::WaitForSeconds(0.5);
    ShowAt(questionMarkRareUI, picked, false);
    ShowAll(randomSelectRareFrame, false);
    co_await engine::WaitForSeconds(1);
    // The order matters: with buying_ still true, UnLockAvailable would keep the buy button off,
    // and run before ToggleAllButtons its result would be overwritten.
    buying_ = false;
    ToggleAllButtons(true);
    UnLockAvailable();
    SetUnlockedUIAtStart();
    // Puts on the skin named by the preference, which ClickOnRandomUnlock set to the bought one;
    // its flag is already 1, so the lock check lets it through.
    ActiveRareSkin(runtime().system<engine::PlayerPrefs>().GetInt("SelectedSkin"));
}

// Despite the name, this draws from the legendary list. It costs no coins but still moves the
// price on: going from 5 locked skins to 4 raises it from 750 to 1000. The display and the worn
// model are not touched here; the caller gets the skin number, or kNoSkin when none was locked.
int DollShopManager::UnlockRareSkinInRankSystem() {
    const std::vector<int> locked = LockedLegendarySkins();
    if (locked.empty()) return kNoSkin;
    const int picked = locked[runtime().random().Range(0, static_cast<int>(locked.size()))];
    legendarySkinsUnlockData[picked] = 1;
    SaveData();
    runtime().system<engine::PlayerPrefs>().SetInt("SelectedSkin", picked);
    return picked;
}

// ---- rare skins by rewarded ad -----------------------------------------------------------------

void DollShopManager::WatchAdForRareDoll(int i) {
    // Expects the rare skin's own index, from 0, not its skin number. It is kept because the
    // reward call takes no argument.
    tempRareDollNumber = i;
    if (GameManager::instance) GameManager::instance->ShowRewardAd(4);
}

void DollShopManager::WatchAdForRareDollOffer() { WatchAdForRareDoll(rareDollRandomSelection); }

void DollShopManager::GetRareDollReward() {
    // A reward with no skin asked for (or one this shop does not have) grants nothing.
    if (tempRareDollNumber < 0 || tempRareDollNumber >= static_cast<int>(rareSkinsUnlockData.size())) return;
    // The flag has to be set before ActiveRareSkin below, which refuses locked skins.
    rareSkinsUnlockData[tempRareDollNumber] = 1;
    SaveData();
    SetUnlockedUIAtStart();
    ActiveRareSkin(kLegendaryCount + tempRareDollNumber);
    // The celebration runs only while an offer is pending; otherwise the unlock ends with the
    // display update.
    if (rareDollRandomSelection != kNoSkin) StartCoroutine(GetRareDoll());
}

engine::Routine DollShopManager::GetRareDoll() {
    // Cleared before the first wait, so that another reward during the celebration does not start
    // a second one.
    rareDollRandomSelection = kNoSkin;
    Show(rareDollRewardButtonParent, false);
    if (rareDollCelebrationAnimation) rareDollCelebrationAnimation->Play("UnlcokRarePanelShake");
    if (Sound()) Sound()->PlayRiseRewardSound();
    co_await engine::WaitForSeconds(1.5);
    if (Sound()) Sound()->PlayConfettieSound();
    Show(confettiRarePanel, true);
    co_await engine::WaitForSeconds(1);
    Show(gotItText, true);
    co_await engine::WaitForSeconds(1);
    // Passing true resumes the level-complete sequence, which was held back while the offer panel
    // was open.
    CloseRareDollOfferPanel(true);
}

// ---- the rare-doll offer at level end ----------------------------------------------------------

void DollShopManager::CheckRareDollOffer() {
    // True for multiples of four: 4, 8, 12 and also 0.
    if (GameManager::instance && (GameManager::instance->levelNumber & 3) == 0) ActiveRareDollOffer();
}

void DollShopManager::ActiveRareDollOffer() {
    runtime().log().Info("Activate Doll Calld...");
    const int rareCount = static_cast<int>(rareSkinsUnlockData.size());
    const int level = GameManager::instance ? GameManager::instance->levelNumber : 0;
    // Each fourth level points to the next rare doll: level 4 gives 0, level 8 gives 1, level 20
    // gives 4. With five dolls, level 24 would give 5 and falls back to 0.
    int k = level < 4 ? 0 : level / 4 - 1;
    if (level / 4 > rareCount || k >= rareCount) k = 0;
    auto locked = [&](int j) { return j >= 0 && j < rareCount && rareSkinsUnlockData[j] == 0; };
    if (locked(k)) {
        // When doll k is already unlocked, an offer left from earlier is kept, and a new one is
        // searched for only if none is pending.
        rareDollRandomSelection = k;
    } else if (rareDollRandomSelection == kNoSkin) {
        int pick = kNoSkin;
        // Searches from k to the end and then from the start: with k at 3 and dolls 3 and 4
        // unlocked, the second loop finds the first locked one from 0. If all are unlocked, no
        // offer is made.
        for (int j = k; j < rareCount && pick == kNoSkin; ++j)
            if (locked(j)) pick = j;
        for (int j = 0; j < rareCount && pick == kNoSkin; ++j)
            if (locked(j)) pick = j;
        if (pick == kNoSkin) return;
        rareDollRandomSelection = pick;
    }
    ShowAll(rarePanelDolls, false);
    ShowAt(rarePanelDolls, rareDollRandomSelection, true);
}

// Exactly one path continues the level end: directly when there is no offer, or through
// CloseRareDollOfferPanel with atLC set once the panel has been shown.
void DollShopManager::CheckRarePanelAtLC() {
    if (rareDollRandomSelection == kNoSkin) {
        if (GameManager::instance) GameManager::instance->StartLCCoroutine();
        return;
    }
    Show(rareDollOfferPanel, true);
}

void DollShopManager::CloseRareDollOfferPanel(bool atLC) {
    Show(rareDollOfferPanel, false);
    if (atLC && GameManager::instance) GameManager::instance->StartLCCoroutine();
}

// The running-purchase flag is not listed; it belongs to the animation coroutine alone.
void DollShopManager::Fields(engine::FieldVisitor& v) {
    VISIT(v, legendarySkinsUnlockData);
    VISIT(v, rareSkinsUnlockData);
    VISIT(v, dollPrices);
    VISIT(v, rareDollRandomSelection);
    VISIT(v, tempRareDollNumber);
    VISIT(v, skinActivator);
    VISIT(v, selectedFrameUIList);
    VISIT(v, questionMarkRareUI);
    VISIT(v, randomSelectRareFrame);
    VISIT(v, allInShopButtons);
    VISIT(v, UnlockAvailableIndicator);
    VISIT(v, priceOnButtonText);
    VISIT(v, panelList);
    VISIT(v, shopOutlines);
    VISIT(v, rarePanelDolls);
    VISIT(v, rareDollOfferPanel);
    VISIT(v, rareDollRewardButtonParent);
    VISIT(v, gotItText);
    VISIT(v, confettiRarePanel);
    VISIT(v, rareDollCelebrationAnimation);
}

void DollShopManager::Methods(engine::MethodList& m) {
    METHOD(m, ActivePanel);
    METHOD(m, CloseShop);
    METHOD(m, ActiveRareSkin);
    METHOD(m, ClickOnRandomUnlock);
    METHOD(m, UnLockAvailable);
    METHOD(m, WatchAdForRareDoll);
    METHOD(m, WatchAdForRareDollOffer);
    METHOD(m, GetRareDollReward);
    METHOD(m, CheckRareDollOffer);
    METHOD(m, CheckRarePanelAtLC);
    METHOD(m, CloseRareDollOfferPanel);
    METHOD(m, SetUnlockedUIAtStart);
}
