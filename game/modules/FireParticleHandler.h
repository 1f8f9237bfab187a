#pragma once
// An enemy's burn effect for the fire power. While a doll body part is held the enemy burns:
// flames show on that part only, the body darkens along the gradient as it loses health, and
// small damage ticks land every 0.023 s. On release the flames thin out over about a second of
// fixed steps. The enemy's BurnBodyPart steers burnPart, particleCount and enemyBoneSelected.

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Gradient.h"

namespace engine {
class ParticleSystem;
class SkinnedMeshRenderer;
}  // namespace engine

class EnemyController;
class HealthBarHandler;

class FireParticleHandler : public engine::Component {
    COMPONENT(FireParticleHandler)
public:
    // The flame systems of one body part; the first one's cap is what cooling halves.
    struct ParticleRefs {
        std::vector<engine::Ref<engine::ParticleSystem>> fireParticle;
        void Fields(engine::FieldVisitor& v);
    };

    int particleCount = 0;  // flame cap of the burning part: 25 while held, 0 after
    std::vector<ParticleRefs> particleRefs;  // by body part number 0-5
    int burnPart = 0;
    bool enemyBoneSelected = false;
    engine::RoutineId fireCoroutine;
    engine::Ref<engine::SkinnedMeshRenderer> skinMesh;
    engine::Ref<HealthBarHandler> healthBar;
    engine::Ref<EnemyController> enemyController;
    engine::Gradient gradient;  // body colour by fraction of health lost

    // Starts the burn routine, or restarts it over one that burns or cools.
    void StartFire();

    void Start() override;
    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;

private:
    engine::Routine FireRoutine();
    void ShowBodyColour();
    void SetCap(ParticleRefs& part, int cap);
};
