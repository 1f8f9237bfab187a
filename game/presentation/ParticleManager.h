#pragma once
// Spawns one-off effects at world positions, as copies of configured templates at the top of
// the scene. Each template removes itself when it has played.

#include "engine/core/GameObject.h"
#include "engine/core/SceneInstance.h"
#include "engine/math/MathTypes.h"

class ParticleManager : public engine::SceneInstance<ParticleManager> {
    COMPONENT(ParticleManager)
public:
    engine::Ref<engine::GameObject> groundHitParticle;
    engine::Ref<engine::GameObject> GemParticle;
    engine::Ref<engine::GameObject> groundSoftDust;
    engine::Ref<engine::GameObject> coin;
    engine::Ref<engine::GameObject> smokeBlast;
    engine::Ref<engine::GameObject> smokeBlast1;
    engine::Ref<engine::GameObject> beeBiteParticle;
    engine::Ref<engine::GameObject> TNTExplosion;
    engine::Ref<engine::GameObject> TNTExplosion1;


    void GenerateGroundHitParticle(engine::Vector3 pos);
    // Also adds 5 to 9 gems to the bonus-level counter.
    void GenerateGroundHitGemParticle(engine::Vector3 pos);
    void GenerateGroundSoftDustParticle(engine::Vector3 pos);
    void GenerateBeeBiteParticle(engine::Vector3 pos);
    void GenerateTNTExplosionParticle(engine::Vector3 pos);
    void GenerateSmokeBlastParticle(engine::Vector3 pos);
    void InstantateCoin(engine::Vector3 pos, int count);
    void InstantiateCoinParticle(engine::Vector3 pos);

    void Fields(engine::FieldVisitor& v) override;

private:
    engine::GameObject* Spawn(const engine::Ref<engine::GameObject>& effect, const engine::Vector3& pos);
};
