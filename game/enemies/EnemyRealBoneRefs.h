#pragma once
// The enemy's live ragdoll bones in bone order. Cut ragdolls and module body doubles copy
// poses bone by bone, so they rely on this order. Sits on the ragdoll controller's object.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

class EnemyRealBoneRefs : public engine::Component {
    COMPONENT(EnemyRealBoneRefs)
public:
    std::vector<engine::Ref<engine::Transform>> realBodyPuppetChildTrans;

    void Fields(engine::FieldVisitor& v) override;
};
