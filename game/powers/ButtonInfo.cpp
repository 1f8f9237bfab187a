/*
 * Fills one row of the upgrade list and handles its clicks. SetPowerInfo stores the power, price
 * and row index, then picks one of three looks by comparing the row with the number of powers
 * unlocked. The click handlers use those stored values, so the row must be filled before it is
 * clicked. Purchases go to PowerUpgradeManager, and anything affecting the whole list goes to the
 * owning UpgradeUIManager.
 */
#include "game/powers/ButtonInfo.h"

#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/powers/PowerUpgradeManager.h"
#include "game/powers/UpgradeUIManager.h"
#include "game/presentation/SoundManager.h"
#include "services/I18nManager.h"

namespace {

const engine::Color kGrey{0.5f, 0.5f, 0.5f, 1};

void Show(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}

void ShowAt(const std::vector<engine::Ref<engine::GameObject>>& list, size_t index, bool shown) {
    if (index < list.size()) Show(list[index], shown);
}

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (text) text->text = value;
}

void HideChildren(const engine::Ref<engine::GameObject>& go) {
    if (!go) return;
    for (engine::Transform* c : go->transform().children()) c->gameObject().SetActive(false);
}

// Looked up afresh on each call and may be null, so callers test it.
PowerUpgradeManager* Powers() { return PowerUpgradeManager::instance.get(); }

void ClickSound() {
    if (SoundManager::instance) SoundManager::instance->PlayButtonClickSound();
}

}  // namespace

::UpgradeUIManager* ButtonInfo::Owner() const {
    // The list this row sits in comes first; the global instance is only the fallback for a row
    // outside any list.
    if (auto* list = gameObject().GetComponentInParent<::UpgradeUIManager>()) return list;
    return ::UpgradeUIManager::instance.get();
}

void ButtonInfo::ShowIcon(const engine::Ref<engine::GameObject>& icons, int index) {
    // Icons are picked by child order, so the children must follow the power numbers. An index
    // without a child shows nothing.
    if (!icons || index < 0 || index >= icons->transform().childCount()) return;
    icons->transform().GetChild(index)->gameObject().SetActive(true);
}

void ButtonInfo::SetSprite(int entry) {
    if (buttonImage && entry >= 0 && entry < static_cast<int>(buttonSprites.size()))
        buttonImage->sprite = buttonSprites[entry];
}

void ButtonInfo::SetPowerInfo(int power, const std::string& /*powerDescription*/, int cost, int buttonNum,
                              int totalPowersUnlocked, int enemyCount) {
    Show(upgradeArrowParent, false);
    // A row can be filled again with another power or state, so both icon sets are cleared before
    // one picture is shown.
    HideChildren(normalPowerIcons);
    HideChildren(bnwPowerIcons);
    powerNumber = power;
    powerCost = cost;
    buttonNumber = buttonNum;

    if (power >= 0 && power < static_cast<int>(powerNames.size()))
        SetText(powerNameText, I18nManager::Translate(powerNames[power]));
    SetText(powerDescriptionText, I18nManager::Translate("Will Attack {0} Enemies At Once", {std::to_string(enemyCount)}));
    SetText(powerCostText, std::to_string(cost));
    SetText(enemyCountText, "x" + std::to_string(enemyCount));
    // Undoes the grey that an earlier fill may have left on a row that was out of reach.
    if (enemyCountText) enemyCountText->color = engine::Color::White();

    const PowerUpgradeManager* powers = Powers();
    // A price equal to the soul count is affordable. Without a manager this is false.
    const bool enoughSouls = powers && powers->soulCount >= cost;
    // With 3 powers unlocked, rows 0 to 2 are taken, row 3 is the next to buy if its power's
    // unlock info allows it, and row 4 onwards is out of reach.
    if (buttonNum < totalPowersUnlocked) {
        ShowIcon(normalPowerIcons, power);
        powerPurchaseState = PowerPurchaseState::Unlocked;
        SetSprite(1);
        TogglePowerPurchaseUI(kTaken);
    } else if (buttonNum == totalPowersUnlocked && powers && power >= 0 && powers->GetPowerUnlockInfo(power)) {
        ShowIcon(normalPowerIcons, power);
        powerPurchaseState = PowerPurchaseState::AvailableToPurchase;
        SetSprite(0);
        Show(upgradeArrowParent, true);
        // The row counts as available either way; a lack of souls only swaps the control shown.
        TogglePowerPurchaseUI(enoughSouls ? kBuyWithSouls : kNotEnoughSouls);
        // The tutorial prompt appears only for the first power in the first row, and only when it
        // can be paid for.
        if (buttonNum == 0 && power == 0 && enoughSouls) {
            Show(buttonFocusTutorialPanel, true);
            ShowAt(tutorialHands, 0, true);
        }
    } else {
        if (enemyCountText) enemyCountText->color = kGrey;
        ShowIcon(bnwPowerIcons, power);
        powerPurchaseState = PowerPurchaseState::NotAvailable;
        SetSprite(0);
        TogglePowerPurchaseUI(kNotAvailable);
    }

    // The bars fill only when the following row is taken too: with 3 unlocked, rows 0 and 1 are
    // filled, while row 2, the latest, is left as it was.
    if (buttonNum < totalPowersUnlocked - 1) {
        if (SliderFill) SliderFill->fillAmount = 1;
        if (BigSliderFill) BigSliderFill->fillAmount = 1;
    }
    // Opens the box of the row after the last taken one, even if its power is not yet on offer.
    // Row 0 is left out, so with nothing unlocked no box opens here.
    if (buttonNum == totalPowersUnlocked && buttonNum != 0) TogglePowerInfoBox(true);
}

