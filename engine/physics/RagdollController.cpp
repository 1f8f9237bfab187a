/*
 * Steers a set of bodies towards target poses by setting their velocities, or leaves them limp and
 * puts them to sleep once they are still. Awake gathers the bones, their rest poses, their own
 * sleep settings and a shared collision group; these lists run parallel to bones by index. Changes
 * of state, pin weight or enabling then adjust the group's collisions, and state changes also swap
 * the sleep settings. Each fixed update takes one path, the velocity drive or the stillness check.
 */
#include "engine/physics/RagdollController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void RagdollController::SetPinWeight(float w) {
    pinWeight_ = Mathf::Clamp01(w);
    ApplySelfCollision();
}

void RagdollController::Fields(FieldVisitor& v) {
    Component::Fields(v);
    VISIT(v, bones);
    VISIT(v, targets);
    // The fields are handed over without their setters, so Awake clamps the weight and applies a
    // Dead state itself.
    Visit(v, "state", state_);
    Visit(v, "pinWeight", pinWeight_);
    VISIT(v, maxDriveSpeed);
    VISIT(v, maxDriveAngularSpeed);
    VISIT(v, limpSleepThreshold);
    VISIT(v, restTime);
    VISIT(v, restDistance);
    VISIT(v, restAngle);
}

void RagdollController::Methods(MethodList& m) {
    METHOD(m, SetAlive);
    METHOD(m, SetDead);
    // Takes an integer: 1 means Dead, anything else Alive.
    m.Add("SetState", &RagdollController::SetStateValue);
    METHOD(m, SetPinWeight);
    METHOD(m, CaptureRestPose);
}

void RagdollController::Awake() {
    if (bones.empty())
        for (Rigidbody* rb : gameObject().GetComponentsInChildren<Rigidbody>(true)) bones.emplace_back(rb);
    pinWeight_ = Mathf::Clamp01(pinWeight_);
    CaptureRestPose();
    ownSleep_.clear();
    // An empty bone still gets an entry, to keep the indexes aligned. This must run before the
    // limp thresholds overwrite the bones' own.
    for (const auto& b : bones) ownSleep_.push_back(b ? OwnSleep{b->sleepThreshold(), b->sleepBySurfaceSpeed()} : OwnSleep{});
    awake_ = true;
    if (state_ == State::Dead) ApplySleepThresholds();
    auto& world = runtime().system<PhysicsWorld>();
    bodyGroup_ = world.NewBodyGroup();
    for (const auto& b : bones)
        if (b) b->SetBodyGroup(bodyGroup_);
    ApplySelfCollision();
}

void RagdollController::OnEnable() { ApplySelfCollision(); }

void RagdollController::OnDisable() { ApplySelfCollision(); }

void RagdollController::OnDestroy() {
    // The bones may outlive this component, so their collisions are turned back on.
    if (bodyGroup_) runtime().system<PhysicsWorld>().SetGroupCollision(bodyGroup_, true);
}

void RagdollController::ApplySelfCollision() {
    if (!bodyGroup_) return;
    // Any weight above 0 counts as following, however small.
    const bool follows = state_ == State::Alive && pinWeight_ > 0 && isActiveAndEnabled();
    runtime().system<PhysicsWorld>().SetGroupCollision(bodyGroup_, !follows);
}

void RagdollController::SetState(State s) {
    if (s == state_) return;
    state_ = s;
    restCheck_.clear();
    if (awake_) ApplySleepThresholds();
    ApplySelfCollision();
}

void RagdollController::ApplySleepThresholds() {
    const bool limp = state_ == State::Dead;
    // Both sizes are checked because bones is public and may have changed since Awake.
    for (size_t i = 0; i < bones.size() && i < ownSleep_.size(); ++i) {
        Rigidbody* rb = bones[i].get();
        if (!rb) continue;
        rb->SetSleepBySurfaceSpeed(limp || ownSleep_[i].bySurfaceSpeed);
        rb->SetSleepThreshold(limp ? limpSleepThreshold : ownSleep_[i].threshold);
    }
}

// Null means world space. An object that is itself a bone is moved by the drive, so its own
// transform cannot serve as the reference.
const Transform* RagdollController::ReferenceFrame() const {
    for (const auto& b : bones)
        if (b && &b->gameObject() == &gameObject()) return transform().parent();
    return &transform();
}

void RagdollController::CaptureRestPose() {
    const Transform* frame = ReferenceFrame();
    Quaternion inv = frame ? glm::inverse(frame->rotation()) : Quaternion(1, 0, 0, 0);
    rest_.assign(bones.size(), Pose{});
    for (size_t i = 0; i < bones.size(); ++i) {
        if (!bones[i]) continue;
        const Transform& t = bones[i]->transform();
        rest_[i].position = frame ? frame->InverseTransformPoint(t.position()) : t.position();
        rest_[i].rotation = inv * t.rotation();
    }
}

