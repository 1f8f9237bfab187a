#pragma once
// An enemy's pre-built cut ragdolls and the hand-over from the live body to one of them. Child
// n of this object is cut ragdoll n: 0-5 the cuts at body parts 0-5, 6 the head burst body.
// Nothing is split at run time: a cut poses the matching body like the live bones, moves the
// props onto its halves, gives it the dead look and shows it. This object leaves the enemy at
// the hand-over, so the cut body stays in the world when the enemy is switched off.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

class CutEnemyBodyBonesRef;
class PropActivator;

class CutEnemyHandler : public engine::Component {
    COMPONENT(CutEnemyHandler)
public:
    std::vector<engine::Ref<CutEnemyBodyBonesRef>> cutEnemyBodyBonesRefs;

    // Poses both halves of cut ragdoll cutNumber like the live bones (bone order) and shows it.
    void SetAllCutBodyTrans(const std::vector<engine::Ref<engine::Transform>>& realBodyTrans, int cutNumber);
    // Moves every prop onto half one and a copy onto half two of cut ragdoll cutNumber, lets go
    // of held weapons and applies the dead material.
    void ActiveRagdollProp(int cutNumber, PropActivator* propActivator);
    // Head burst: poses half two only, moves the props there without copies, hides the hair
    // and helmet holder, applies the dead material and shows the body.
    void SetHoldNeckRagdollTrans(const std::vector<engine::Ref<engine::Transform>>& realBodyTrans, int cutNumber,
                                 PropActivator* propActivator);

    void Fields(engine::FieldVisitor& v) override;

private:
    CutEnemyBodyBonesRef* CutBody(int cutNumber) const;
    void ShowCutBody(int cutNumber);
    void ApplyDeadMaterial(CutEnemyBodyBonesRef& body, const PropActivator& propActivator);
};
