/*
 * Assembles the body from the rig description through HumanoidBuilder, then records its bones,
 * rigidbodies and renderer in a CutEnemyBodyBonesRef on the root. The bones have to come first,
 * since both the recorded lists and the skinned body are made from them.
 */
#include "game/rigs/BodyDoublePrefab.h"

#include "game/rigs/ContentMaterials.h"
#include "game/rigs/HumanoidBuilder.h"
#include "game/rigs/RigDescription.h"
#include "game/rigs/RigLayers.h"
#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/enemies/CutEnemyBodyBonesRef.h"

void BodyDoublePrefab::Build(engine::GameObject& root, const RigDescription& rig) {
    HumanoidBuilder b(rig, root.scene());
    root.SetLayer(RigLayers::kDefault);
    auto& refs = root.AddComponent<CutEnemyBodyBonesRef>();
    refs.posable = true;
    engine::GameObject& part = b.Child("PartOne", root.transform());
    HumanoidBuilder::RagdollOptions o;
    o.kinematic = true;
    o.joints = false;
    // Not on the enemy layer: nothing the player does should reach a body a module owns.
    o.layer = RigLayers::kDefault;
    HumanoidBuilder::Bones bones = b.Ragdoll(part.transform(), o);
    for (size_t i = 0; i < bones.nodes.size(); ++i) {
        refs.partOneChildTrans.emplace_back(bones.nodes[i]);
        // A bone without a rigidbody adds nothing here, so partOneRbs can be shorter than
        // partOneChildTrans, and an index into one list need not fit the other.
        if (bones.bodies[i]) refs.partOneRbs.emplace_back(bones.bodies[i]);
    }
    auto& skin = b.Body(part, bones, {ContentMaterials::EnemyLook(rig.skins[0].name), rig.materials.skin,
                                      rig.materials.shoes});
    refs.skinnedMeshRenderer.emplace_back(&skin);
    root.SetActive(false);
}