bool RagdollController::TargetPose(size_t i, Vector3& position, Quaternion& rotation) const {
    if (i < targets.size() && targets[i]) {
        position = targets[i]->position();
        rotation = targets[i]->rotation();
        return true;
    }
    // A bone added after the last capture has no rest pose.
    if (i >= rest_.size()) return false;
    if (const Transform* frame = ReferenceFrame()) {
        position = frame->TransformPoint(rest_[i].position);
        rotation = frame->rotation() * rest_[i].rotation;
    } else {
        position = rest_[i].position;
        rotation = rest_[i].rotation;
    }
    return true;
}

void RagdollController::RestWhenStill(float dt) {
    if (restTime <= 0) return;
    bool anyAwake = false;
    for (const auto& b : bones)
        if (b && b->isActiveAndEnabled() && !b->isKinematic() && !b->IsSleeping()) anyAwake = true;
    if (!anyAwake) {
        // Bones that wake later start a fresh check instead of continuing an old one.
        restCheck_.clear();
        return;
    }
    // Sizes differ on the first call after a clear, which starts a new check.
    bool still = restCheck_.size() == bones.size();
    for (size_t i = 0; still && i < bones.size(); ++i) {
        if (!bones[i]) continue;
        const Pose& p = restCheck_[i];
        // The absolute value is needed because q and -q are the same rotation, and the cap stops
        // rounding from pushing acos out of range. A dot of 0.5 gives about 2.09 radians.
        const float turn = 2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(p.rotation, bones[i]->rotation()))));
        still = Vec::Distance(p.position, bones[i]->position()) <= restDistance && turn <= restAngle;
    }
    if (!still) {
        // Start again from here. Each check is against where the bones were when it began,
        // so a slow creep adds up and is not taken for rest.
        restCheck_.assign(bones.size(), Pose{});
        for (size_t i = 0; i < bones.size(); ++i)
            if (bones[i]) restCheck_[i] = Pose{bones[i]->position(), bones[i]->rotation()};
        stillFor_ = 0;
        return;
    }
    // With steps of 0.02 and a restTime of 0.5, sleep comes about 25 steps after the reference
    // poses were taken.
    stillFor_ += dt;
    if (stillFor_ < restTime) return;
    for (const auto& b : bones)
        if (b && b->isActiveAndEnabled()) b->Sleep();
    restCheck_.clear();
}

void RagdollController::FixedUpdate() {
    const float dt = runtime().time().fixedDeltaTime();
    if (dt <= 0) return;
    if (state_ == State::Dead) {
        RestWhenStill(dt);
        return;
    }
    if (pinWeight_ <= 0) return;
    const float w = pinWeight_;
    const Vector3 gravityStep = runtime().system<PhysicsWorld>().gravity() * dt;
    for (size_t i = 0; i < bones.size(); ++i) {
        Rigidbody* rb = bones[i].get();
        if (!rb || rb->isKinematic() || !rb->isActiveAndEnabled()) continue;
        Vector3 targetPos;
        Quaternion targetRot;
        if (!TargetPose(i, targetPos, targetRot)) continue;

        // The velocity that lands the bone on its target after this step; gravity is added
        // during the step, so it is taken off beforehand.
        Vector3 toTarget = Vec::ClampMagnitude((targetPos - rb->position()) / dt, maxDriveSpeed);
        if (rb->useGravity()) toTarget -= gravityStep;
        Vector3 v = rb->velocity();
        // At weight 0.5, a velocity of 1 and a wanted 5 give 3; weight 1 replaces the velocity
        // outright.
        rb->SetVelocity(v + (toTarget - v) * w);

        Quaternion dq = targetRot * glm::inverse(rb->rotation());
        // Takes the shorter way round: a turn of 270 degrees becomes 90 the other way.
        if (dq.w < 0) dq = -dq;
        Vector3 axis(dq.x, dq.y, dq.z);
        float s = glm::length(axis);
        Vector3 spin(0.0f);
        // Almost no turn means no usable axis. The spin stays zero, and the blend below then slows
        // any rotation left.
        if (s > 1e-6f) {
            float angle = 2.0f * std::atan2(s, dq.w);
            // A turn of 90 degrees in 0.02 seconds asks for about 78.5 radians per second, which
            // the default limit cuts to 40.
            spin = Vec::ClampMagnitude(axis / s * (angle / dt), maxDriveAngularSpeed);
        }
        Vector3 av = rb->angularVelocity();
        rb->SetAngularVelocity(av + (spin - av) * w);
    }
}

}  // namespace engine
