/*
 * Turns bones so that a chosen local axis points at a target, on top of whatever rotation they
 * hold when Apply runs. Each constraint keeps two rotations between frames, the base under the aim
 * and the value last written; comparing the bone with the latter tells whether something else has
 * posed it since. Enabling the component registers it with the animation system, and disabling it
 * takes it off again.
 */
#include "engine/anim/ConstraintRig.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/math/Mathf.h"

namespace engine {

void ConstraintRig::AimConstraint::Fields(FieldVisitor& v) {
    VISIT(v, bone);
    VISIT(v, target);
    VISIT(v, aimAxis);
    VISIT(v, weight);
}

void ConstraintRig::OnEnable() { runtime().system<AnimationSystem>().Add(*this); }

void ConstraintRig::OnDisable() {
    if (auto* s = runtime().findSystem<AnimationSystem>()) s->Remove(*this);
}

void ConstraintRig::Fields(FieldVisitor& v) {
    VISIT(v, weight);
    VISIT(v, constraints);
}

ConstraintRig::AimConstraint& ConstraintRig::AddAim(Transform& bone, Transform& target, const Vector3& aimAxis) {
    AimConstraint c;
    c.bone = &bone;
    c.target = &target;
    c.aimAxis = aimAxis;
    constraints.push_back(c);
    // The reference points into the vector, so it holds only until constraints next grows or
    // shrinks.
    return constraints.back();
}

void ConstraintRig::Apply() {
    float rigWeight = Mathf::Clamp01(weight);
    for (AimConstraint& c : constraints) {
        Transform* bone = c.bone.get();
        Transform* target = c.target.get();
        if (!bone) continue;
        // Someone else (an animator) wrote the rotation since our last write: that is the new base.
        if (bone->localRotation() != c.written) c.base = bone->localRotation();
        // With no target or no weight the base itself is written, so the bone drops back to its
        // unaimed pose instead of keeping the last aim.
        Quaternion result = c.base;
        float w = rigWeight * Mathf::Clamp01(c.weight);
        if (target && w > 0) {
            Quaternion parentRot = bone->parent() ? bone->parent()->rotation() : Quat::identity;
            Quaternion worldBase = parentRot * c.base;
            Vector3 aim = Quat::Rotate(worldBase, Vec::Normalized(c.aimAxis));
            Vector3 toTarget = target->position() - bone->position();
            if (Vec::SqrMagnitude(toTarget) > 1e-10f && Vec::SqrMagnitude(aim) > 0.5f) {
                Quaternion aimed = Quat::FromToRotation(aim, toTarget) * worldBase;
                Quaternion world = Quat::Slerp(worldBase, aimed, w);
                // A world rotation is parent times local, so the parent's inverse brings the
                // blended result back to local space.
                result = Quat::Inverse(parentRot) * world;
            }
        }
        if (result != bone->localRotation()) bone->SetLocalRotation(result);
        c.written = bone->localRotation();
    }
}

}  // namespace engine
