/*
 * Logs the number of each tagged body part the trigger enters, so a stroke can ask afterwards
 * which came first. The list grows until it is reset.
 */
#include "game/player/SwipeCollision.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/player/BodyPartData.h"

void SwipeCollision::ResetCollisionList() { triggeredBodyParts.clear(); }

int SwipeCollision::GetTriggeredBodyPartNumber() const {
    return triggeredBodyParts.empty() ? 6 : triggeredBodyParts.front();
}

void SwipeCollision::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("VDDoll")) return;
    // A part entered twice is listed twice; the front entry is unaffected.
    if (auto* part = other.gameObject().GetComponent<BodyPartData>()) triggeredBodyParts.push_back(part->GetBodyPartNumber());
}

void SwipeCollision::Fields(engine::FieldVisitor& v) { VISIT(v, triggeredBodyParts); }

void SwipeCollision::Methods(engine::MethodList& m) {
    METHOD(m, ResetCollisionList);
}
