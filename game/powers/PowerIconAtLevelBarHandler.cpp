/*
 * Turns its position in the power order into a catalogue row and switches on the icon child that
 * the row names.
 */
#include "game/powers/PowerIconAtLevelBarHandler.h"

#include "engine/core/GameObject.h"
#include "game/powers/PowerOrderManager.h"

void PowerIconAtLevelBarHandler::Start() {
    const PowerOrderManager* order = PowerOrderManager::instance.get();
    const PowerOrderManager::PowerData* entry = order ? order->CurrentEntry(index) : nullptr;
    if (!entry) return;
    engine::Transform& t = transform();
    // Hides no sibling, so the icons have to start hidden for one to show.
    if (entry->allPowerIndex >= 0 && entry->allPowerIndex < t.childCount())
        t.GetChild(entry->allPowerIndex)->gameObject().SetActive(true);
}

void PowerIconAtLevelBarHandler::Fields(engine::FieldVisitor& v) { VISIT_INDEX(v, index); }
