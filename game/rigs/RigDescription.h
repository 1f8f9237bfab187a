#pragma once
// The humanoid rig as data (content/rigs/humanoid.json): the animated skeleton, the ragdoll
// bones in their fixed order with colliders and joints, the body parts, the cut bodies, the
// props of every attachment bone in child order, the looks and the faces. The prefab builders
// generate the enemy, the doll and the body doubles from it.

#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/Color.h"
#include "engine/math/MathTypes.h"
#include "engine/render/Mesh.h"

struct RigDescriptionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class RigDescription {
public:
    struct SkeletonBone {
        std::string name, parent;  // parent empty: under the model root
        engine::Vector3 position{0.0f};
    };
    enum class ColliderType { Box, Sphere, Capsule };
    struct Collider {
        ColliderType type = ColliderType::Box;
        engine::Vector3 size{0.1f};
        engine::Vector3 center{0.0f};
        float radius = 0.05f, height = 0.1f;
    };
    struct Joint {
        std::string parent;
        float low = -20, high = 20, swing1 = 20, swing2 = 20;
    };
    struct RagdollBone {
        std::string bone;
        float mass = 1;
        int slot = 0;  // material slot of its shape: 0 outfit, 1 skin, 2 shoes
        Collider collider;
        std::optional<Joint> joint;
        int parentIndex = -1;     // ragdoll index of the joint's parent
        engine::Vector3 restPosition{0.0f};  // relative to the rig root
    };
    struct BodyPart {
        std::string name;
        std::vector<int> bones;  // ragdoll indices
        int main = 0, hold = 0;
    };
    struct Cut {
        std::string name;
        std::vector<bool> inPartOne, inPartTwo;  // per ragdoll bone
    };
    struct Shape {
        engine::MeshShape shape;
        std::string color;  // palette name
    };
    struct Prop {
        std::string name;
        bool weapon = false;
        std::vector<Shape> shapes;
    };
    struct Look {
        std::string name;
        engine::Color color;
    };
    struct Face {
        std::string name;
        std::vector<Shape> shapes;
    };
    struct DollSkin {
        std::string name;
        engine::Color body, head;
        std::vector<std::string> props;
    };
    // The names the body and burn materials are kept under.
    struct MaterialNames {
        std::string skin, zombieSkin, shoes, acid, lava;
    };
    // The enemy's voice (EnemySound): clip names of content/sounds.
    struct EnemySounds {
        std::string chokeSound, thudSound, dieSound, screamSound;
        std::vector<std::string> stabHurtSounds, holdSounds, laughSounds;
    };

    std::vector<SkeletonBone> skeleton;
    std::vector<RagdollBone> ragdoll;
    std::vector<BodyPart> bodyParts;
    std::vector<Cut> cuts;
    std::map<std::string, engine::Color> palette;
    std::vector<std::vector<Prop>> props;  // per attachment bone, in child order
    std::vector<Look> skins;
    engine::Color skinTone, zombieSkinTone, shoeColor;
    float deadTint = 0.55f;
    std::vector<Face> faces;
    std::vector<DollSkin> dollSkins;
    std::map<std::string, std::vector<Shape>> dollProps;
    MaterialNames materials;
    EnemySounds enemySounds;

    // Throws RigDescriptionError naming the problem (unknown bone, list in the wrong order...).
    static RigDescription Parse(const nlohmann::json& document);
    static RigDescription LoadFile(const std::filesystem::path& path);
    // content/rigs/humanoid.json of the content directory.
    static std::filesystem::path DefaultPath(const std::filesystem::path& contentDirectory);

    int RagdollIndex(const std::string& bone) const;  // -1 when not a ragdoll bone
    int SkeletonIndex(const std::string& bone) const;
    const BodyPart& Part(int number) const { return bodyParts.at(number); }
    engine::Color PaletteColor(const std::string& name) const;
};
