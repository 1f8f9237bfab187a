/*
 * Turns a rig description into scene objects, with bone order as the shared key. Ragdoll creates
 * one node per described bone and returns parallel lists; Attachments and Body read those lists by
 * the same index, so the ragdoll has to be built before either of them. Skeleton is independent of
 * that and links its bones by name. Child creates the objects for all of these, and Shapes adds a
 * renderer whose material slots come from the colours used.
 */
#include "game/rigs/HumanoidBuilder.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/rigs/ContentMaterials.h"

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

GameObject& HumanoidBuilder::Child(const std::string& name, Transform& parent, const Vector3& localPosition) {
    GameObject& go = scene_.CreateGameObject(name, &parent);
    go.transform().SetLocalPosition(localPosition);
    return go;
}

// Builds in a single pass, so the description must list a parent before its children: at() throws
// for a name not yet built. An empty parent name hangs the bone directly under the given
// transform. If a name occurs twice, the later bone replaces the earlier one in the map.
std::map<std::string, Transform*> HumanoidBuilder::Skeleton(Transform& parent) {
    std::map<std::string, Transform*> bones;
    for (const auto& b : rig_.skeleton) {
        Transform& p = b.parent.empty() ? parent : *bones.at(b.parent);
        bones[b.name] = &Child(b.name, p, b.position).transform();
    }
    return bones;
}

engine::MeshShape HumanoidBuilder::BoneShape(const RigDescription::RagdollBone& bone) {
    engine::MeshShape s;
    const auto& c = bone.collider;
    s.offset = c.center;
    s.material = bone.slot;
    switch (c.type) {
        case RigDescription::ColliderType::Box:
            s.mesh = engine::PrimitiveType::Box;
            s.size = c.size;
            break;
        case RigDescription::ColliderType::Sphere:
            s.mesh = engine::PrimitiveType::Sphere;
            s.size = Vector3(c.radius * 2);
            break;
        case RigDescription::ColliderType::Capsule:
            s.mesh = engine::PrimitiveType::Capsule;
            s.size = {c.radius * 2, c.height, c.radius * 2};
            break;
    }
    return s;
}

HumanoidBuilder::Bones HumanoidBuilder::Ragdoll(Transform& parent, const RagdollOptions& o) {
    Bones out;
    const size_t n = rig_.ragdoll.size();
    // A supplied mask is indexed by bone, so it needs an entry for every ragdoll bone.
    out.members = o.members ? *o.members : std::vector<bool>(n, true);
    for (size_t i = 0; i < n; ++i) {
        const auto& rb = rig_.ragdoll[i];
        GameObject& go = Child(rb.bone, parent, rb.restPosition);
        go.SetLayer(o.layer);
        go.SetTag(o.tag);
        out.nodes.push_back(&go.transform());
        if (!out.members[i]) {
            // Null placeholders keep bodies and colliders in step with nodes, so index i means the
            // same bone in each list.
            out.bodies.push_back(nullptr);
            out.colliders.push_back(nullptr);
            if (o.hideOutsiders) go.SetActive(false);
            continue;
        }
        auto& body = go.AddComponent<engine::Rigidbody>();
        body.SetMass(rb.mass);
        body.SetDrag(0.05f);
        body.SetAngularDrag(0.5f);
        body.SetIsKinematic(o.kinematic);
        out.bodies.push_back(&body);
        engine::Collider* collider = nullptr;
        const auto& c = rb.collider;
        switch (c.type) {
            case RigDescription::ColliderType::Box: {
                auto& box = go.AddComponent<engine::BoxCollider>();
                box.SetSize(c.size);
                collider = &box;
                break;
            }
            case RigDescription::ColliderType::Sphere: {
                auto& sphere = go.AddComponent<engine::SphereCollider>();
                sphere.SetRadius(c.radius);
                collider = &sphere;
                break;
            }
            case RigDescription::ColliderType::Capsule: {
                auto& capsule = go.AddComponent<engine::CapsuleCollider>();
                capsule.SetRadius(c.radius);
                capsule.SetHeight(c.height);
                capsule.SetDirection(1);
                collider = &capsule;
                break;
            }
        }
        collider->SetCenter(c.center);
        out.colliders.push_back(collider);
    }
    // Joints wait for a second pass because each needs its parent's body, which then exists
    // whatever the bone order.
    if (o.joints) {
        for (size_t i = 0; i < n; ++i) {
            const auto& rb = rig_.ragdoll[i];
            // The joint test comes before parentIndex is used, so a bone without a joint needs no
            // valid parent. A bone whose parent lies outside the half gets no joint and becomes a
            // free end.
            if (!out.bodies[i] || !rb.joint || !out.bodies[rb.parentIndex]) continue;
            // Bend about X (the body's left-right axis), twist along the limb, swing sideways.
            auto& joint = out.nodes[i]->gameObject().AddComponent<engine::CharacterJoint>();
            joint.connectedBody = out.bodies[rb.parentIndex];
            joint.axis = {1, 0, 0};
            joint.swingAxis = {0, 1, 0};
            // The joint measures the parent's turn against this bone, the description the
            // bone's turn against its parent: the same range, mirrored.
            joint.lowTwistLimit = -rb.joint->high;
            // For example, a described range of -20 to 70 gives a low limit of -70 and a high
            // limit of 20.
            joint.highTwistLimit = -rb.joint->low;
            joint.swing1Limit = rb.joint->swing1;
            joint.swing2Limit = rb.joint->swing2;
        }
    }
    return out;
}

