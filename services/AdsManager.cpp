#include "services/AdsManager.h"

void AdsManager::Fields(engine::FieldVisitor& v) { VISIT(v, adsRemoved); }
