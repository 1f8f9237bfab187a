/*
 * Builds and refreshes the skill list: one row copied from a template for each configured entry,
 * filled with the power that entry names. SetUpgradeUI has to come first, since showing the screen
 * refreshes it only once the rows exist. After that SetSliderAndContentView brings the bar, the
 * scroll position and the rows near the current entry up to date. Progress is the upgradeNumber of
 * PowerUpgradeManager, used as an index into the entries, and rows share their indices with the
 * entries. A click opens one description box, closes the others and scrolls through SliderHandler.
 */
#include "game/powers/UpgradeUIManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/powers/ButtonInfo.h"
#include "game/powers/PowerOrderManager.h"
#include "game/powers/PowerUpgradeManager.h"
#include "game/powers/SliderHandler.h"

namespace {
void Show(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}
}  // namespace

// Converts the numbering used by the list entries through a fixed table: 1 becomes 3 and 6 becomes
// 2. The cast turns negative numbers into huge ones, so a single comparison rejects both ends of
// the range with kNoPower.
int UpgradeUIManager::GetStaticPowerOrder(int power) {
    static constexpr int kPowerOfGrouped[] = {0, 3, 6, 1, 4, 7, 2, 5};
    if (static_cast<unsigned>(power) > 7u) return kNoPower;
    return kPowerOfGrouped[power];
}

// Gives -1 when there is no catalogue or it has no entry for the power; SetUpgradeUI logs that and
// still builds the row.
int UpgradeUIManager::EntryPower(const PowerInformation& info) {
    const PowerOrderManager* order = PowerOrderManager::instance.get();
    const PowerOrderManager::PowerData* entry = order ? order->CurrentEntry(GetStaticPowerOrder(info.powerNumber)) : nullptr;
    return entry ? entry->allPowerIndex : -1;
}

float UpgradeUIManager::ContentPositionFor(int row) {
    // Each further row lowers the content by one spacing. Rows for which the difference would be
    // positive share position 0. SliderHandler uses this for both its jump and its eased scroll,
    // so the two agree on where a row belongs.
    return std::min(0.0f, kContentTop - kRowSpacing * static_cast<float>(row));
}

void UpgradeUIManager::Start() {
    if (!powerUpgradeData) powerUpgradeData = PowerUpgradeManager::instance;
}

void UpgradeUIManager::OnEnable() {
    // Opening the screen scrolls to the current entry; the rows exist from the manager's first frame.
    if (built_) SetSliderAndContentView();
}

PowerUpgradeManager* UpgradeUIManager::Powers() const {
    // The fallback covers calls that come before Start has filled the field.
    return powerUpgradeData ? powerUpgradeData.get() : PowerUpgradeManager::instance.get();
}

// ---- building the rows -------------------------------------------------------------------------

void UpgradeUIManager::SetUpgradeUI() {
    PowerUpgradeManager* powers = Powers();
    if (!powerUpgradeData) powerUpgradeData = powers;
    // Without a manager the count already held in the field stands.
    numberOfPowersUnlocked = powers ? powers->upgradeNumber : numberOfPowersUnlocked;
    if (!ButtonParent) {
        if (!powerInformations.empty()) runtime().log().Warning("Skill list has entries but no row template");
        return;
    }
    engine::Transform* parent = Content ? &Content->transform() : ButtonParent->transform().parent();
    allButtonInfos.clear();
    // Rows are placed relative to the template: entry 0 lies exactly on it and entry 3 sits three
    // spacings higher.
    const auto* templateRect = ButtonParent->GetComponent<engine::RectTransform>();
    for (size_t i = 0; i < powerInformations.size(); ++i) {
        const PowerInformation& entry = powerInformations[i];
        engine::GameObject& copy = scene().Instantiate(*ButtonParent, parent);
        // The list climbs: each row sits one spacing above the one before.
        if (auto* rect = copy.GetComponent<engine::RectTransform>(); rect && templateRect)
            rect->SetAnchoredPosition(templateRect->anchoredPosition() + engine::Vector2(0, kRowSpacing * static_cast<float>(i)));
        ButtonInfo* row = copy.GetComponentInChildren<ButtonInfo>(true);
        // Added even when null, so that a row's index stays equal to its entry's index, which
        // UpdateButtonInfos relies on.
        allButtonInfos.emplace_back(row);
        if (!row) {
            runtime().log().Warning("Skill list row template has no ButtonInfo");
            continue;
        }
        const int p = EntryPower(entry);
        if (p < 0)
            runtime().log().Warning("Skill list entry " + std::to_string(i) + " names no power (" +
                                    std::to_string(entry.powerNumber) + ")");
        // The row gets its data before the copy is switched on below.
        row->SetPowerInfo(p, entry.powerDescription, entry.powerCost, static_cast<int>(i), numberOfPowersUnlocked,
                          entry.enemyAttackCount);
        copy.SetActive(true);
        if (i + 1 == powerInformations.size()) {
            // The last row links to nothing above it.
            if (row->SliderFill) row->SliderFill->gameObject().SetActive(false);
            // The second child of the row's first child is hidden as well; the counts guard
            // against a template with fewer children.
            engine::Transform& t = copy.transform();
            if (t.childCount() > 0 && t.GetChild(0)->childCount() > 1)
                t.GetChild(0)->GetChild(1)->gameObject().SetActive(false);
        }
    }
    // Reached only when there is a row template. After the early return above the flag is not set
    // here, and OnEnable refreshes nothing while it is false.
    built_ = true;
    // The position is the index of the next entry to take, so with 8 rows a value of 8 means that
    // the whole list is done. An empty list meets the condition too.
    if (numberOfPowersUnlocked >= static_cast<int>(allButtonInfos.size())) {
        Show(BackGroundAfterAllUnlocks, true);
        if (sliderHandler) sliderHandler->DisableSliderImages();
    }
}

