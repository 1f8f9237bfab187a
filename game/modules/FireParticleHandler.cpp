/*
 * Burns an enemy from one routine that has two phases, burning and cooling. StartFire raises
 * enemyBoneSelected and launches the routine, which deals damage, tints the body and sets flame
 * caps each frame until that flag is cleared from outside. It then halves the caps until the
 * cooling time runs out. Start must have found the controller and health bar on the same object,
 * otherwise damage and tint are skipped.
 */
#include "game/modules/FireParticleHandler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/HealthBarHandler.h"

namespace {
constexpr float kDamageInterval = 0.023f;
constexpr int kBurnDamage = 2;
constexpr int kWholeBodyDeath = 6;
constexpr float kCoolingTime = 1;
}  // namespace

void FireParticleHandler::ParticleRefs::Fields(engine::FieldVisitor& v) { VISIT(v, fireParticle); }

void FireParticleHandler::Start() {
    enemyController = gameObject().GetComponent<EnemyController>();
    healthBar = gameObject().GetComponent<HealthBarHandler>();
    if (enemyController && enemyController->skinMeshRenderer) skinMesh = enemyController->skinMeshRenderer;
}

void FireParticleHandler::StartFire() {
    enemyBoneSelected = true;
    // One routine at a time: a new hold replaces the one burning or cooling.
    if (fireCoroutine) StopAllCoroutines();
    // The old routine is already stopped here, so an inactive enemy ends up with no burn running
    // at all.
    if (!gameObject().activeInHierarchy()) return;
    fireCoroutine = StartCoroutine(FireRoutine());
}

engine::Routine FireParticleHandler::FireRoutine() {
    float damageCountdown = kDamageInterval;
    while (enemyBoneSelected) {
        damageCountdown -= time().deltaTime();
        // At most one tick lands per frame, and the countdown restarts in full without carrying
        // the overshoot. With frames of 0.0167 s it goes 0.023, 0.0063, -0.0104, so 2 damage lands
        // every second frame.
        if (damageCountdown < 0) {
            if (enemyController) enemyController->DamageEnemy(kBurnDamage, kWholeBodyDeath);
            damageCountdown = kDamageInterval;
        }
        ShowBodyColour();
        for (size_t i = 0; i < particleRefs.size(); ++i)
            SetCap(particleRefs[i], static_cast<int>(i) == burnPart ? particleCount : 0);
        co_await engine::NextFrame();
    }

    // Cooling counts fixed-step lengths once per frame, whatever the frame rate.
    float countdown = kCoolingTime;
    while (true) {
        countdown -= time().fixedDeltaTime();
        for (auto& part : particleRefs) {
            // The first flame system speaks for the whole part. Integer halving takes a cap of 25
            // through 12, 6, 3 and 1 to 0 in five frames.
            int current = !part.fireParticle.empty() && part.fireParticle[0] ? part.fireParticle[0]->maxParticles : 0;
            SetCap(part, current / 2);
        }
        if (countdown <= 0) break;
        co_await engine::NextFrame();
    }
}

void FireParticleHandler::ShowBodyColour() {
    // The check on startHealth also keeps the division below from dividing by zero.
    if (!skinMesh || !healthBar || healthBar->startHealth <= 0) return;
    float start = static_cast<float>(healthBar->startHealth);
    // With 200 health at the start and 50 left, lost is 150 / 200 = 0.75.
    float lost = (start - static_cast<float>(healthBar->currentHealth)) / start;
    if (engine::MaterialPtr body = skinMesh->material()) body->SetColor(gradient.Evaluate(lost));
}

void FireParticleHandler::SetCap(ParticleRefs& part, int cap) {
    for (auto& flames : part.fireParticle)
        if (flames) flames->maxParticles = cap;
}

void FireParticleHandler::Fields(engine::FieldVisitor& v) {
    VISIT(v, particleCount);
    VISIT(v, particleRefs);
    VISIT(v, burnPart);
    VISIT(v, enemyBoneSelected);
    VISIT(v, skinMesh);
    VISIT(v, healthBar);
    VISIT(v, enemyController);
    VISIT(v, gradient);
}

void FireParticleHandler::Methods(engine::MethodList& m) { METHOD(m, StartFire); }
