#include "game/powers/PowerOrderManager.h"

engine::Ref<PowerOrderManager> PowerOrderManager::instance;

void PowerOrderManager::Awake() {
    instance = this;
    currentPowerOrder = staticPowerOrder;
}

void PowerOrderManager::Fields(engine::FieldVisitor& v) {
    VISIT(v, staticPowerOrder);
    VISIT(v, abTestPowerOrder);
    VISIT(v, currentPowerOrder);
}