// Props are matched to bones by position, so the description may not hold more prop lists than
// there are bones. A bone with an empty list still gets its holder, which keeps the returned
// indices aligned.
std::vector<Transform*> HumanoidBuilder::Attachments(const Bones& bones) {
    std::vector<Transform*> refs;
    for (size_t i = 0; i < rig_.props.size(); ++i) {
        GameObject& holder = Child("Props_" + std::to_string(i), *bones.nodes[i]);
        holder.SetLayer(bones.nodes[i]->gameObject().layer());
        for (const auto& prop : rig_.props[i]) {
            GameObject& p = Shapes(prop.name, holder.transform(), prop.shapes);
            if (prop.weapon) {
                // Held weapons fall free when released: a kinematic body until then, and a
                // hull collider that is switched on at the release.
                auto& body = p.AddComponent<engine::Rigidbody>();
                body.SetIsKinematic(true);
                body.SetMass(1);
                auto& hull = p.AddComponent<engine::MeshCollider>();
                std::vector<Vector3> points;
                for (const auto& s : prop.shapes)
                    for (float x : {-0.5f, 0.5f})
                        for (float y : {-0.5f, 0.5f})
                            for (float z : {-0.5f, 0.5f}) {
                                // Each shape adds the eight corners of its transformed unit cube,
                                // in the prop's local space; a w of 1 lets the shape's offset
                                // apply. Two shapes give 16 points.
                                Vector3 corner = s.shape.LocalMatrix() * engine::Vector4(x, y, z, 1);
                                points.push_back(corner);
                            }
                hull.SetPoints(points);
                hull.SetEnabled(false);
            }
            p.SetActive(false);
        }
        refs.push_back(&holder.transform());
    }
    return refs;
}

engine::SkinnedMeshRenderer& HumanoidBuilder::Body(GameObject& go, const Bones& bones,
                                                   const std::vector<engine::MaterialRef>& slots) {
    auto& skin = go.AddComponent<engine::SkinnedMeshRenderer>();
    for (size_t i = 0; i < bones.nodes.size(); ++i) {
        // Skipping here shortens both lists together, so they stay paired: members true, false,
        // true put bones 0 and 2 at entries 0 and 1.
        if (!bones.members[i]) continue;
        skin.bones.emplace_back(bones.nodes[i]);
        skin.boneShapes.push_back(BoneShape(rig_.ragdoll[i]));
    }
    // Bone 0 is the root even when it is not a member of this half.
    if (!bones.nodes.empty()) skin.rootBone = bones.nodes[0];
    skin.SetSharedMaterials(slots);
    return skin;
}

GameObject& HumanoidBuilder::Shapes(const std::string& name, Transform& parent,
                                    const std::vector<RigDescription::Shape>& shapes) {
    GameObject& go = Child(name, parent);
    auto& r = go.AddComponent<engine::SkinnedMeshRenderer>();
    std::vector<engine::MaterialRef> slots;
    std::vector<std::string> colors;
    for (const auto& s : shapes) {
        engine::MeshShape shape = s.shape;
        auto it = std::find(colors.begin(), colors.end(), s.color);
        // A new colour gets the index its slot is about to take, a known one reuses its slot: Red,
        // Steel, Red yields 0, 1, 0 and two materials. The slot stored in the description is
        // overwritten.
        shape.material = static_cast<int>(it - colors.begin());
        if (it == colors.end()) {
            colors.push_back(s.color);
            slots.emplace_back(ContentMaterials::Palette(s.color));
        }
        r.boneShapes.push_back(shape);
    }
    r.SetSharedMaterials(slots);
    return go;
}
