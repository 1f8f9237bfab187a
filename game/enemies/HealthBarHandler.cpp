#include "game/enemies/HealthBarHandler.h"

void HealthBarHandler::Start() { currentHealth = startHealth; }

void HealthBarHandler::Damage(int damageValue) {
    if (healthStat == HealthStat::Dead) return;
    currentHealth -= damageValue;
    if (currentHealth <= 0) {
        currentHealth = 0;
        healthStat = HealthStat::Dead;
    }
}

float HealthBarHandler::GetHealth() const {
    // A record configured with no health has nothing to lose; avoid a division by zero.
    if (startHealth <= 0) return 0;
    return static_cast<float>(startHealth - currentHealth) / static_cast<float>(startHealth);
}

void HealthBarHandler::Fields(engine::FieldVisitor& v) {
    VISIT(v, healthStat);
    VISIT(v, startHealth);
    VISIT(v, currentHealth);
}

void HealthBarHandler::Methods(engine::MethodList& m) { METHOD(m, Damage); }
