#pragma once
// The steps toilet and crushing machine share when they take an enemy over with a body double:
// copy the live pose bone by bone, carry the props across, dress the double in the enemy's skin,
// and ease the double's bones into the module's pose.

#include <vector>

#include "engine/core/Transform.h"
#include "engine/math/MathTypes.h"
#include "engine/render/Material.h"

class CutEnemyBodyBonesRef;
class PropActivator;

class ModuleHandOver {
public:
    using Bones = std::vector<engine::Ref<engine::Transform>>;

    // Bone i of the double takes the world position and rotation of live bone i.
    static void CopyPose(const Bones& live, const Bones& doubled);
    // Attachment bone i (with its props) moves under double bone i, keeping its world placement.
    static void MoveProps(PropActivator* props, const Bones& doubled);
    // The double's first body takes the material; the double is switched on.
    static void DressAndShow(CutEnemyBodyBonesRef& body, const engine::MaterialRef& material);
    // Each bone moves the fraction t of the way to its local pose (rotation spherically).
    static void BlendTowards(const Bones& bones, const std::vector<engine::Vector3>& positions,
                             const std::vector<engine::Quaternion>& rotations, float t);
};
