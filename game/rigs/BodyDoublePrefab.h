#pragma once
// The "BodyDouble" prefab: a whole humanoid body that toilet and crushing machine take over in
// place of a live enemy. Kinematic bones in bone order (no joints), drawn as one body; the
// module gives it the enemy's pose, props and skin, then poses it bone by bone.
//
//   BodyDouble            CutEnemyBodyBonesRef (posable; partOneChildTrans = every bone),
//                         switched off until a module shows it
//     PartOne             the bones ("pelvis", ...) and the SkinnedMeshRenderer

#include "engine/core/GameObject.h"

class RigDescription;

class BodyDoublePrefab {
public:
    static void Build(engine::GameObject& root, const RigDescription& rig);
};
