#include "game/modules/ToiletEnemyHandler.h"

#include "game/enemies/EnemyController.h"

namespace {
constexpr int kFinishDamage = 200;
constexpr int kWholeBodyDeath = 6;
}  // namespace

void ToiletEnemyHandler::SetAllCutBodyTrans(const std::vector<engine::Ref<engine::Transform>>&, PropActivator*,
                              const engine::MaterialRef&, EnemyController* enemy) {
    enemyController = enemy;
    if (enemy) enemy->DamageEnemy(kFinishDamage, kWholeBodyDeath, false);
}

void ToiletEnemyHandler::Fields(engine::FieldVisitor& v) { VISIT(v, enemyController); }
