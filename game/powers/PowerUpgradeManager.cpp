/*
 * Owns the power levels, the soul count and the rules for spending it, and drives the cards,
 * badges, tutorial and skill list from them. Awake loads the stored values; Start draws them and
 * starts the tutorial. Purchases and rewarded ads meet in UpgradePower, which raises the level,
 * takes the souls, saves and refreshes the cards. Levels live in three lists by control type, so a
 * power number goes through the catalogue first, while prices are indexed by the power number
 * itself. Card selection runs back and forth between this class and InLevelPowerSelection.
 */
#include "game/powers/PowerUpgradeManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveSystem.h"
#include "game/powers/InLevelPowerSelection.h"
#include "game/powers/PowerUpgradeCardRef.h"
#include "game/powers/UpgradeAnimation.h"
#include "game/powers/UpgradeUIManager.h"
#include "game/presentation/SoundManager.h"
#include "game/presentation/UIManager.h"

using Stat = PlayerControls::PlayerControlStat;

namespace {

void Show(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}

bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (text) text->text = value;
}

SoundManager* Sound() { return SoundManager::instance.get(); }

// A stored list that is missing or shorter than the configured one (an older or damaged save)
// keeps the configured levels for the powers it does not cover.
std::vector<int> Levels(const IntList& stored, const std::vector<int>& configured) {
    // With {3} stored and {1, 1, 1} configured the result is {3, 1, 1}. A stored list that is
    // longer is kept whole.
    if (!stored) return configured;
    std::vector<int> out = *stored;
    for (size_t i = out.size(); i < configured.size(); ++i) out.push_back(configured[i]);
    return out;
}

