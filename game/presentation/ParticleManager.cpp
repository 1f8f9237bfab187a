/*
 * Creates copies of effect templates at a given position, all through Spawn, which skips a
 * template that is not set. The gem effect also adds to the player's gem count.
 */
#include "game/presentation/ParticleManager.h"

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/presentation/UIManager.h"

engine::GameObject* ParticleManager::Spawn(const engine::Ref<engine::GameObject>& effect, const engine::Vector3& pos) {
    if (!effect) return nullptr;
    // The copy takes the template's own rotation, so an effect's orientation is set on its
    // template.
    return &scene().Instantiate(*effect, pos, effect->transform().rotation());
}

void ParticleManager::GenerateGroundHitParticle(engine::Vector3 pos) { Spawn(groundHitParticle, pos); }

void ParticleManager::GenerateGroundHitGemParticle(engine::Vector3 pos) {
    Spawn(GemParticle, pos);
    // Drawn whether or not a UIManager exists, so the random sequence advances equally in both
    // cases. The gems are added even when GemParticle is unset.
    int gems = runtime().random().Range(5, 10);
    if (UIManager::instance) UIManager::instance->AddGemCount(gems);
}

void ParticleManager::GenerateGroundSoftDustParticle(engine::Vector3 pos) { Spawn(groundSoftDust, pos); }

void ParticleManager::GenerateBeeBiteParticle(engine::Vector3 pos) { Spawn(beeBiteParticle, pos); }

// The two effects are independent: if one is unset, the other still appears.
void ParticleManager::GenerateTNTExplosionParticle(engine::Vector3 pos) {
    Spawn(TNTExplosion, pos);
    Spawn(TNTExplosion1, pos);
}

void ParticleManager::GenerateSmokeBlastParticle(engine::Vector3 pos) {
    Spawn(smokeBlast, pos);
    Spawn(smokeBlast1, pos);
}

void ParticleManager::InstantateCoin(engine::Vector3 pos, int count) {
    // A count of zero or less creates nothing. Each copy is switched on explicitly, so the coin
    // template itself may be kept inactive.
    for (int i = 0; i < count; ++i)
        if (engine::GameObject* c = Spawn(coin, pos)) c->SetActive(true);
}

void ParticleManager::InstantiateCoinParticle(engine::Vector3 /*pos*/) {}

void ParticleManager::Fields(engine::FieldVisitor& v) {
    VISIT(v, groundHitParticle);
    VISIT(v, GemParticle);
    VISIT(v, groundSoftDust);
    VISIT(v, coin);
    VISIT(v, smokeBlast);
    VISIT(v, smokeBlast1);
    VISIT(v, beeBiteParticle);
    VISIT(v, TNTExplosion);
    VISIT(v, TNTExplosion1);
}
