/*
 * Shows one random pin per call and drops its entry, so calls do nothing once the list is empty.
 */
#include "game/player/PinRefs.h"

#include "engine/core/Runtime.h"

void PinRefs::ActivePin() {
    if (pins.empty()) return;
    int index = runtime().random().Range(0, static_cast<int>(pins.size()));
    if (pins[index]) pins[index]->SetActive(true);
    pins.erase(pins.begin() + index);
}

void PinRefs::Fields(engine::FieldVisitor& v) { VISIT(v, pins); }

void PinRefs::Methods(engine::MethodList& m) { METHOD(m, ActivePin); }
