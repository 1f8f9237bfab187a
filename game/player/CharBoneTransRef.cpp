/*
 * Swaps a character for its cut-part body in one call, and does nothing when no such body is set.
 */
#include "game/player/CharBoneTransRef.h"

#include "engine/core/GameObject.h"
#include "game/enemies/SetCharMiddleCutPart.h"

void CharBoneTransRef::CutCharacterFromMiddle() {
    if (!setChar) return;
    setChar->SetPartTwoTrans(middleCutTwo);
    engine::GameObject& body = setChar->gameObject();
    body.SetActive(true);
    // Detached before this object is switched off, because a child would go inactive with it.
    body.transform().SetParent(nullptr, true);
    gameObject().SetActive(false);
}

void CharBoneTransRef::Fields(engine::FieldVisitor& v) {
    VISIT(v, middleCutOne);
    VISIT(v, middleCutTwo);
    VISIT(v, setChar);
}

void CharBoneTransRef::Methods(engine::MethodList& m) {
    METHOD(m, CutCharacterFromMiddle);
}
