/*
 * Builds the power catalogue and answers lookups by power number. Awake copies the static order
 * into the current order, and CurrentEntry reads the static one as long as that copy is empty.
 */
#include "game/powers/PowerOrderManager.h"

std::vector<PowerOrderManager::PowerData> PowerOrderManager::DefaultCatalogue() {
    static const char* const kNames[] = {"Pin", "HoldBodyPart", "Knife", "Knuckle",
                                         "HoldNeck", "Hammer", "Scissor", "Fire"};
    std::vector<PowerData> order;
    // Power 5, Hammer, gets 5 / 3 = 1 as its index and 5 % 3 + 1 = 3 as its type, the second Swipe
    // power.
    for (int p = 0; p < 8; ++p)
        order.push_back({kNames[p], p, p / 3, PlayerControls::PlayerControlStat(p % 3 + 1)});
    return order;
}

void PowerOrderManager::Awake() {
    SceneInstance::Awake();
    currentPowerOrder = staticPowerOrder;
}

namespace {
// The pointer goes into the list itself, so it holds until that list is changed.
const PowerOrderManager::PowerData* At(const std::vector<PowerOrderManager::PowerData>& list, int i) {
    if (i < 0 || i >= static_cast<int>(list.size())) return nullptr;
    return &list[i];
}
}  // namespace

const PowerOrderManager::PowerData* PowerOrderManager::StaticEntry(int powerNumber) const {
    return At(staticPowerOrder, powerNumber);
}

const PowerOrderManager::PowerData* PowerOrderManager::CurrentEntry(int powerNumber) const {
    // Before Awake the current order is not yet taken over; both hold the same list.
    return At(currentPowerOrder.empty() ? staticPowerOrder : currentPowerOrder, powerNumber);
}

void PowerOrderManager::Fields(engine::FieldVisitor& v) {
    VISIT(v, staticPowerOrder);
    VISIT(v, abTestPowerOrder);
    VISIT(v, currentPowerOrder);
}
