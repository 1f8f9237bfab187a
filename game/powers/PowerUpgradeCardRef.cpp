/*
 * Draws one power card and passes its button presses on to PowerUpgradeManager, which owns levels,
 * prices and souls. The manager calls back to refresh the card, to open or close its panel and to
 * run the tutorial hands. The upgradeActive flag is the state the rest depends on: the new tag,
 * the maximum mark and the toggle read it, so it is set before they are refreshed.
 */
#include "game/powers/PowerUpgradeCardRef.h"

#include <string>

#include "engine/anim/Animation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/powers/InLevelPowerSelection.h"
#include "game/powers/PowerUpgradeManager.h"
#include "game/presentation/SoundManager.h"

namespace {

void Show(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}

// Looked up at each call, so it can be null and callers test it.
PowerUpgradeManager* Powers() { return PowerUpgradeManager::instance.get(); }

void ClickSound() {
    if (SoundManager::instance) SoundManager::instance->PlayButtonClickSound();
}

}  // namespace

void PowerUpgradeCardRef::Start() {
    // Listeners hold a handle, so a removed card is never called.
    engine::Ref<PowerUpgradeCardRef> self(this);
    if (upgradePanelButton)
        upgradePanelButton->onClick.AddListener([self] {
            // Asks the manager rather than opening the panel here, because the other cards have to
            // close and the power may have to go into a slot.
            if (self && Powers()) Powers()->ActivePowerUpgradeCard(self->powerIndex);
        });
    if (soulBuyButton)
        soulBuyButton->onClick.AddListener([self] {
            if (self) self->OnPurchaseComplete();
        });
    if (watchAdBuyButton)
        watchAdBuyButton->onClick.AddListener([self] {
            if (self) self->WatchAd();
        });
}

void PowerUpgradeCardRef::PlayPanel(const char* clip) {
    if (upgradePanelAnimation) upgradePanelAnimation->Play(clip);
}

// ---- refresh -----------------------------------------------------------------------------------

void PowerUpgradeCardRef::SetCardDetails(bool activeUpgrade) {
    // Lock state, outline and tag are refreshed in any case; level and price follow just for an
    // unlocked card with activeUpgrade set. A true result also means the manager exists, so the
    // code below uses it without another test.
    const bool available = Powers() && Powers()->GetPowerUnlockInfo(powerIndex);
    ToggleUIBasedOnAvailability(available);
    SetSelectionOutline();
    ToggleNewTag();
    if (!available || !activeUpgrade) {
        PlayPanel("UpgradeIdle");
        return;
    }
    SetPowerLevel();
    // Kept in the field because OnPurchaseComplete and SoulButtonPressable work with this price
    // later.
    levelUpCost = Powers()->GetPowerCost(powerIndex);
    if (levelUpCost != 0) {
        if (soulBuyButton) soulBuyButton->interactable = Powers()->soulCount >= levelUpCost;
        if (txt_costOfLevelUp) txt_costOfLevelUp->text = std::to_string(levelUpCost);
    } else {
        // Maximum level: the purchase controls give way to the maximum mark.
        if (!listToToggleObjOnMax.empty()) Show(listToToggleObjOnMax[0], false);
        // The mark shows with the panel open and stays hidden on a closed card.
        if (listToToggleObjOnMax.size() > 1) Show(listToToggleObjOnMax[1], upgradeActive);
    }
}

void PowerUpgradeCardRef::ToggleUIBasedOnAvailability(bool available) {
    for (auto& go : activateObjectsAtLock) Show(go, !available);
    for (auto& go : activateObjectsAtUnlock) Show(go, available);
}

void PowerUpgradeCardRef::SetPowerLevel() {
    if (lvlText && Powers()) lvlText->text = "LVL " + std::to_string(Powers()->GetPowerLevel(powerIndex));
}

void PowerUpgradeCardRef::SetSelectionOutline() {
    const InLevelPowerSelection* slots = InLevelPowerSelection::instance.get();
    // An entry beyond the configured sprites or colours leaves the present look unchanged.
    const size_t entry = slots && slots->CheckSelectedSlotForThisPower(powerIndex) ? 1 : 0;
    if (backImage && entry < backSprites.size()) backImage->sprite = backSprites[entry];
    if (upgradeTextBack && entry < upgradeBackColor.size()) upgradeTextBack->color = upgradeBackColor[entry];
}

// The badge needs a next price, enough souls, an unlocked power and a panel that has not been
// opened yet. The result goes back so the manager can light the power button when some card has a
// badge.
bool PowerUpgradeCardRef::SetUpgradeAvailableIndicator() {
    const PowerUpgradeManager* powers = Powers();
    bool shown = false;
    if (powers) {
        const int price = powers->GetPowerCost(powerIndex);
        shown = price != 0 && powers->soulCount >= price && !checkComplete && powers->GetPowerUnlockInfo(powerIndex);
    }
    Show(upgradeIndicator, shown);
    return shown;
}

void PowerUpgradeCardRef::ToggleNewTag() {
    const InLevelPowerSelection* slots = InLevelPowerSelection::instance.get();
    Show(newPowerText, slots && slots->IsPowerIsNew(powerIndex) && !upgradeActive);
}

// ---- buying ------------------------------------------------------------------------------------

