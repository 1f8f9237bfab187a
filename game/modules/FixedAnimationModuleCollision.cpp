/*
 * Forwards an enemy contact to the handler of the set piece, which it looks up at the moment of
 * the call. The toilet and the crushing machine report back whether they accepted the enemy, while
 * the blast and the plant give no answer.
 */
#include "game/modules/FixedAnimationModuleCollision.h"

#include "engine/core/GameObject.h"
#include "game/enemies/ExplosionCollision.h"
#include "game/modules/FlatModuleHandler.h"
#include "game/modules/MonsterModuleHandler.h"
#include "game/modules/ToiletEnemyHandler.h"

bool FixedAnimationModuleCollision::ToiletCollision(const std::vector<engine::Ref<engine::Transform>>& realBodyTrans,
                                                    PropActivator* propActivator, const engine::MaterialRef& material,
                                                    EnemyController* enemyController) {
    auto* toilet = gameObject().GetComponent<ToiletEnemyHandler>();
    // A missing handler gives false, the same answer as a refusal, so the caller keeps its live
    // enemy.
    return toilet && toilet->SetAllCutBodyTrans(realBodyTrans, propActivator, material, enemyController);
}

bool FixedAnimationModuleCollision::FlatMachineCollision(
    const std::vector<engine::Ref<engine::Transform>>& realBodyTrans, PropActivator* propActivator,
    const engine::MaterialRef& material, EnemyController* enemyController) {
    auto* machine = gameObject().GetComponent<FlatModuleHandler>();
    return machine && machine->SetAllCutBodyTrans(realBodyTrans, propActivator, material, enemyController);
}

void FixedAnimationModuleCollision::TNTCollision() {
    // The blast component is found and enabled here; without one the call does nothing.
    if (auto* blast = gameObject().GetComponent<ExplosionCollision>()) blast->SetEnabled(true);
}

void FixedAnimationModuleCollision::MonsterPlantRangeCollision(EnemyController* enemyController) {
    // The handler is searched for up the hierarchy, because this volume may sit below the plant's
    // own object.
    if (auto* plant = gameObject().GetComponentInParent<MonsterModuleHandler>()) plant->SetMonsterTarget(enemyController);
}

void FixedAnimationModuleCollision::Fields(engine::FieldVisitor& v) { VISIT(v, moduleType); }
