#include "game/powers/InLevelPowerSelection.h"

engine::Ref<InLevelPowerSelection> InLevelPowerSelection::instance;

void InLevelPowerSelection::Awake() { instance = this; }

void InLevelPowerSelection::SetPowerSelectionPanel() {}

void InLevelPowerSelection::UpdateSlotPowerAndSave(int /*unlockNumber*/) {}

void InLevelPowerSelection::Fields(engine::FieldVisitor& v) {
    VISIT(v, selectedPower);
    VISIT(v, selectedSlot);
    VISIT(v, inLevelPowerSelectionPanel);
}

void InLevelPowerSelection::Methods(engine::MethodList& m) {
    m.Add("SetPowerSelectionPanel", &InLevelPowerSelection::SetPowerSelectionPanel);
    m.Add("UpdateSlotPowerAndSave", &InLevelPowerSelection::UpdateSlotPowerAndSave);
}
