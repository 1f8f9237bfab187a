/*
 * Builds the doll from a rig description: a kinematic ragdoll, a face, a skinned body, hidden
 * props and a set of inactive pin points. The ragdoll comes first because the other pieces hang on
 * its bones or refer to its bodies. Bone order is shared throughout: index i means the same bone
 * in the description, the nodes, the bodies and the pin points. The finished pieces are handed to
 * components that are looked up by name, and a component that can't be added is skipped.
 */
#include "content/DollPrefab.h"

#include <string>
#include <vector>

#include "content/ContentMaterials.h"
#include "content/HumanoidBuilder.h"
#include "content/LateComponents.h"
#include "content/RigDescription.h"
#include "content/RigLayers.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SkinnedMeshRenderer.h"

using engine::GameObject;
using engine::Object;
using engine::Vector3;

// Returns the index of the first body part that lists the bone, so a bone named in two parts
// belongs to the earlier one.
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
    // The bones start out kinematic, so physics doesn't move the doll until something changes
    // that.
    o.kinematic = true;
    o.layer = RigLayers::kDoll;
    o.tag = RigLayers::kDollTag;
    HumanoidBuilder::Bones bones = b.Ragdoll(boneRoot.transform(), o);
    for (size_t i = 0; i < bones.nodes.size(); ++i)
        if (auto* c = LateComponents::Add(bones.nodes[i]->gameObject(), "BodyPartData"))
            LateComponents::SetInt(*c, "bodyPartName", BodyPartOf(rig, static_cast<int>(i)));
    std::vector<engine::Transform*> attachments = b.Attachments(bones);
    // Relies on the order in which the builder returns the attachments: the eighth one must be the
    // right hand, and there must be at least eight.
    attachments[7]->gameObject().SetTag(RigLayers::kRightHandTag);

    // The doll's face: button eyes and a stitched mouth.
    const int head = rig.RagdollIndex("head");
    // The face shapes are made once and reused for all dolls. Their positions are relative to the
    // head bone.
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
    // The first doll skin supplies the starting look, so the description must contain at least
    // one.
    auto& mesh = b.Body(skinObject, bones, {ContentMaterials::DollBody(rig.dollSkins[0].name),
                                            ContentMaterials::DollHead(rig.dollSkins[0].name)});
    // Relies on the mesh starting with one shape per ragdoll bone, in bone order. The head's shape
    // gets slot 1 and the others slot 0, so a skin can change the head separately.
    size_t shape = 0;
    for (size_t i = 0; i < bones.nodes.size(); ++i)
        mesh.boneShapes[shape++].material = static_cast<int>(i) == head ? 1 : 0;

    // Skin props under the head, hidden until their skin is worn.
    GameObject& skinProps = b.Child("SkinProps", *bones.nodes[head]);
    for (const auto& skin : rig.dollSkins)
        for (const auto& prop : skin.props) {
            // The skin name is part of the object name, so a prop used by two skins is built twice
            // and each copy can be shown on its own.
            GameObject& p = b.Shapes(skin.name + "_" + prop, skinProps.transform(), rig.dollProps.at(prop));
            p.SetActive(false);
        }

    // Pin points for the pose component: point n holds bone n when the doll goes limp.
    GameObject& fixedRoot = b.Child("FixedPoints", root.transform());
    std::vector<Object*> fixedPoints, boneBodies;
    for (size_t i = 0; i < bones.nodes.size(); ++i) {
        GameObject& point = b.Child("FixedPoint_" + rig.ragdoll[i].bone, fixedRoot.transform(),
                                    rig.ragdoll[i].restPosition);
        point.SetLayer(RigLayers::kIgnoreRaycast);
        auto& body = point.AddComponent<engine::Rigidbody>();
        // A kinematic body is not moved by its joint or by gravity, so the point stays where it is
        // and the bone is held to it.
        body.SetIsKinematic(true);
        body.SetUseGravity(false);
        point.AddComponent<engine::FixedJoint>().connectedBody = bones.bodies[i];
        // Switched off after the joint is connected, so a newly built doll is not pinned to its
        // rest pose.
        point.SetActive(false);
        fixedPoints.push_back(&point);
        boneBodies.push_back(bones.bodies[i]);
    }

    std::vector<Object*> propRefs(attachments.begin(), attachments.end());
    std::vector<std::string> living, dead;
    // Takes at most ten skins, or fewer if the description has fewer. Both lists grow together, so
    // the same index gives the living and the dead look of one skin.
    for (size_t t = 0; t < 10 && t < rig.skins.size(); ++t) {
        living.push_back(ContentMaterials::EnemyLook(rig.skins[t].name));
        dead.push_back(ContentMaterials::EnemyDeadLook(rig.skins[t].name));
    }
    if (auto* c = LateComponents::Add(root, "DollPropActivator")) {
        LateComponents::SetReferences(*c, "propRefs", propRefs);
        LateComponents::SetReference(*c, "dollSkinnedMeshRenderer", &mesh);
        LateComponents::SetStrings(*c, "dollSkinMaterials", living);
        LateComponents::SetStrings(*c, "dollSkinDeadMaterials", dead);
    }
    if (auto* c = LateComponents::Add(root, "SkinActivator")) LateComponents::SetReference(*c, "dollMesh", &mesh);
    if (auto* c = LateComponents::Add(root, "DollRagdollActivator")) {
        // Both lists are in bone order and must stay the same length, so that entry n of one
        // belongs to entry n of the other.
        LateComponents::SetReferences(*c, "fixedPoints", fixedPoints);
        LateComponents::SetReferences(*c, "boneRbs", boneBodies);
    }
}