int SaturatingAdd(int a, int b) {
    // Summed in 64 bits, since a plain int sum could overflow before the clamp. 2147483647 plus 1
    // stays 2147483647.
    const int64_t sum = int64_t{a} + b;
    return static_cast<int>(std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

// ---- creation and first frame ----------------------------------------------------------------

void PowerUpgradeManager::Awake() {
    SceneInstance::Awake();
    LoadData();
}

void PowerUpgradeManager::LoadData() {
    auto d = SaveSystem::LoadPowerUpgradeData(*this);
    if (!d) return;  // a damaged file: the configured values hold for this run, the next save replaces it
    tapPowerData = Levels(d->tapPowerData, tapPowerData);
    holdPowerData = Levels(d->holdPowerData, holdPowerData);
    swipePowerData = Levels(d->swipePowerData, swipePowerData);
    soulCount = d->soulCount;
    upgradeNumber = d->upgradeNumber;
}

void PowerUpgradeManager::SaveData() { SaveSystem::SavePowerUpgradeData(*this); }

void PowerUpgradeManager::Start() {
    if (::UpgradeUIManager* list = SkillList()) list->SetUpgradeUI();
    // Adding 0 leaves the count as loaded; the call is made to fill the soul texts, and it also
    // saves.
    UpdateSoulCount(0);
    // Must run before the tutorial coroutine, which reads the power button's badge to decide
    // whether an upgrade is within reach.
    CheckUpgradeIndicators();
    // The video button shows the grab level it raises from the start, not only once pressed.
    if (!holdPowerData.empty()) SetText(textMeshForVideo, "x" + std::to_string(holdPowerData[0]));
    StartCoroutine(CheckAndStartPowerUpgradeTutorial());
}

// Runs for a player with all levels at 1 and at least one affordable upgrade. It waits a frame
// first, then shows the hands and sleeps until UpgradePower sets anyPurchaseDone, which a rewarded
// upgrade does as well.
engine::Routine PowerUpgradeManager::CheckAndStartPowerUpgradeTutorial() {
    co_await engine::NextFrame();
    if (IsAnyPowerUpgraded() || !Shown(powerButtonIndicator)) co_return;
    ToggleUpgradeCardButtonTutorial(true);
    Show(tutorialHanAtPowerButton, true);
    co_await engine::WaitUntil([&] { return anyPurchaseDone; });
    Show(tutorialHanAtPowerButton, false);
    ToggleUpgradeCardButtonTutorial(false);
}

// ---- catalogue queries -----------------------------------------------------------------------

const PowerOrderManager::PowerData* PowerUpgradeManager::CatalogueEntry(int power) const {
    const PowerOrderManager* order = PowerOrderManager::instance.get();
    // Searches the scene when the shared instance is not set, so a level can be looked up before
    // the catalogue has registered itself.
    if (!order) order = scene().FindObjectOfType<PowerOrderManager>(true);
    return order ? order->StaticEntry(power) : nullptr;
}

// Null for a type without levels; callers test for it.
std::vector<int>* PowerUpgradeManager::LevelList(const PowerOrderManager::PowerData& entry) {
    switch (entry.powerType) {
        case Stat::Tap: return &tapPowerData;
        case Stat::Hold: return &holdPowerData;
        case Stat::Swipe: return &swipePowerData;
        default: return nullptr;
    }
}

const std::vector<int>* PowerUpgradeManager::LevelList(const PowerOrderManager::PowerData& entry) const {
    // The cast lets both versions share one switch. The other version just returns an address, and
    // the result is const again here.
    return const_cast<PowerUpgradeManager*>(this)->LevelList(entry);
}

int PowerUpgradeManager::GetPowerLevel(int power) const {
    // Power 7 is row Fire with type Hold and subIndex 2, so its level is holdPowerData[2]. An
    // unknown power or one without a level list gives 0.
    const PowerOrderManager::PowerData* entry = CatalogueEntry(power);
    if (!entry) return 0;
    const std::vector<int>* list = LevelList(*entry);
    if (!list || entry->subIndex < 0) return 0;
    // A level the lists do not cover yet is the starting level.
    if (entry->subIndex >= static_cast<int>(list->size())) return 1;
    return (*list)[entry->subIndex];
}

// Price of going from the present level to the next, or 0 when there is none, which the cards take
// as the maximum level.
int PowerUpgradeManager::GetPowerCost(int power) const {
    const int level = GetPowerLevel(power);
    // Level 0 (a power of no control type) has no price either.
    if (level - 1 > 3 || level < 1) return 0;
    // This table is indexed by power number, not by control type and subIndex like the levels.
    if (power < 0 || power >= static_cast<int>(powerCostByLevels.size())) return 0;
    const std::vector<int>& prices = powerCostByLevels[power].powerLevelCost;
    if (level - 1 >= static_cast<int>(prices.size())) return 0;
    return prices[level - 1];
}

// The unlock flags belong to GameManager, so without one each power counts as locked. Just the
// value 1 means unlocked.
bool PowerUpgradeManager::GetPowerUnlockInfo(int power) const {
    const PowerOrderManager::PowerData* entry = CatalogueEntry(power);
    const GameManager* gm = GameManager::instance.get();
    if (!entry || !gm) return false;
    const std::vector<int>* flags = nullptr;
    switch (entry->powerType) {
        case Stat::Tap: flags = &gm->tapUnlockIndex; break;
        case Stat::Hold: flags = &gm->holdUnlokIndex; break;
        case Stat::Swipe: flags = &gm->swipeUnlockIndex; break;
        default: return false;
    }
    if (entry->subIndex < 0 || entry->subIndex >= static_cast<int>(flags->size())) return false;
    return (*flags)[entry->subIndex] == 1;
}

// Level 1 is the starting level, so another value in one of the lists counts as upgraded.
bool PowerUpgradeManager::IsAnyPowerUpgraded() const {
    for (const std::vector<int>* list : {&tapPowerData, &holdPowerData, &swipePowerData})
        if (std::any_of(list->begin(), list->end(), [](int level) { return level != 1; })) return true;
    return false;
}

// ---- currency and upgrades -------------------------------------------------------------------

void PowerUpgradeManager::UpdateSoulCount(int count) {
    soulCount = SaturatingAdd(soulCount, count);
    const std::string shown = std::to_string(soulCount);
    if (UIManager::instance) SetText(UIManager::instance->soulCountText, shown);
    SetText(soulCountText, shown);
    SaveData();
}

// Raises one level and charges powerCost, which is 0 for rewarded ads. The price is taken as given
// and not compared with soulCount, so callers settle that beforehand. An unknown power returns
// before anything is charged.
void PowerUpgradeManager::UpgradePower(int power, int powerCost) {
    const PowerOrderManager::PowerData* entry = CatalogueEntry(power);
    if (!entry) {
        runtime().log().Warning("Upgrade of unknown power " + std::to_string(power) + " ignored");
        return;
    }
    if (std::vector<int>* list = LevelList(*entry); list && entry->subIndex >= 0) {
        // Fills the gap with the starting level: with a list of one entry and subIndex 2 it grows
        // to three, and the new last entry then goes from 1 to 2. This agrees with GetPowerLevel,
        // which reports 1 for an uncovered entry.
        if (entry->subIndex >= static_cast<int>(list->size())) list->resize(entry->subIndex + 1, 1);
        (*list)[entry->subIndex] += 1;
    }
    // Comes after the raise so that the animation gets the new level.
    if (upgradeAnimation) upgradeAnimation->ActiveUpgradePanel(power, GetPowerLevel(power));
    // The badges and cards below compare prices with soulCount, so the souls have to be taken
    // first.
    UpdateSoulCount(-powerCost);
    CheckUpgradeIndicators();
    // False means not at start, so the cards do a full refresh with new level and price.
    SetCardDetails(false);
    SaveData();
    anyPurchaseDone = true;
}

void PowerUpgradeManager::ShowRewardAdToUpgradePower(int power) {
    // The ad and its reward are separate calls; the number waits here until
    // UpgradePowerFromRewardAd reads it.
    powerNumber = power;
    if (GameManager::instance) GameManager::instance->ShowRewardAd(2);
}

void PowerUpgradeManager::UpgradePowerFromRewardAd() { UpgradePower(powerNumber, 0); }

void PowerUpgradeManager::WatchAdForPowerUpgrade(PowerUpgradeCardRef& upgradeCardRef) {
    // The card itself is remembered and its power read when the reward comes, so a later request
    // replaces an earlier one. If the reference is empty by then, no level is raised.
    selectedPowerForRV = &upgradeCardRef;
    if (GameManager::instance) GameManager::instance->ShowRewardAd(8);
}

void PowerUpgradeManager::GiveRewardToPowerUpgrade() {
    if (selectedPowerForRV) UpgradePower(selectedPowerForRV->powerIndex, 0);
}

// ---- badges, cards and tutorial --------------------------------------------------------------

void PowerUpgradeManager::CheckUpgradeIndicators() {
    // The loop does not stop at the first hit, because the call also shows or hides the badge of
    // each card.
    bool any = false;
    for (auto& card : powerUpgradeCards)
        if (card && card->SetUpgradeAvailableIndicator()) any = true;
    Show(powerButtonIndicator, any);
}

void PowerUpgradeManager::SetCardDetails(bool atStart) {
    // The flag is turned round on the way: atStart true gives the cards the short refresh with the
    // idle clip.
    for (auto& card : powerUpgradeCards)
        if (card) card->SetCardDetails(!atStart);
}

// Handles a chosen power in three cases. Held by another slot, the cursor moves there first; held
// by the current slot, it stays; held by none, it goes into the current slot. Then its card is
// toggled and the others are closed.
void PowerUpgradeManager::ActivePowerUpgradeCard(int powerIndex) {
    if (InLevelPowerSelection* slots = InLevelPowerSelection::instance.get()) {
        if (!slots->CheckSelectedSlotForThisPower(powerIndex) && slots->IsPowerSelected(powerIndex)) {
            // Comes back here with the power in the current slot.
            slots->SelectSlotBasedOnPower(powerIndex);
            return;
        }
        slots->OnSelectoPowerInMenu(powerIndex);
    }
    // The matching card is toggled, so choosing the power of an open card closes it.
    for (auto& card : powerUpgradeCards)
        if (card) card->ToggleUpgradePanel(card->powerIndex == powerIndex);
    if (Sound()) Sound()->PlayPanelScaleInSound();
}

void PowerUpgradeManager::DisablePowerUpgradeCards() {
    for (auto& card : powerUpgradeCards)
        if (card) card->ToggleUpgradePanel(false);
}

void PowerUpgradeManager::ClickOnPowerButton() {
    // Cards have to be reset before slot 0 is selected. That selection toggles the card of slot
    // 0's power, and a card still marked open would close instead of opening.
    for (auto& card : powerUpgradeCards)
        if (card) card->SetUpgradeToIdle();
    if (InLevelPowerSelection::instance) InLevelPowerSelection::instance->SetSlotIndex(0);
}

void PowerUpgradeManager::ToggleUpgradeCardButtonTutorial(bool active) {
    for (auto& card : powerUpgradeCards)
        if (card) card->CheckAndActiveHand(active);
}

void PowerUpgradeManager::ActiveFirstSelectionHand() {
    // Cleared on all cards first so that one hand at most is left, on the first card.
    for (auto& card : powerUpgradeCards)
        if (card) card->ToggleSelectionHand(false);
    if (!powerUpgradeCards.empty() && powerUpgradeCards[0]) powerUpgradeCards[0]->ToggleSelectionHand(true);
}

// ---- skill list gating -----------------------------------------------------------------------

::UpgradeUIManager* PowerUpgradeManager::SkillList() const {
    // The member UpgradeUIManager is the screen object and hides the class of the same name, hence
    // the leading :: for the class. The component on that object is preferred, the shared instance
    // is the fallback, and the result can be null.
    if (UpgradeUIManager)
        if (auto* list = UpgradeUIManager->GetComponent<::UpgradeUIManager>()) return list;
    return ::UpgradeUIManager::instance.get();
}

bool PowerUpgradeManager::SkillListShowing() const { return Shown(UpgradeUIManager); }

void PowerUpgradeManager::CheckSkillUpgrade() {
    const ::UpgradeUIManager* list = SkillList();
    // With upgradeNumber past the last entry there is nothing to offer, and the indicators and the
    // focus panel keep their state.
    if (!list || upgradeNumber < 0 || upgradeNumber >= static_cast<int>(list->powerInformations.size())) return;
    const auto& info = list->powerInformations[upgradeNumber];
    const int p = ::UpgradeUIManager::EntryPower(info);
    // Enough souls are not sufficient: the power behind the entry must exist and be unlocked too.
    const bool affordable = soulCount >= info.powerCost && p >= 0 && GetPowerUnlockInfo(p);
    for (auto& indicator : skillUpgradeIndicators) Show(indicator, affordable);
    if (GameManager::instance) Show(GameManager::instance->skillTutorialFocusPanel, CanActiveTutorialPanel());
}

// True for a player on the home screen who has taken no entry yet, can pay for the first one and
// does not have the list open. The list is tested before its first entry is read.
bool PowerUpgradeManager::CanActiveTutorialPanel() const {
    const ::UpgradeUIManager* list = SkillList();
    const GameManager* gm = GameManager::instance.get();
    return list && !list->powerInformations.empty() && upgradeNumber == 0 &&
           soulCount >= list->powerInformations[0].powerCost && gm &&
           gm->gameState == GameManager::GameState::HomeScreen && !SkillListShowing();
}

void PowerUpgradeManager::CheckForSkillButton() {
    const ::UpgradeUIManager* list = SkillList();
    const GameManager* gm = GameManager::instance.get();
    const bool hasFirst = list && !list->powerInformations.empty();
    const int firstCost = hasFirst ? list->powerInformations[0].powerCost : 0;
    // Holds back the buttons until the first entry is affordable: at a cost of 100, 99 souls hide
    // them and 100 show them. Once upgradeNumber has left 0, the souls no longer matter here.
    const bool firstOutOfReach = hasFirst && upgradeNumber == 0 && soulCount < firstCost;
    const bool shown = gm && gm->gameState == GameManager::GameState::HomeScreen && !SkillListShowing() &&
                       !firstOutOfReach;
    for (auto& button : skillButtons) Show(button, shown);
    runtime().log().Info("SC : " + std::to_string(soulCount) + " PC : " + std::to_string(firstCost));
}

void PowerUpgradeManager::CloseUpgradePanel() {
    // A count of 0 is exempt from the rule below, so a first entry costing 0 does not keep a
    // player without souls on this screen.
    const ::UpgradeUIManager* list = SkillList();
    // The first entry, once affordable, has to be taken before the screen closes.
    if (list && !list->powerInformations.empty() && upgradeNumber == 0 && soulCount != 0 &&
        soulCount >= list->powerInformations[0].powerCost)
        return;
    Show(UpgradeUIManager, false);
    Invoke("ActiveTapToPlay", 0.5f);
}

void PowerUpgradeManager::CheckForNewUnlock() {
    const ::UpgradeUIManager* list = SkillList();
    // Without a current entry the game moves on to the tap-to-play prompt.
    if (!list || upgradeNumber < 0 || upgradeNumber >= static_cast<int>(list->powerInformations.size())) {
        Invoke("ActiveTapToPlay", 0.5f);
        return;
    }
    const auto& info = list->powerInformations[upgradeNumber];
    const int p = ::UpgradeUIManager::EntryPower(info);
    // Either the list opens or the prompt is scheduled. When the list opens, CloseUpgradePanel
    // schedules the prompt later.
    if (soulCount >= info.powerCost && p >= 0 && GetPowerUnlockInfo(p)) Show(UpgradeUIManager, true);
    else Invoke("ActiveTapToPlay", 0.5f);
}

void PowerUpgradeManager::ActiveTapToPlay() {
    // Reached through Invoke by its name as a string, so a rename has to change those calls too.
    if (UIManager::instance) UIManager::instance->ActiveTapToPlay();
}

// ---- hold power on the video screen, skull effects -------------------------------------------

void PowerUpgradeManager::UpgradeHoldPower(int amount) {
    if (Sound()) Sound()->PlayButtonClickSound();
    // An empty list first gets the starting level, so an amount of 2 leads to "x3".
    if (holdPowerData.empty()) holdPowerData.push_back(1);
    holdPowerData[0] = SaturatingAdd(holdPowerData[0], amount);
    SetText(textMeshForVideo, "x" + std::to_string(holdPowerData[0]));
    if (buttonGlowAnimObj) {
        engine::Transform* parent = buttonGlowAnimObj->transform().parent();
        // The glow object serves as a template: each press adds a copy under the same parent and
        // switches the copy on.
        scene().Instantiate(*buttonGlowAnimObj, parent).SetActive(true);
    }
    // Ends a hand still counting down from the previous press; its delayed hide would otherwise
    // cut the new one short.
    StopAllCoroutines();
    StartCoroutine(ActiveHand());
}

engine::Routine PowerUpgradeManager::ActiveHand() {
    Show(buttonHandObj, true);
    // The hand stays for 0.2 seconds after the press.
    co_await engine::WaitForSeconds(0.2);
    Show(buttonHandObj, false);
}

void PowerUpgradeManager::DestroySkullParticle(engine::GameObject& skullParticle) {
    // The request goes to the particle's own scene, with a delay of 0.5 so the effect does not
    // vanish at once.
    skullParticle.scene().Destroy(skullParticle, 0.5f);
}

// ---- reflection --------------------------------------------------------------------------------

void PowerUpgradeManager::Fields(engine::FieldVisitor& v) {
    VISIT(v, tapPowerData);
    VISIT(v, holdPowerData);
    VISIT(v, swipePowerData);
    VISIT(v, soulCount);
    VISIT_INDEX(v, upgradeNumber);
    VISIT_INDEX(v, powerNumber);
    VISIT(v, selectedPowerForRV);
    VISIT(v, anyPurchaseDone);
    VISIT(v, powerCostByLevels);
    VISIT(v, powerUpgradeCards);
    VISIT(v, UpgradeUIManager);
    VISIT(v, soulCountText);
    VISIT(v, skillUpgradeIndicators);
    VISIT(v, skillButtons);
    VISIT(v, textMeshForVideo);
    VISIT(v, buttonHandObj);
    VISIT(v, buttonGlowAnimObj);
    VISIT(v, upgradeAnimation);
    VISIT(v, powerButtonIndicator);
    VISIT(v, tutorialHanAtPowerButton);
}

void PowerUpgradeManager::Methods(engine::MethodList& m) {
    METHOD(m, UpdateSoulCount);
    METHOD(m, ShowRewardAdToUpgradePower);
    METHOD(m, UpgradePowerFromRewardAd);
    METHOD(m, GiveRewardToPowerUpgrade);
    METHOD(m, SaveData);
    METHOD(m, CheckUpgradeIndicators);
    METHOD(m, SetCardDetails);
    METHOD(m, ActivePowerUpgradeCard);
    METHOD(m, DisablePowerUpgradeCards);
    METHOD(m, ClickOnPowerButton);
    METHOD(m, ToggleUpgradeCardButtonTutorial);
    METHOD(m, ActiveFirstSelectionHand);
    METHOD(m, CheckSkillUpgrade);
    METHOD(m, CheckForSkillButton);
    METHOD(m, CloseUpgradePanel);
    METHOD(m, CheckForNewUnlock);
    METHOD(m, UpgradeHoldPower);
    METHOD(m, ActiveTapToPlay);
}
