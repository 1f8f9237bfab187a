#pragma once
// The three power slots a run starts from. The same slots show twice: on the home power menu
// (a slot cursor picks which slot a power card fills) and on a panel during play (a tap switches
// the active power). Saved in "/lvlPsD". One per level scene; others reach it through `instance`.

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneInstance.h"

class GameManager;
class PlayerControls;

class InLevelPowerSelection : public engine::SceneInstance<InLevelPowerSelection> {
    COMPONENT(InLevelPowerSelection)
public:
    static constexpr int kSlotCount = 3;
    static constexpr int kEmptySlot = 9;  // any value of 9 or more marks an empty slot


    // Stored in "/lvlPsD". A new player carries Pin; the other slots fill as powers unlock.
    std::vector<int> selectedPower{0, kEmptySlot, kEmptySlot};
    int selectedSlot = 0;

    int slotIndex = 0;  // the slot cursor on the home power menu
    engine::Ref<GameManager> gameManager;
    engine::Ref<PlayerControls> playerControls;

    // Screen objects. Per slot, an icon parent holds one icon per power number; the parent's
    // own parent is the slot button.
    engine::Ref<engine::GameObject> inLevelPowerSelectionPanel;
    engine::Ref<engine::GameObject> slotPowerUIs;
    std::vector<engine::Ref<engine::GameObject>> slotPowerIconParentInMenu;
    std::vector<engine::Ref<engine::GameObject>> slotPowerIconParentInLevel;
    std::vector<engine::Ref<engine::GameObject>> menuButtonFrames;
    std::vector<engine::Ref<engine::GameObject>> levelButtonFrames;
    std::vector<engine::Ref<engine::GameObject>> slotArrows;

    void Awake() override;
    void Start() override;

    void OnSelectoPowerInLevel(int slotNumber);
    void SetSlotIndex(int index);
    void OnSelectoPowerInMenu(int powerNumber);

    bool IsPowerSelected(int powerNumber) const;
    bool CheckSelectedSlotForThisPower(int powerIndex) const;
    void SelectSlotBasedOnPower(int poweNumber);
    bool IsPowerIsNew(int powerIndex) const;

    // Run start: the active power comes from the chosen slot (power 1 on Bonus and Fun levels).
    void SetPowerSelectionPanel();
    void TogglePowerSelectionPanel(bool active);
    // The power with that number was unlocked: it goes into slot unlockNumber mod 3.
    void UpdateSlotPowerAndSave(int unlockNumber);

    void SetSelectionUI();
    void SaveData();
    void LoadData();

    // 0..8 name a power; anything else is an empty slot.
    static bool HoldsPower(int value) { return value >= 0 && value < kEmptySlot; }

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;

private:
    bool ValidSlot(int slot) const { return slot >= 0 && slot < static_cast<int>(selectedPower.size()); }
    PlayerControls* Controls() const;
    GameManager* Game() const;
};
