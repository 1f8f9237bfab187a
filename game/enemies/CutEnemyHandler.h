#pragma once
// An enemy's pre-built cut ragdolls and the hand-over from the live body to one of them. Child
// n of this object is cut ragdoll n: 0-5 the cuts at body parts 0-5, 6 the head burst body.
// The hand-over itself comes with the cutting work; for now the calls are accepted and do
// nothing, so a cut kill simply switches the live enemy off.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

class PropActivator;

class CutEnemyHandler : public engine::Component {
    COMPONENT(CutEnemyHandler)
public:
    // Poses cut ragdoll cutNumber like the live bones (bone order) and shows it.
    void SetAllCutBodyTrans(const std::vector<engine::Ref<engine::Transform>>& realBodyTrans, int cutNumber);
    // Moves the props onto the two halves of cut ragdoll cutNumber and applies the dead material.
    void ActiveRagdollProp(int cutNumber, PropActivator* propActivator);
    // Head burst: poses half two of cut ragdoll cutNumber, moves the props and shows it.
    void SetHoldNeckRagdollTrans(const std::vector<engine::Ref<engine::Transform>>& realBodyTrans, int cutNumber,
                                 PropActivator* propActivator);
};
