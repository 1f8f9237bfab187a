#pragma once
// Dresses an enemy (or the doll) with its props and supplies the material its dead body takes.
// So far only what the enemies read: the attachment bones and the dead material.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"

class PropActivator : public engine::Component {
    COMPONENT(PropActivator)
public:
    // Attachment bones in bone order: 1 the chest, 7 the right hand, 8 the head...
    std::vector<engine::Ref<engine::Transform>> propRefs;
    std::vector<engine::MaterialRef> enemySkinDeadMaterials;
    int deadMaterialIndex = 0;

    // enemySkinDeadMaterials[deadMaterialIndex]; empty when out of range.
    engine::MaterialRef GetEnemyDeadMaterial() const;

    void Fields(engine::FieldVisitor& v) override;
};