void PowerUpgradeCardRef::OnPurchaseComplete() {
    // Pays the price stored at the last full refresh. The manager then refreshes the cards, which
    // stores the price of the following level.
    if (Powers()) Powers()->UpgradePower(powerIndex, levelUpCost);
    ClickSound();
}

void PowerUpgradeCardRef::WatchAd() {
    // The manager remembers this card until the reward arrives; no souls are spent here.
    if (Powers()) Powers()->WatchAdForPowerUpgrade(*this);
    ClickSound();
}

// ---- the upgrade panel -------------------------------------------------------------------------

void PowerUpgradeCardRef::ToggleUpgradePanel(bool active) {
    SetSelectionOutline();
    // A request to open an open card closes it.
    const bool wanted = active && !upgradeActive;
    // Equal values mean a closed card that was told to close. A request to open never ends here,
    // since wanted is true just for a closed card.
    if (wanted == upgradeActive) return;
    if (wanted) ActiveUpgradePanel();
    else DisableUpgradePanel();
}

bool PowerUpgradeCardRef::SoulButtonPressable() const {
    return levelUpCost != 0 && Powers() && Powers()->soulCount >= levelUpCost;
}

void PowerUpgradeCardRef::ActiveUpgradePanel() {
    // Set first because SetCardDetails reads it for the new tag and the maximum mark.
    upgradeActive = true;
    transform().SetAsLastSibling();
    SetCardDetails(true);
    // Played after SetCardDetails, which starts the idle clip on a locked card and would otherwise
    // replace this one.
    PlayPanel("UpgradeActive");
    // Has to precede the indicator check, so that this card's badge goes out and no longer counts
    // for the power button.
    checkComplete = true;
    if (Powers()) Powers()->CheckUpgradeIndicators();
    // Read after SetCardDetails has renewed levelUpCost. In the tutorial the hand points to the
    // purchase button if it can be pressed, otherwise to the first card in the list.
    const bool pressable = SoulButtonPressable();
    TogglePurchaseHand(pressable && activeTutorialHand);
    if (activeTutorialHand && !pressable && Powers()) Powers()->ActiveFirstSelectionHand();
}

void PowerUpgradeCardRef::DisableUpgradePanel() {
    upgradeActive = false;
    PlayPanel("UpgradeDeactive");
    // The tag may return now that upgradeActive is false.
    ToggleNewTag();
    TogglePurchaseHand(false);
}

// Resets the card without the closing clip. With upgradeActive false, the next request to open
// does open it.
void PowerUpgradeCardRef::SetUpgradeToIdle() {
    upgradeActive = false;
    SetCardDetails(false);
    PlayPanel("UpgradeIdle");
    TogglePurchaseHand(false);
}

// Turning the tutorial on shows nothing yet; the hand appears when a panel opens.
void PowerUpgradeCardRef::CheckAndActiveHand(bool active) {
    activeTutorialHand = active;
    if (!active) TogglePurchaseHand(false);
}

void PowerUpgradeCardRef::TogglePurchaseHand(bool active) {
    Show(hand_PurchaseButton, active);
    // The purchase hand takes over from the selection hand on this card. Hiding it does not bring
    // the other one back.
    if (active) Show(hand_SelectPower, false);
}

void PowerUpgradeCardRef::ToggleSelectionHand(bool active) { Show(hand_SelectPower, active); }

// ---- reflection --------------------------------------------------------------------------------

void PowerUpgradeCardRef::Fields(engine::FieldVisitor& v) {
    VISIT_INDEX(v, powerIndex);
    VISIT(v, levelUpCost);
    VISIT(v, upgradeActive);
    VISIT(v, checkComplete);
    VISIT(v, activeTutorialHand);
    VISIT(v, backImage);
    VISIT(v, backSprites);
    VISIT(v, upgradeTextBack);
    VISIT(v, upgradeBackColor);
    VISIT(v, activateObjectsAtLock);
    VISIT(v, activateObjectsAtUnlock);
    VISIT(v, listToToggleObjOnMax);
    VISIT(v, txt_costOfLevelUp);
    VISIT(v, lvlText);
    VISIT(v, upgradeIndicator);
    VISIT(v, newPowerText);
    VISIT(v, hand_PurchaseButton);
    VISIT(v, hand_SelectPower);
    VISIT(v, upgradePanelButton);
    VISIT(v, soulBuyButton);
    VISIT(v, watchAdBuyButton);
    VISIT(v, upgradePanelAnimation);
}

void PowerUpgradeCardRef::Methods(engine::MethodList& m) {
    METHOD(m, SetCardDetails);
    METHOD(m, ToggleUIBasedOnAvailability);
    METHOD(m, SetPowerLevel);
    METHOD(m, SetSelectionOutline);
    METHOD(m, ToggleNewTag);
    METHOD(m, OnPurchaseComplete);
    METHOD(m, WatchAd);
    METHOD(m, ToggleUpgradePanel);
    METHOD(m, ActiveUpgradePanel);
    METHOD(m, DisableUpgradePanel);
    METHOD(m, SetUpgradeToIdle);
    METHOD(m, CheckAndActiveHand);
    METHOD(m, TogglePurchaseHand);
    METHOD(m, ToggleSelectionHand);
}
