#pragma once
// The enemy's health record. It has no display: enemies show no health bar.

#include "engine/core/Component.h"

class HealthBarHandler : public engine::Component {
    COMPONENT(HealthBarHandler)
public:
    enum class HealthStat { Alive = 0, Dead = 1 };
    friend constexpr engine::EnumRange EnumRangeOf(HealthStat) { return {HealthStat::Alive, HealthStat::Dead}; }

    HealthStat healthStat = HealthStat::Alive;
    int startHealth = 100;
    int currentHealth = 100;  // set to startHealth on the first frame, never below 0

    // Subtracts unless already dead; at 0 or below the record is Dead with 0 left.
    void Damage(int damageValue);
    // The fraction of health lost, 0 to 1.
    float GetHealth() const;
    int GetStartHealth() const { return startHealth; }

    void Start() override;
    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;
};
