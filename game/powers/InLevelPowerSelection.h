#pragma once
// The three in-level power slots. Only the calls of the game flow so far.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class InLevelPowerSelection : public engine::Component {
    COMPONENT(InLevelPowerSelection)
public:
    static engine::Ref<InLevelPowerSelection> instance;

    std::vector<int> selectedPower;
    int selectedSlot = 0;
    engine::Ref<engine::GameObject> inLevelPowerSelectionPanel;

    void Awake() override;

    // Run start: sets the active power from the chosen slot and shows the slot panel.
    void SetPowerSelectionPanel();
    // A power was unlocked: it goes into slot unlockNumber mod 3.
    void UpdateSlotPowerAndSave(int unlockNumber);

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;
};
