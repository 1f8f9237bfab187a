#include "game/presentation/RateusManager.h"

void RateusManager::ActiveRateusPanel(int /*levelNumber*/) {}

void RateusManager::Fields(engine::FieldVisitor& v) { VISIT(v, rateusPanel); }

void RateusManager::Methods(engine::MethodList& m) { METHOD(m, ActiveRateusPanel); }
