/*
 * Start throws the coin and hands over to one coroutine, which runs the rest of its life: wait,
 * drop physics, home in, pay out and destroy the object. Arrival is tested by distance after each
 * move, and the reward is given just before the coin goes.
 */
#include "game/meta/CoinMoveToTarget.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/flow/GameManager.h"
#include "game/presentation/ParticleManager.h"
#include "game/presentation/SoundManager.h"

void CoinMoveToTarget::Start() {
    delayTimeToMove = runtime().random().Range(0.5f, 1.0f);
    // One random direction serves both push and spin; adding up keeps the push from ever pointing
    // downwards.
    const engine::Vector3 v = runtime().random().onUnitSphere();
    if (rb) {
        rb->AddForce((v + engine::Vec::up) * 4.0f, engine::ForceMode::Impulse);
        rb->AddTorque(v * 4.0f, engine::ForceMode::Impulse);
    }
    StartCoroutine(MoveToTarget());
}

engine::Routine CoinMoveToTarget::MoveToTarget() {
    co_await engine::WaitForSeconds(delayTimeToMove);
    // From here on the flight is scripted.
    if (rb) scene().Destroy(*rb);
    for (engine::Collider* c : gameObject().GetComponents<engine::Collider>()) scene().Destroy(*c);

    for (;;) {
        co_await engine::WaitForEndOfFrame();
        // Without a target the coin waits in place and timer does not grow.
        if (!targetTransform) continue;
        const engine::Vector3 target = targetTransform->position();
        engine::Vector3 p = transform().position();
        // The blend is a share of the remaining gap: at timer 0.5 a gap of 4 becomes 2. Once timer
        // reaches 1 the coin lands exactly on the target, so even a moving target is reached.
        p += (target - p) * engine::Mathf::Clamp01(timer);
        transform().SetPosition(p);
        timer += time().deltaTime();
        transform().Rotate({1, 1, 1});
        if (engine::Vec::Distance(p, target) <= 0.5f) {
            if (GameManager::instance) GameManager::instance->AddCoin(kCoinValue, true);
            if (ParticleManager::instance) ParticleManager::instance->InstantiateCoinParticle(p);
            if (SoundManager::instance) SoundManager::instance->PlayCoinSound();
            scene().Destroy(gameObject());
            co_return;
        }
    }
}

void CoinMoveToTarget::Fields(engine::FieldVisitor& v) {
    VISIT(v, targetTransform);
    VISIT(v, rb);
    VISIT(v, timer);
    VISIT(v, delayTimeToMove);
}
