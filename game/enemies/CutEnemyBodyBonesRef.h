#pragma once
// One pre-built cut ragdoll: a copy of the enemy's body whose meshes are already split into two
// halves, each with its own bones (in bone order) and bodies. On its first frame after being
// shown it throws the halves apart; 15 s later it switches itself off. Toilet and machine use
// it as a plain posable body double instead (posable: kinematic bones that stay where a module
// puts them, no throw, no time-out).

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/MathTypes.h"

namespace engine {
class Rigidbody;
class SkinnedMeshRenderer;
}  // namespace engine

class CutEnemyBodyBonesRef : public engine::Component {
    COMPONENT(CutEnemyBodyBonesRef)
public:
    std::vector<engine::Ref<engine::SkinnedMeshRenderer>> skinnedMeshRenderer;
    std::vector<engine::Ref<engine::Transform>> partOneChildTrans;
    std::vector<engine::Ref<engine::Transform>> partTwoChildTrans;
    std::vector<engine::Ref<engine::Rigidbody>> partOneRbs;
    std::vector<engine::Ref<engine::Rigidbody>> partTwoRbs;
    engine::Vector3 partOneForceDirection{0.0f};
    engine::Vector3 partTwoForceDirection{0.0f};
    float partOneTorqueXDirection = 0;
    float partTwoTorqueXDirection = 0;
    // Along the line to the camera; negative pushes away from it.
    float partOneBackForce = 0;
    float partTwoBackForce = 0;
    bool posable = false;

    void DeactiveThisObject();

    void Start() override;
    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;

private:
    void Throw(const std::vector<engine::Ref<engine::Rigidbody>>& bodies, const engine::Vector3& force, float torqueX,
               float backForce, const engine::Vector3& cameraPos, bool haveCamera);
};
