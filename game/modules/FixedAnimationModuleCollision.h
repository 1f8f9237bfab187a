#pragma once
// The trigger volume of a set piece with a fixed finishing animation. It says which set piece
// it belongs to and hands an enemy that reaches it to that set piece's handler.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"

class EnemyController;
class PropActivator;

class FixedAnimationModuleCollision : public engine::Component {
    COMPONENT(FixedAnimationModuleCollision)
public:
    enum class ModuleType { Toilet = 0, FatMachine = 1, TNT = 2, MonsterPlant = 3 };
    friend constexpr engine::EnumRange EnumRangeOf(ModuleType) { return {ModuleType::Toilet, ModuleType::MonsterPlant}; }

    ModuleType moduleType = ModuleType::Toilet;

    // The enemy's live bones (bone order), props, current skin material and the enemy itself.
    // True when the set piece took the enemy over (the caller then switches the live enemy off).
    bool ToiletCollision(const std::vector<engine::Ref<engine::Transform>>& realBodyTrans, PropActivator* propActivator,
                         const engine::MaterialRef& material, EnemyController* enemyController);
    bool FlatMachineCollision(const std::vector<engine::Ref<engine::Transform>>& realBodyTrans,
                              PropActivator* propActivator, const engine::MaterialRef& material,
                              EnemyController* enemyController);
    // Switches on the charge's blast on this object.
    void TNTCollision();
    // Tells the plant above this volume whom to eat.
    void MonsterPlantRangeCollision(EnemyController* enemyController);

    void Fields(engine::FieldVisitor& v) override;
};
