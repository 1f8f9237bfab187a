/*
 * Switches the doll between two states. Start records the local pose of the bones and enters the
 * posed state, ActiveFixedPoint lets them go limp around one pin, and DeactiveRagdoll brings the
 * recorded pose back.
 */
#include "game/player/DollRagdollActivator.h"

#include "engine/physics/Rigidbody.h"

void DollRagdollActivator::Start() {
    startBonePos.clear();
    startBoneRotation.clear();
    for (auto& rb : boneRbs) {
        // An empty bone slot still gets a placeholder, so index i means the same bone in all three
        // lists.
        startBoneRotation.push_back(rb ? rb->transform().localRotation() : engine::Quaternion(1, 0, 0, 0));
        startBonePos.push_back(rb ? rb->transform().localPosition() : engine::Vector3(0.0f));
    }
    DeactiveRagdoll();
}

void DollRagdollActivator::DeactiveRagdoll() {
    for (size_t i = 0; i < boneRbs.size(); ++i) {
        engine::Rigidbody* rb = boneRbs[i].get();
        if (!rb) continue;
        rb->SetIsKinematic(true);
        // The size tests cover a call made before Start has recorded anything: the bones then turn
        // kinematic where they are.
        if (i < startBoneRotation.size()) rb->transform().SetLocalRotation(startBoneRotation[i]);
        if (i < startBonePos.size()) rb->transform().SetLocalPosition(startBonePos[i]);
    }
    for (auto& go : rightHandObj)
        if (go) go->SetActive(true);
}

engine::Transform* DollRagdollActivator::ActiveFixedPoint(int boneNumber) {
    for (auto& point : fixedPoints)
        if (point) point->SetActive(false);
    // The earlier pin is already hidden here, so a bad number leaves no pin shown and the bones as
    // they were.
    if (boneNumber < 0 || boneNumber >= static_cast<int>(fixedPoints.size()) || !fixedPoints[boneNumber]) return nullptr;
    engine::GameObject& point = *fixedPoints[boneNumber];
    // The pin moves to the bone before the bones are released, so the hold begins where the bone
    // is now.
    if (boneNumber < static_cast<int>(boneRbs.size()) && boneRbs[boneNumber])
        point.transform().SetPosition(boneRbs[boneNumber]->position());
    point.SetActive(true);
    for (auto& rb : boneRbs)
        if (rb) rb->SetIsKinematic(false);
    for (auto& go : rightHandObj)
        if (go) go->SetActive(false);
    return &point.transform();
}

void DollRagdollActivator::Fields(engine::FieldVisitor& v) {
    VISIT(v, fixedPoints);
    VISIT(v, boneRbs);
    VISIT(v, startBonePos);
    VISIT(v, startBoneRotation);
    VISIT(v, rightHandObj);
}

void DollRagdollActivator::Methods(engine::MethodList& m) {
    m.Add("ActiveFixedPoint", &DollRagdollActivator::ActiveFixedPointByName);
    METHOD(m, DeactiveRagdoll);
}
