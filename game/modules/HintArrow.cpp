#include "game/modules/HintArrow.h"

#include "engine/physics/Collider.h"
#include "game/enemies/EnemyBodyCollision.h"

void HintArrow::OnTriggerEnter(engine::Collider& other) {
    // Only a live enemy's bone: cut bodies and props falling in do not count as a use.
    if (!arrow || !other.gameObject().GetComponent<EnemyBodyCollision>()) return;
    arrow->SetActive(false);
}

void HintArrow::Fields(engine::FieldVisitor& v) { VISIT(v, arrow); }
