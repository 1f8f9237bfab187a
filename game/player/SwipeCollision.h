#pragma once
// The swipe weapon's trigger: records, in order, the doll body parts it enters.

#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/CollisionListener.h"

class SwipeCollision : public engine::Component, public engine::CollisionListener {
    COMPONENT(SwipeCollision)
public:
    std::vector<int> triggeredBodyParts;

    void ResetCollisionList();
    // The first part entered since the last reset; 6 when none was.
    int GetTriggeredBodyPartNumber() const;

    void OnTriggerEnter(engine::Collider& other) override;
    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;
};
