/*
 * Swaps a whole crate for its loose pieces in one call: the crate loses its colliders and body,
 * the pieces are shown and pushed, and the crate is switched off. That last step is also what the
 * check at the top reads on a repeated call.
 */
#include "game/enemies/BoxCollision.h"

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace {
constexpr float kBurstForce = 5;
constexpr float kBurstRadius = 5;
}  // namespace

void BoxCollision::BoxBlast(engine::Vector3 collisionPos) {
    // Several bones can land in the same step; the crate bursts once.
    if (!gameObject().activeSelf()) return;
    for (auto* collider : gameObject().GetComponents<engine::Collider>()) scene().Destroy(*collider);
    if (auto* body = gameObject().GetComponent<engine::Rigidbody>()) scene().Destroy(*body);
    // Moved out to the crate's own parent, since pieces left beneath the crate would be hidden
    // along with it.
    if (pieceParent) {
        pieceParent->SetActive(true);
        pieceParent->transform().SetParent(transform().parent(), true);
    }
    for (auto& piece : piecesRigidbodies)
        if (piece) piece->AddExplosionForce(kBurstForce, collisionPos, kBurstRadius, 0, engine::ForceMode::Force);
    gameObject().SetActive(false);
}

void BoxCollision::Fields(engine::FieldVisitor& v) {
    VISIT(v, piecesRigidbodies);
    VISIT(v, pieceParent);
}