void ButtonInfo::TogglePowerPurchaseUI(int value) {
    // Shows the control whose index equals value and hides the others, so the list order must
    // match the four constants. A value outside the list hides them all.
    for (size_t i = 0; i < powerCostNUnlockedButtons.size(); ++i)
        Show(powerCostNUnlockedButtons[i], static_cast<int>(i) == value);
}

void ButtonInfo::TogglePowerInfoBox(bool value) {
    Show(powerInfoBox, value);
    powerInfoBoxState = value ? PowerInfoBoxState::Open : PowerInfoBoxState::Closed;
}

void ButtonInfo::OnButtonClickToggle() {
    const PowerUpgradeManager* powers = Powers();
    // Moves the tutorial on to its second hand, under the same terms as the first: no upgrade made
    // yet, power 0, and enough souls.
    if (powers && powers->upgradeNumber == 0 && powerNumber == 0 && powers->soulCount >= powerCost)
        ShowAt(tutorialHands, 1, true);
    ClickSound();
    // The row does not open its own box; the list receives the row index and decides for all rows.
    if (::UpgradeUIManager* list = Owner()) list->ToggleAllPowerInfoBox(buttonNumber);
}

void ButtonInfo::ClickOnBuyButton() {
    PowerUpgradeManager* powers = Powers();
    ::UpgradeUIManager* list = Owner();
    // The upgrade count is read before UpgradePower is called below, so this sees the state from
    // before the purchase.
    if (powers && powers->upgradeNumber == 0 && list) Show(list->BackButtonFocusPanel, true);
    ShowAt(tutorialHands, 0, false);
    ShowAt(tutorialHands, 1, false);
    ClickSound();
    if (!powers) return;
    // Souls are compared again at the click, because the total may have changed since the row was
    // filled.
    if (powers->soulCount < powerCost) {
        if (list) list->InitNotEnoughSouls();
    } else {
        powers->UpgradePower(powerNumber, powerCost);
    }
}

void ButtonInfo::ClickOnUnlockNow() {
    // Takes the advert route for this power, with no soul check and no price passed.
    if (Powers()) Powers()->ShowRewardAdToUpgradePower(powerNumber);
    ClickSound();
}

void ButtonInfo::Fields(engine::FieldVisitor& v) {
    VISIT_INDEX(v, powerNumber);
    VISIT(v, powerCost);
    VISIT_INDEX(v, buttonNumber);
    VISIT(v, powerInfoBoxState);
    VISIT(v, powerPurchaseState);
    VISIT(v, powerNames);
    VISIT(v, normalPowerIcons);
    VISIT(v, bnwPowerIcons);
    VISIT(v, buttonImage);
    VISIT(v, buttonSprites);
    VISIT(v, powerInfoBox);
    VISIT(v, upgradeArrowParent);
    VISIT(v, powerNameText);
    VISIT(v, powerCostText);
    VISIT(v, powerDescriptionText);
    VISIT(v, enemyCountText);
    VISIT(v, powerCostNUnlockedButtons);
    VISIT(v, SliderFill);
    VISIT(v, BigSliderFill);
    VISIT(v, buttonFocusTutorialPanel);
    VISIT(v, tutorialHands);
}

void ButtonInfo::Methods(engine::MethodList& m) {
    METHOD(m, TogglePowerPurchaseUI);
    METHOD(m, TogglePowerInfoBox);
    METHOD(m, OnButtonClickToggle);
    METHOD(m, ClickOnBuyButton);
    METHOD(m, ClickOnUnlockNow);
}
