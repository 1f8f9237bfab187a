/*
 * Makes a bone burn when it enters a trigger tagged as acid or lava. The tag picks the effect and
 * material, and the first contact starts a damage loop on the enemy the bone belongs to. Each bone
 * runs its own loop against the same enemy, so three burning bones deal 3 damage per tick.
 * ActiveAcid and ActiveLava on their own change only look and sound.
 */
#include "game/modules/AcidCollision.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/enemies/EnemyController.h"
#include "game/presentation/SoundManager.h"

namespace {
constexpr float kTickSeconds = 0.5f;  // real time
constexpr int kTickDamage = 1;
constexpr int kWholeBodyDeath = 6;
}  // namespace

void AcidCollision::Start() {
    if (acidParticle) acidParticle->SetActive(false);
    if (lavaParticle) lavaParticle->SetActive(false);
    // The overlay needs an object of its own: on the bone's object this would switch off the bone
    // itself.
    if (meshRenderer) meshRenderer->gameObject().SetActive(false);
    // An assigned controller wins over the search. If neither gives one, the bone still shows its
    // burn but deals no damage.
    if (!enemyController) enemyController = gameObject().GetComponentInParent<EnemyController>();
}

void AcidCollision::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& pool = other.gameObject();
    if (pool.CompareTag("Acid"))
        ActiveAcid();
    else if (pool.CompareTag("Lava"))
        ActiveLava();
    else
        return;
    // One tick per bone; a bone that dips in again only looks and sounds burned again.
    if (!damageCoroutine && gameObject().activeInHierarchy()) damageCoroutine = StartCoroutine(DamageTick());
}

void AcidCollision::ActiveAcid() { ShowLook(acidParticle.get(), acidMat); }

void AcidCollision::ActiveLava() { ShowLook(lavaParticle.get(), lavaMat); }

void AcidCollision::ShowLook(engine::GameObject* effect, const engine::MaterialRef& look) {
    runtime().log().Info("BodyBone Collision...");
    if (SoundManager::instance) SoundManager::instance->PlayLavaAcidBurnSound();
    if (effect) effect->SetActive(true);
    if (meshRenderer) {
        // An empty material leaves the overlay with the one it already has.
        if (!look.empty()) meshRenderer->SetSharedMaterial(look);
        meshRenderer->gameObject().SetActive(true);
    }
}

engine::Routine AcidCollision::DamageTick() {
    while (enemyController && !enemyController->IsDead()) {
        // Waiting comes first, so contact itself does not hurt until half a second later. The
        // controller is tested again afterwards because the enemy may be gone by then.
        co_await engine::WaitForSecondsRealtime(kTickSeconds);
        if (enemyController) enemyController->DamageEnemy(kTickDamage, kWholeBodyDeath);
    }
}

void AcidCollision::Fields(engine::FieldVisitor& v) {
    VISIT(v, meshRenderer);
    VISIT(v, acidParticle);
    VISIT(v, lavaParticle);
    VISIT(v, acidMat);
    VISIT(v, lavaMat);
    VISIT(v, enemyController);
}

void AcidCollision::Methods(engine::MethodList& m) {
    METHOD(m, ActiveAcid);
    METHOD(m, ActiveLava);
}
