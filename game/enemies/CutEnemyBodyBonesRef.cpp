/*
 * Runs a body that is already cut in two, in one of two ways chosen by posable when Start runs.
 * Either all its bodies become kinematic and nothing else happens, or Throw pushes both halves and
 * a timer is set to switch the object off.
 */
#include "game/enemies/CutEnemyBodyBonesRef.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/SkinnedMeshRenderer.h"

using engine::Vector3;

namespace {
constexpr float kLifetime = 15;
}

void CutEnemyBodyBonesRef::Start() {
    if (posable) {
        for (auto* list : {&partOneRbs, &partTwoRbs})
            for (auto& body : *list)
                if (body) body->SetIsKinematic(true);
        return;
    }
    // Without a main camera the halves still get their force and torque, but no push along the
    // view line.
    engine::Camera* camera = engine::Camera::main(runtime());
    Vector3 cameraPos = camera ? camera->transform().position() : Vector3(0.0f);
    Throw(partOneRbs, partOneForceDirection, partOneTorqueXDirection, partOneBackForce, cameraPos, camera != nullptr);
    Throw(partTwoRbs, partTwoForceDirection, partTwoTorqueXDirection, partTwoBackForce, cameraPos, camera != nullptr);
    Invoke("DeactiveThisObject", kLifetime);
}

void CutEnemyBodyBonesRef::Throw(const std::vector<engine::Ref<engine::Rigidbody>>& bodies, const Vector3& force,
                                 float torqueX, float backForce, const Vector3& cameraPos, bool haveCamera) {
    // The impulses go to every body in full, not shared out, so a half with more bodies gets more
    // push in total.
    for (auto& body : bodies) {
        if (!body) continue;
        body->AddForce(force, engine::ForceMode::Impulse);
        body->AddTorque(body->transform().right() * torqueX, engine::ForceMode::Impulse);
        if (!haveCamera) continue;
        Vector3 line = cameraPos - body->position();
        float length = engine::Vec::Magnitude(line);
        // A body right at the camera has no direction to it, so it gets zero instead of a division
        // by zero. With the camera 6 units away along z, the line (0, 0, 6) becomes (0, 0, 1), and
        // a backForce of -3 gives an impulse of (0, 0, -3).
        Vector3 toCamera = length > 0.00001f ? line / length : Vector3(0.0f);
        body->AddForce(toCamera * backForce, engine::ForceMode::Impulse);
    }
}

void CutEnemyBodyBonesRef::DeactiveThisObject() { gameObject().SetActive(false); }

void CutEnemyBodyBonesRef::Fields(engine::FieldVisitor& v) {
    VISIT(v, skinnedMeshRenderer);
    VISIT(v, partOneChildTrans);
    VISIT(v, partTwoChildTrans);
    VISIT(v, partOneRbs);
    VISIT(v, partTwoRbs);
    VISIT(v, partOneForceDirection);
    VISIT(v, partTwoForceDirection);
    VISIT(v, partOneTorqueXDirection);
    VISIT(v, partTwoTorqueXDirection);
    VISIT(v, partOneBackForce);
    VISIT(v, partTwoBackForce);
    VISIT(v, posable);
}

// Start passes this method's name to Invoke as a string, so rename both together.
void CutEnemyBodyBonesRef::Methods(engine::MethodList& m) {
    METHOD(m, DeactiveThisObject);
}
