/*
 * Keeps the power held by each slot and mirrors it to the menu row and the in-level row of
 * buttons. Awake reads the saved record and Start draws it; after that a tap in the level hands
 * the slot's power to GameManager, and a tap on the menu puts a power into the slot under the
 * cursor. Two positions are kept apart: selectedSlot is the slot a run starts from and is restored
 * by LoadData, slotIndex is the menu cursor and is not. Moving the cursor calls
 * PowerUpgradeManager, which calls back into OnSelectoPowerInMenu, so the two classes have to be
 * changed together.
 */
#include "game/powers/InLevelPowerSelection.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveSystem.h"
#include "game/player/PlayerControls.h"
#include "game/powers/PowerOrderManager.h"
#include "game/powers/PowerUpgradeManager.h"
#include "game/presentation/UIManager.h"

namespace {

using engine::GameObject;
using engine::Ref;

void Show(const Ref<GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}

// Everything is hidden before the one entry is shown, so an index outside the list leaves the
// whole list hidden.
void ShowEntry(const std::vector<Ref<GameObject>>& list, int index) {
    for (auto& go : list) Show(go, false);
    if (index >= 0 && index < static_cast<int>(list.size())) Show(list[index], true);
}

// The null result lets SetSelectionUI cope with a row that has fewer icon parents than there are
// slots.
const Ref<GameObject>* Entry(const std::vector<Ref<GameObject>>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return &list[index];
}

void HideChildren(GameObject* go) {
    if (!go) return;
    for (engine::Transform* c : go->transform().children()) c->gameObject().SetActive(false);
}

// The child position is the power number, so the icons under a parent have to stand in catalogue
// order. A number without a child shows nothing.
void ShowChild(GameObject* go, int index) {
    if (!go || index < 0 || index >= go->transform().childCount()) return;
    go->transform().GetChild(index)->gameObject().SetActive(true);
}

// The slot button holding an icon parent.
void HideSlotButton(GameObject* iconParent) {
    if (iconParent && iconParent->transform().parent()) iconParent->transform().parent()->gameObject().SetActive(false);
}

}  // namespace

// ---- creation and first frame ----------------------------------------------------------------

void InLevelPowerSelection::Awake() {
    SceneInstance::Awake();
    LoadData();
}

void InLevelPowerSelection::LoadData() {
    auto d = SaveSystem::LoadInGamePowerSlectionData(*this);
    if (!d) return;  // a damaged file: the configured slots hold for this run
    // A record without the list keeps the configured powers, but its slot number is still taken.
    if (d->selectedPower) selectedPower = *d->selectedPower;
    selectedSlot = d->selectedSlot;
    // A record with fewer slots (or a slot number out of range) is read as far as it goes.
    if (static_cast<int>(selectedPower.size()) < kSlotCount) selectedPower.resize(kSlotCount, kEmptySlot);
    // Checked after the resize because ValidSlot measures against the list: a record with one
    // power and slot 2 has three slots by now, so slot 2 stands instead of falling back to 0.
    if (!ValidSlot(selectedSlot)) {
        runtime().log().Warning("Stored power slot " + std::to_string(selectedSlot) + " out of range; using slot 0");
        selectedSlot = 0;
    }
}

void InLevelPowerSelection::SaveData() { SaveSystem::SaveInLevelPowerSelectionData(*this); }

void InLevelPowerSelection::Start() {
    playerControls = PlayerControls::instance;
    gameManager = GameManager::instance;
    Show(slotPowerUIs, true);
    SetSelectionUI();
}

// Falls back to the shared instance while the cached reference is unset, as it is before Start or
// when Start found no instance. The result can still be null.
PlayerControls* InLevelPowerSelection::Controls() const {
    return playerControls ? playerControls.get() : PlayerControls::instance.get();
}

GameManager* InLevelPowerSelection::Game() const {
    return gameManager ? gameManager.get() : GameManager::instance.get();
}

// ---- the slot rows -----------------------------------------------------------------------------

void InLevelPowerSelection::SetSelectionUI() {
    // Icons go off in both rows first, so a slot whose power changed does not show the old icon
    // next to the new one.
    for (auto* row : {&slotPowerIconParentInMenu, &slotPowerIconParentInLevel})
        for (auto& parent : *row) HideChildren(parent.get());
    for (int i = 0; i < static_cast<int>(selectedPower.size()); ++i) {
        const Ref<GameObject>* menu = Entry(slotPowerIconParentInMenu, i);
        const Ref<GameObject>* level = Entry(slotPowerIconParentInLevel, i);
        if (HoldsPower(selectedPower[i])) {
            if (menu) ShowChild(menu->get(), selectedPower[i]);
            if (level) ShowChild(level->get(), selectedPower[i]);
        } else {
            // Not shown again until the next scene load.
            if (menu) HideSlotButton(menu->get());
            if (level) HideSlotButton(level->get());
        }
    }
}

// Makes the slot's power the active one. The tap is dropped while a control other than None is in
// progress, so the power cannot change in the middle of a move, and also when the slot is empty.
void InLevelPowerSelection::OnSelectoPowerInLevel(int slotNumber) {
    if (!ValidSlot(slotNumber)) return;
    PlayerControls* controls = Controls();
    if (controls && controls->currentControl != PlayerControls::PlayerControlStat::None) return;
    if (!HoldsPower(selectedPower[slotNumber])) return;
    runtime().log().Info("Power Selected : " + std::to_string(selectedPower[slotNumber]));
    selectedSlot = slotNumber;
    if (GameManager* gm = Game()) gm->SetControl(selectedPower[slotNumber]);
    // Brings the menu cursor and the frames of both rows to the same slot as the active power.
    SetSlotIndex(slotNumber);
    SaveData();
}