void UpgradeUIManager::UpdateButtonInfos() {
    const PowerUpgradeManager* powers = Powers();
    if (!powers) return;
    const int u = powers->upgradeNumber;
    const int rows = static_cast<int>(std::min(allButtonInfos.size(), powerInformations.size()));
    // Refills the current row and up to two before it: rows 3, 4 and 5 at position 5, but only row
    // 0 at position 0. Once the position has passed the end, as with 8 of 8 rows, the bound leaves
    // rows 6 and 7. Older rows keep what they last received.
    for (int i = std::max(0, u - 2); i <= u && i < rows; ++i) {
        ButtonInfo* row = allButtonInfos[i].get();
        if (!row) continue;
        const PowerInformation& entry = powerInformations[i];
        row->SetPowerInfo(EntryPower(entry), entry.powerDescription, entry.powerCost, i, u, entry.enemyAttackCount);
    }
}

// ---- the screen ------------------------------------------------------------------------------

void UpgradeUIManager::ToggleAllPowerInfoBox(int buttonNum) {
    for (auto& row : allButtonInfos) {
        if (!row) continue;
        if (row->buttonNumber == buttonNum) {
            // The list scrolls to the clicked row whether its box is about to open or close;
            // clicking an open box closes it.
            if (sliderHandler) sliderHandler->SetContentPositionOnButtonClick(buttonNum);
            row->TogglePowerInfoBox(row->powerInfoBoxState == ButtonInfo::PowerInfoBoxState::Closed);
        } else {
            row->TogglePowerInfoBox(false);
        }
    }
}

void UpgradeUIManager::TurnOffAllPowerInfoBox() {
    for (auto& row : allButtonInfos)
        if (row) row->TogglePowerInfoBox(false);
}

void UpgradeUIManager::SetSliderAndContentView() {
    const PowerUpgradeManager* powers = Powers();
    const int u = powers ? powers->upgradeNumber : 0;
    // Checked again here because the position may have reached the end since the rows were built.
    if (u >= static_cast<int>(allButtonInfos.size())) {
        Show(BackGroundAfterAllUnlocks, true);
        if (sliderHandler) sliderHandler->DisableSliderImages();
    }
    if (sliderHandler) {
        // Before the bar's own first frame this call starts nothing; its Start makes the same call
        // once the heights are known.
        sliderHandler->SetSliderPointer();
        sliderHandler->SetContentTransform();
    }
    UpdateButtonInfos();
}

void UpgradeUIManager::InitNotEnoughSouls() {
    if (!NotEnoughSouls) return;
    // Works on a copy, so the template stays available and quick repeated calls each get their own
    // popup with its own two seconds.
    engine::GameObject& popup = scene().Instantiate(*NotEnoughSouls, NotEnoughSouls->transform().parent());
    popup.SetActive(true);
    scene().Destroy(popup, 2.0f);
}

// ---- reflection --------------------------------------------------------------------------------

void UpgradeUIManager::Fields(engine::FieldVisitor& v) {
    VISIT(v, powerInformations);
    VISIT(v, newPricePowerInfos);
    VISIT(v, allButtonInfos);
    VISIT(v, numberOfPowersUnlocked);
    VISIT(v, powerUpgradeData);
    VISIT(v, Content);
    VISIT(v, ButtonParent);
    VISIT(v, sliderHandler);
    VISIT(v, bigSliderRectTransform);
    VISIT(v, BackGroundAfterAllUnlocks);
    VISIT(v, NotEnoughSouls);
    VISIT(v, SliderViewPortImage);
    VISIT(v, BackButtonFocusPanel);
}

void UpgradeUIManager::Methods(engine::MethodList& m) {
    METHOD(m, ToggleAllPowerInfoBox);
    METHOD(m, TurnOffAllPowerInfoBox);
    METHOD(m, SetSliderAndContentView);
    METHOD(m, UpdateButtonInfos);
    METHOD(m, InitNotEnoughSouls);
}
