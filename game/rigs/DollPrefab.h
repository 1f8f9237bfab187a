#pragma once
// The "Doll" prefab: the voodoo doll the player touches. The humanoid rig with kinematic bones
// (it goes limp only when pinned at a fixed point), one collider per bone on the doll layer
// tagged "VDDoll" and marked with its body part, the attachment bones with the enemy props
// (the doll is dressed the same way), and its skins: two materials (body, head) and a set of
// hidden props per skin.
//
//   Doll                  DollPropActivator, SkinActivator, DollRagdollActivator
//     Bones               the bones in bone order ("pelvis", ..., each "Props_i" under it),
//                         each with BodyPartData; the skin props under "head/SkinProps"
//     Skin                SkinnedMeshRenderer (slot 0 body, slot 1 head)
//     FixedPoints         one pin point per bone (switched off)

#include "engine/core/GameObject.h"

class RigDescription;

class DollPrefab {
public:
    static void Build(engine::GameObject& root, const RigDescription& rig);
    // The body part number (BodyPartData.BodyPartName) a bone's collider reports.
    static int BodyPartOf(const RigDescription& rig, int bone);
};
