/*
 * Hands an enemy's live pose and props over to one of its ready-made cut bodies. An ordinary cut
 * takes two calls with the same number: SetAllCutBodyTrans poses, detaches and shows the body,
 * then ActiveRagdollProp shares out the props and the dead look. The head burst does all of it in
 * SetHoldNeckRagdollTrans. Bones, prop holders and body nodes are matched purely by list index, so
 * their content orders must agree. Each of these calls does nothing when the number has no body.
 */
#include "game/enemies/CutEnemyHandler.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/enemies/CutEnemyBodyBonesRef.h"
#include "game/player/PropActivator.h"
#include "game/player/RightHandWeaponActivator.h"

using engine::Ref;
using engine::Transform;

namespace {

// The cut numbers pick an entry of cutEnemyBodyBonesRefs; the attachment numbers are slots in
// propRefs and in both node lists. Reordering that content changes what these constants hit.
constexpr int kHeadCut = 0;
constexpr int kLeftArmCut = 2;
constexpr int kRightArmCut = 3;
constexpr size_t kSpineAttachment = 1;
constexpr size_t kHairAttachment = 8;

// Each node of `nodes` takes the world pose of the live bone with the same index. The lists
// are content built in one bone order; a shorter list only poses what it has.
void CopyPose(const std::vector<Ref<Transform>>& realBodyTrans, const std::vector<Ref<Transform>>& nodes) {
    // With 12 live bones and 10 nodes, indexes 0 to 9 are posed and the last two bones are
    // ignored.
    size_t count = std::min(realBodyTrans.size(), nodes.size());
    for (size_t i = 0; i < count; ++i)
        if (realBodyTrans[i] && nodes[i])
            nodes[i]->SetPositionAndRotation(realBodyTrans[i]->position(), realBodyTrans[i]->rotation());
}

void ReleaseHeldWeapon(engine::GameObject& prop) {
    if (!prop.CompareTag("RightHand")) return;
    if (auto* weapon = prop.GetComponent<RightHandWeaponActivator>()) weapon->ReleaseWeapon();
}

// An index past the end and an empty reference both come back as null, so callers need a single
// test.
Transform* NodeAt(const std::vector<Ref<Transform>>& nodes, size_t i) { return i < nodes.size() ? nodes[i].get() : nullptr; }

}  // namespace

CutEnemyBodyBonesRef* CutEnemyHandler::CutBody(int cutNumber) const {
    if (cutNumber < 0 || cutNumber >= static_cast<int>(cutEnemyBodyBonesRefs.size())) return nullptr;
    return cutEnemyBodyBonesRefs[cutNumber].get();
}

void CutEnemyHandler::ShowCutBody(int cutNumber) {
    // The body to show is found by child order, while its pose goes through the reference list.
    // Both must be in the same order, or one body would be posed and another one shown.
    if (cutNumber >= 0 && cutNumber < transform().childCount())
        transform().GetChild(cutNumber)->gameObject().SetActive(true);
}

void CutEnemyHandler::ApplyDeadMaterial(CutEnemyBodyBonesRef& body, const PropActivator& propActivator) {
    engine::MaterialRef dead = propActivator.GetEnemyDeadMaterial();
    // With no dead material the body keeps the materials it already has.
    if (dead.empty()) return;
    for (auto& renderer : body.skinnedMeshRenderer)
        if (renderer) renderer->SetSharedMaterial(dead);
}

void CutEnemyHandler::SetAllCutBodyTrans(const std::vector<Ref<Transform>>& realBodyTrans, int cutNumber) {
    CutEnemyBodyBonesRef* body = CutBody(cutNumber);
    if (!body) return;
    CopyPose(realBodyTrans, body->partOneChildTrans);
    CopyPose(realBodyTrans, body->partTwoChildTrans);
    transform().SetParent(nullptr, true);
    ShowCutBody(cutNumber);
}

void CutEnemyHandler::ActiveRagdollProp(int cutNumber, PropActivator* propActivator) {
    CutEnemyBodyBonesRef* body = CutBody(cutNumber);
    if (!body || !propActivator) return;
    for (size_t i = 0; i < propActivator->propRefs.size(); ++i) {
        Transform* holder = propActivator->propRefs[i].get();
        Transform* one = NodeAt(body->partOneChildTrans, i);
        Transform* two = NodeAt(body->partTwoChildTrans, i);
        // A slot counts only when the holder and both nodes exist; otherwise its prop stays where
        // it is and no copy is made.
        if (!holder || !one || !two) continue;
        engine::GameObject& prop = holder->gameObject();
        // The copy is made before the original moves, so both start from the same pose under the
        // same parent.
        engine::GameObject& copy = scene().Instantiate(prop, holder->position(), holder->rotation(), holder->parent());
        prop.transform().SetParent(one, true);
        copy.transform().SetParent(two, true);
        // The weapon itself drops free; each half lets go of what it holds.
        ReleaseHeldWeapon(prop);
        ReleaseHeldWeapon(copy);

        if (cutNumber == kHeadCut) {
            // The props ride the severed head's seat; the spine's armour goes with the body.
            if (one->childCount() > 0) {
                prop.transform().SetParent(one->GetChild(0), true);
                prop.transform().SetLocalPosition({0, 0, 0});
            }
            if (i == kSpineAttachment) prop.SetActive(false);
        }
        // An arm cut hides the spine slot's copy on half two, where a head cut hides the original
        // on half one. Cuts 1, 4 and 5 leave both as they are.
        if ((cutNumber == kLeftArmCut || cutNumber == kRightArmCut) && i == kSpineAttachment) copy.SetActive(false);
    }
    ApplyDeadMaterial(*body, *propActivator);
}

void CutEnemyHandler::SetHoldNeckRagdollTrans(const std::vector<Ref<Transform>>& realBodyTrans, int cutNumber,
                                              PropActivator* propActivator) {
    CutEnemyBodyBonesRef* body = CutBody(cutNumber);
    if (!body) return;
    CopyPose(realBodyTrans, body->partTwoChildTrans);
    transform().SetParent(nullptr, true);
    // Without an activator the body is still posed, detached and shown, only with no props and no
    // dead material.
    if (propActivator) {
        for (size_t i = 0; i < propActivator->propRefs.size(); ++i) {
            Transform* holder = propActivator->propRefs[i].get();
            Transform* two = NodeAt(body->partTwoChildTrans, i);
            if (!holder || !two) continue;
            engine::GameObject& prop = holder->gameObject();
            prop.transform().SetParent(two, true);
            ReleaseHeldWeapon(prop);
            if (i == kHairAttachment) prop.SetActive(false);
        }
        ApplyDeadMaterial(*body, *propActivator);
    }
    // Shown last, when pose, props and material are already in place.
    ShowCutBody(cutNumber);
}

void CutEnemyHandler::Fields(engine::FieldVisitor& v) { VISIT(v, cutEnemyBodyBonesRefs); }
