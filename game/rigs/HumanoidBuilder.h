#pragma once
// Builds the pieces of a humanoid rig from its description: the animated skeleton, a ragdoll
// (all bones or the bones of one cut half), the attachment bones with their hidden props, the
// body drawn as one shape per bone, and multi-shape decorations (props, faces, pins).

#include <map>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "game/rigs/RigDescription.h"

namespace engine {
class Collider;
class GameObject;
class Rigidbody;
class Scene;
class SkinnedMeshRenderer;
class Transform;
}  // namespace engine

class HumanoidBuilder {
public:
    struct Bones {
        std::vector<engine::Transform*> nodes;      // every bone, in bone order
        std::vector<engine::Rigidbody*> bodies;     // null for a bone outside the half
        std::vector<engine::Collider*> colliders;   // likewise
        std::vector<bool> members;
    };
    struct RagdollOptions {
        const std::vector<bool>* members = nullptr;  // null: every bone
        bool kinematic = false;
        int layer = 0;
        std::string tag = "Untagged";
        bool joints = true;
        bool hideOutsiders = true;  // bones outside the half are switched off
    };

    HumanoidBuilder(const RigDescription& rig, engine::Scene& scene) : rig_(rig), scene_(scene) {}

    // The animated copy of the skeleton under parent (rest rotations identity), by bone name.
    std::map<std::string, engine::Transform*> Skeleton(engine::Transform& parent);
    // Ragdoll bones as direct children of parent, placed at their rest pose.
    Bones Ragdoll(engine::Transform& parent, const RagdollOptions& options);
    // Attachment bone i on bone i, its props as hidden children in the description's order.
    std::vector<engine::Transform*> Attachments(const Bones& bones);
    // The body: one shape per (member) bone, material slots 0 outfit, 1 skin, 2 shoes.
    engine::SkinnedMeshRenderer& Body(engine::GameObject& go, const Bones& bones,
                                      const std::vector<engine::MaterialRef>& slots);
    // A child drawn as several shapes following it, coloured from the palette.
    engine::GameObject& Shapes(const std::string& name, engine::Transform& parent,
                               const std::vector<RigDescription::Shape>& shapes);

    engine::GameObject& Child(const std::string& name, engine::Transform& parent,
                              const engine::Vector3& localPosition = engine::Vector3(0.0f));
    const RigDescription& rig() const { return rig_; }

    // The drawn shape of a ragdoll bone, from its collider.
    static engine::MeshShape BoneShape(const RigDescription::RagdollBone& bone);

private:
    const RigDescription& rig_;
    engine::Scene& scene_;
};