// The cursor is stored before the manager is called, because ActivePowerUpgradeCard asks
// CheckSelectedSlotForThisPower. With the old cursor it would send the call back here again
// instead of going on to the cards.
void InLevelPowerSelection::SetSlotIndex(int index) {
    if (!ValidSlot(index)) return;
    slotIndex = index;
    ShowEntry(menuButtonFrames, slotIndex);
    ShowEntry(levelButtonFrames, slotIndex);
    ShowEntry(slotArrows, slotIndex);
    if (PowerUpgradeManager::instance) PowerUpgradeManager::instance->ActivePowerUpgradeCard(selectedPower[slotIndex]);
}

// Reached through ActivePowerUpgradeCard, also when only the cursor moved. The power is then
// already in a slot, nothing is written, and the call just redraws and saves.
void InLevelPowerSelection::OnSelectoPowerInMenu(int powerNumber) {
    // A power is never held by two slots.
    if (!IsPowerSelected(powerNumber) && ValidSlot(slotIndex)) selectedPower[slotIndex] = powerNumber;
    SetSelectionUI();
    SaveData();
}

// ---- queries -----------------------------------------------------------------------------------

bool InLevelPowerSelection::IsPowerSelected(int powerNumber) const {
    return std::find(selectedPower.begin(), selectedPower.end(), powerNumber) != selectedPower.end();
}

// Compares plain values, so an empty slot under the cursor matches its marker 9.
bool InLevelPowerSelection::CheckSelectedSlotForThisPower(int powerIndex) const {
    return ValidSlot(slotIndex) && selectedPower[slotIndex] == powerIndex;
}

// The first match wins: with slots {0, 9, 9}, asking for 9 moves the cursor to slot 1. A number no
// slot holds leaves the cursor alone.
void InLevelPowerSelection::SelectSlotBasedOnPower(int poweNumber) {
    auto it = std::find(selectedPower.begin(), selectedPower.end(), poweNumber);
    if (it != selectedPower.end()) SetSlotIndex(static_cast<int>(it - selectedPower.begin()));
}

bool InLevelPowerSelection::IsPowerIsNew(int powerIndex) const {
    const PowerOrderManager* order = PowerOrderManager::instance.get();
    const GameManager* gm = Game();
    const PowerOrderManager::PowerData* entry = order ? order->StaticEntry(powerIndex) : nullptr;
    if (!entry || !gm) return false;
    // Control types count from 1 and the flag lists from 0. Power 4 has type 2 and subIndex 1, so
    // its flag is entry 1 of list 1.
    const int type = static_cast<int>(entry->powerType) - 1;
    if (type < 0 || type >= static_cast<int>(gm->newPowerDatas.size())) return false;
    const auto& flags = gm->newPowerDatas[type].newPowerData;
    if (!flags || entry->subIndex < 0 || entry->subIndex >= static_cast<int>(flags->size())) return false;
    return (*flags)[entry->subIndex] == 1;
}

// ---- runs and unlocks --------------------------------------------------------------------------

void InLevelPowerSelection::SetPowerSelectionPanel() {
    const UIManager* ui = UIManager::instance.get();
    // Without a UIManager the level counts as Normal and the chosen slot decides.
    if (ui && ui->levelType != UIManager::LevelType::Normal) {
        // Bonus and fun levels are played with HoldBodyPart whatever the slots hold.
        if (GameManager* gm = Game()) gm->SetControl(1);
    } else {
        // Goes through the same checks as a tap, so an empty slot leaves the control unchanged
        // while the panel below still opens.
        OnSelectoPowerInLevel(selectedSlot);
    }
    Show(inLevelPowerSelectionPanel, true);
}

void InLevelPowerSelection::TogglePowerSelectionPanel(bool active) { Show(inLevelPowerSelectionPanel, active); }

void InLevelPowerSelection::UpdateSlotPowerAndSave(int unlockNumber) {
    if (unlockNumber < 0) return;
    // Later unlocks take turns over the slots: number 4 gives 4 % 3 = 1 and replaces what slot 1
    // held. The icons are not redrawn here; SetSelectionUI does that.
    const int slot = unlockNumber % kSlotCount;
    if (!ValidSlot(slot)) selectedPower.resize(slot + 1, kEmptySlot);
    selectedPower[slot] = unlockNumber;
    selectedSlot = slot;
    SaveData();
}

// ---- reflection --------------------------------------------------------------------------------

void InLevelPowerSelection::Fields(engine::FieldVisitor& v) {
    VISIT(v, selectedPower);
    VISIT(v, selectedSlot);
    VISIT_INDEX(v, slotIndex);
    VISIT(v, gameManager);
    VISIT(v, playerControls);
    VISIT(v, inLevelPowerSelectionPanel);
    VISIT(v, slotPowerUIs);
    VISIT(v, slotPowerIconParentInMenu);
    VISIT(v, slotPowerIconParentInLevel);
    VISIT(v, menuButtonFrames);
    VISIT(v, levelButtonFrames);
    VISIT(v, slotArrows);
}

void InLevelPowerSelection::Methods(engine::MethodList& m) {
    METHOD(m, OnSelectoPowerInLevel);
    METHOD(m, SetSlotIndex);
    METHOD(m, OnSelectoPowerInMenu);
    METHOD(m, SelectSlotBasedOnPower);
    METHOD(m, SetPowerSelectionPanel);
    METHOD(m, TogglePowerSelectionPanel);
    METHOD(m, UpdateSlotPowerAndSave);
    METHOD(m, SetSelectionUI);
    METHOD(m, SaveData);
    METHOD(m, LoadData);
}
