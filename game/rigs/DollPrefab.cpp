/*
 * Assembles the object tree of a doll under a root it is given. The ragdoll bones come first,
 * because the face, the mesh, the props and the pin points are all attached to them or refer to
 * them. A bone's index is the common key: the same number picks its node, its body and its entry
 * in the rig description. The two dressing components share one mesh and change its look later,
 * while the pose component receives matching lists of pin points and bodies.
 */
#include "game/rigs/DollPrefab.h"

#include <string>
#include <vector>

#include "engine/physics/FixedJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/player/BodyPartData.h"
#include "game/player/DollPropActivator.h"
#include "game/player/DollRagdollActivator.h"
#include "game/player/SkinActivator.h"
#include "game/rigs/ContentMaterials.h"
#include "game/rigs/HumanoidBuilder.h"
#include "game/rigs/RigDescription.h"
#include "game/rigs/RigLayers.h"

using engine::GameObject;
using engine::Vector3;

// Searches the parts in order and returns the index of the first one that lists the bone, so a
// bone listed under parts 2 and 4 reports 2.
int DollPrefab::BodyPartOf(const RigDescription& rig, int bone) {
    for (size_t p = 0; p < rig.bodyParts.size(); ++p)
        for (int b : rig.bodyParts[p].bones)
            if (b == bone) return static_cast<int>(p);
    return 1;  // a bone of no listed part counts as the body
}

