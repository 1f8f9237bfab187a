/*
 * Passes a collision with an object tagged "Enemy" on to that object's parent as a message;
 * without a parent nothing is sent.
 */
#include "game/player/HammerCollision.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collision.h"

void HammerCollision::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject.get();
    if (!other || !other->CompareTag("Enemy")) return;
    if (engine::Transform* parent = other->transform().parent()) parent->gameObject().SendMessage("HammerCollision");
}
