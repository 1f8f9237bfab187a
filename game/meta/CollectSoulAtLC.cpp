#include "game/meta/CollectSoulAtLC.h"

void CollectSoulAtLC::OnCollectSouls() { ++collectCalls; }

void CollectSoulAtLC::Fields(engine::FieldVisitor& v) {
    VISIT(v, collectionType);
    VISIT(v, collectAtStart);
    VISIT(v, currentCollectCount);
}

void CollectSoulAtLC::Methods(engine::MethodList& m) { m.Add("OnCollectSouls", &CollectSoulAtLC::OnCollectSouls); }