void DollPrefab::Build(GameObject& root, const RigDescription& rig) {
    HumanoidBuilder b(rig, root.scene());
    root.SetLayer(RigLayers::kDoll);

    GameObject& boneRoot = b.Child("Bones", root.transform());
    boneRoot.SetLayer(RigLayers::kDoll);
    HumanoidBuilder::RagdollOptions o;
    o.kinematic = true;
    o.layer = RigLayers::kDoll;
    o.tag = RigLayers::kDollTag;
    HumanoidBuilder::Bones bones = b.Ragdoll(boneRoot.transform(), o);
    // The part index is cast straight to the enum, so the order of rig.bodyParts must match the
    // numbering of BodyPartName.
    for (size_t i = 0; i < bones.nodes.size(); ++i)
        bones.nodes[i]->gameObject().AddComponent<BodyPartData>().bodyPartName =
            static_cast<BodyPartData::BodyPartName>(BodyPartOf(rig, static_cast<int>(i)));
    std::vector<engine::Transform*> attachments = b.Attachments(bones);
    // Slot 7 must be the right hand, so this relies on the order Attachments returns and on it
    // holding at least eight entries.
    attachments[7]->gameObject().SetTag(RigLayers::kRightHandTag);

    // The doll's face: button eyes and a stitched mouth.
    const int head = rig.RagdollIndex("head");
    // The three short stitches sit at z 0.15 and the mouth line at 0.148 with equal depth, so the
    // stitches stand 0.002 proud of it instead of flickering in the same plane.
    static const std::vector<RigDescription::Shape> face = {
        {{engine::PrimitiveType::Cylinder, {0.07f, 0.02f, 0.07f}, {-0.06f, 0.16f, 0.145f}, {90, 0, 0}, 0}, "Black"},
        {{engine::PrimitiveType::Cylinder, {0.07f, 0.02f, 0.07f}, {0.06f, 0.16f, 0.145f}, {90, 0, 0}, 0}, "Black"},
        {{engine::PrimitiveType::Box, {0.14f, 0.012f, 0.02f}, {0, 0.07f, 0.148f}, {0, 0, 0}, 0}, "Black"},
        {{engine::PrimitiveType::Box, {0.01f, 0.04f, 0.02f}, {-0.045f, 0.07f, 0.15f}, {0, 0, 0}, 0}, "Black"},
        {{engine::PrimitiveType::Box, {0.01f, 0.04f, 0.02f}, {0, 0.07f, 0.15f}, {0, 0, 0}, 0}, "Black"},
        {{engine::PrimitiveType::Box, {0.01f, 0.04f, 0.02f}, {0.045f, 0.07f, 0.15f}, {0, 0, 0}, 0}, "Black"},
    };
    b.Shapes("Face", *bones.nodes[head], face);

    // The body: slot 0 body, slot 1 head (the skins swap both).
    GameObject& skinObject = b.Child("Skin", root.transform());
    // The doll starts in the first skin, so the rig must describe at least one.
    auto& mesh = b.Body(skinObject, bones, {ContentMaterials::DollBody(rig.dollSkins[0].name),
                                            ContentMaterials::DollHead(rig.dollSkins[0].name)});
    // The counter moves in step with i, which needs the first entries of boneShapes to be one per
    // bone, in bone order. Later entries keep the material they already have.
    size_t shape = 0;
    for (size_t i = 0; i < bones.nodes.size(); ++i)
        mesh.boneShapes[shape++].material = static_cast<int>(i) == head ? 1 : 0;

    // Dressing by doll type first: its skin step sets the body material, which the skin switch
    // (started after it) then sets to the worn skin.
    auto& dressing = root.AddComponent<DollPropActivator>();
    for (engine::Transform* t : attachments) dressing.propRefs.emplace_back(t);
    dressing.dollSkinnedMeshRenderer = &mesh;
    // At most ten looks are taken: twelve skins give entries 0 to 9, four give 0 to 3. Both lists
    // grow together, so one index finds the live and the dead look of the same skin.
    for (size_t t = 0; t < 10 && t < rig.skins.size(); ++t) {
        dressing.dollSkinMaterials.emplace_back(ContentMaterials::EnemyLook(rig.skins[t].name));
        dressing.dollSkinDeadMaterials.emplace_back(ContentMaterials::EnemyDeadLook(rig.skins[t].name));
    }

    // The skins by skin number; their props sit under the head, hidden until worn.
    auto& skins = root.AddComponent<SkinActivator>();
    skins.dollMesh = &mesh;
    GameObject& skinProps = b.Child("SkinProps", *bones.nodes[head]);
    for (const auto& skin : rig.dollSkins) {
        SkinActivator::SkinReferences refs;
        refs.name = skin.name;
        refs.dollBodyMaterial = ContentMaterials::DollBody(skin.name);
        refs.dollHeadMaterial = ContentMaterials::DollHead(skin.name);
        for (const auto& prop : skin.props) {
            // Each skin gets its own copy of a prop, even if another skin lists the same one; the
            // skin name in front keeps the object names apart.
            GameObject& p = b.Shapes(skin.name + "_" + prop, skinProps.transform(), rig.dollProps.at(prop));
            p.SetActive(false);
            refs.props.emplace_back(&p);
        }
        // The list stores a copy, so the props must be collected before this.
        skins.skins.push_back(refs);
    }

    // Pin points for the pose component: point n holds bone n when the doll goes limp.
    auto& pose = root.AddComponent<DollRagdollActivator>();
    GameObject& fixedRoot = b.Child("FixedPoints", root.transform());
    for (size_t i = 0; i < bones.nodes.size(); ++i) {
        GameObject& point = b.Child("FixedPoint_" + rig.ragdoll[i].bone, fixedRoot.transform(),
                                    rig.ragdoll[i].restPosition);
        point.SetLayer(RigLayers::kIgnoreRaycast);
        // Kinematic and free of gravity, an active point stays where it is placed and its joint
        // holds the bone there.
        auto& body = point.AddComponent<engine::Rigidbody>();
        body.SetIsKinematic(true);
        body.SetUseGravity(false);
        point.AddComponent<engine::FixedJoint>().connectedBody = bones.bodies[i];
        point.SetActive(false);
        // Both lists are filled in the same pass so that equal indices always mean the same bone.
        pose.fixedPoints.emplace_back(&point);
        pose.boneRbs.emplace_back(bones.bodies[i]);
    }
}

