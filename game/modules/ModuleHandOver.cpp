/*
 * Provides the stateless steps for moving an enemy's look onto a double. Bones, props and poses
 * are matched purely by list index, so the lists must share one order. Where lengths differ the
 * surplus is ignored, and empty entries are skipped without shifting the rest.
 */
#include "game/modules/ModuleHandOver.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/enemies/CutEnemyBodyBonesRef.h"
#include "game/player/PropActivator.h"

void ModuleHandOver::CopyPose(const Bones& live, const Bones& doubled) {
    for (size_t i = 0; i < live.size() && i < doubled.size(); ++i)
        if (live[i] && doubled[i]) doubled[i]->SetPositionAndRotation(live[i]->position(), live[i]->rotation());
}

void ModuleHandOver::MoveProps(PropActivator* props, const Bones& doubled) {
    if (!props) return;
    for (size_t i = 0; i < props->propRefs.size() && i < doubled.size(); ++i)
        if (props->propRefs[i] && doubled[i]) props->propRefs[i]->SetParent(doubled[i].get(), true);
}

void ModuleHandOver::DressAndShow(CutEnemyBodyBonesRef& body, const engine::MaterialRef& material) {
    // With no material the double keeps the skin it has, but it is still shown.
    if (!body.skinnedMeshRenderer.empty() && body.skinnedMeshRenderer[0] && !material.empty())
        body.skinnedMeshRenderer[0]->SetSharedMaterial(material);
    body.gameObject().SetActive(true);
}

void ModuleHandOver::BlendTowards(const Bones& bones, const std::vector<engine::Vector3>& positions,
                                  const std::vector<engine::Quaternion>& rotations, float t) {
    // Call this repeatedly, since one call covers only part of the way: with t = 0.1 an offset of
    // 10 becomes 9, then 8.1.
    for (size_t i = 0; i < bones.size(); ++i) {
        if (!bones[i]) continue;
        engine::Transform& bone = *bones[i];
        if (i < rotations.size()) bone.SetLocalRotation(engine::Quat::Slerp(bone.localRotation(), rotations[i], t));
        if (i < positions.size()) bone.SetLocalPosition(engine::Vec::Lerp(bone.localPosition(), positions[i], t));
    }
}
