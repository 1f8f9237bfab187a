// Cost of one physics step for a wave of ragdolls: five standing (driven to their pose) and five
// limp on the ground, each of 13 bones joined by character joints. _Ours runs them through the
// engine (scene objects, components, transform sync, contact tracking); _Bare holds the same
// bodies, constraints and drive in a plain Bullet world.

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RagdollController.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

namespace {

// The runtime tick, the Bullet step and the drive velocities below all use this one value. Drive
// divides by it to close a gap in exactly one step, so a different step length there would
// overshoot or fall short of the pose.
constexpr float kStep = 0.02f;
constexpr int kRagdollsPerKind = 5;

// One bone of the rig: parent index (-1 for the pelvis), position relative to the parent, box
// size, and the joint axis (pointing from the joint into the bone).
struct BoneDesc {
    int parent;
    Vector3 local;
    Vector3 size;
    Vector3 axis;
};

// Built on the first call and shared by both scenes. A parent must come before its children,
// because both builders look the parent up among the bones already made: forearm 6 needs upper arm
// 5 to exist.
const std::vector<BoneDesc>& Rig() {
    static const std::vector<BoneDesc> bones = {
        {-1, {0, 0.95f, 0}, {0.32f, 0.18f, 0.2f}, {0, 1, 0}},     // 0 pelvis
        {0, {0, 0.2f, 0}, {0.3f, 0.22f, 0.18f}, {0, 1, 0}},       // 1 spine
        {1, {0, 0.25f, 0}, {0.36f, 0.26f, 0.2f}, {0, 1, 0}},      // 2 chest
        {2, {0, 0.2f, 0}, {0.08f, 0.1f, 0.08f}, {0, 1, 0}},       // 3 neck
        {3, {0, 0.15f, 0}, {0.2f, 0.22f, 0.2f}, {0, 1, 0}},       // 4 head
        {2, {-0.28f, 0.05f, 0}, {0.22f, 0.09f, 0.09f}, {-1, 0, 0}},  // 5 left upper arm
        {5, {-0.26f, 0, 0}, {0.24f, 0.08f, 0.08f}, {-1, 0, 0}},      // 6 left forearm
        {2, {0.28f, 0.05f, 0}, {0.22f, 0.09f, 0.09f}, {1, 0, 0}},    // 7 right upper arm
        {7, {0.26f, 0, 0}, {0.24f, 0.08f, 0.08f}, {1, 0, 0}},        // 8 right forearm
        {0, {-0.1f, -0.28f, 0}, {0.12f, 0.36f, 0.12f}, {0, -1, 0}},  // 9 left thigh
        {9, {0, -0.4f, 0}, {0.1f, 0.38f, 0.1f}, {0, -1, 0}},         // 10 left shin
        {0, {0.1f, -0.28f, 0}, {0.12f, 0.36f, 0.12f}, {0, -1, 0}},   // 11 right thigh
        {11, {0, -0.4f, 0}, {0.1f, 0.38f, 0.1f}, {0, -1, 0}},        // 12 right shin
    };
    return bones;
}

// Box volume times a density of 500, so the pelvis weighs 0.32 * 0.18 * 0.2 * 500 = 5.76. Both
// scenes take their masses from here, which keeps the two loads comparable.
float MassOf(const BoneDesc& b) { return b.size.x * b.size.y * b.size.z * 500; }

// The joint sits at the end of the bone facing its parent.
Vector3 JointAnchor(const BoneDesc& b) { return -b.axis * (glm::dot(glm::abs(b.axis), b.size) * 0.5f); }

// ---- ours ----------------------------------------------------------------------------------

struct OursScene {
    Runtime runtime;

    OursScene() {
        Scene& scene = runtime.activeScene();
        GameObject& ground = scene.CreateGameObject("Ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().SetSize({60, 1, 60});
        // The first five ragdolls stand in the row at z 0 and the next five lie in the row at z 4,
        // two units apart. For example r = 7 is limp and starts at x 4, z 4.
        for (int r = 0; r < 2 * kRagdollsPerKind; ++r) {
            bool standing = r < kRagdollsPerKind;
            GameObject& root = scene.CreateGameObject("Ragdoll");
            root.transform().SetPosition({(r % kRagdollsPerKind) * 2.0f, 0, standing ? 0.0f : 4.0f});
            std::vector<GameObject*> made;
            for (const BoneDesc& b : Rig()) {
                Transform& parent = b.parent < 0 ? root.transform() : made[b.parent]->transform();
                GameObject& bone = scene.CreateGameObject("bone", &parent);
                bone.transform().SetLocalPosition(b.local);
                bone.AddComponent<BoxCollider>().SetSize(b.size);
                auto& rb = bone.AddComponent<Rigidbody>();
                rb.SetMass(MassOf(b));
                rb.SetSleepThreshold(0);  // measure moving bodies, not sleeping ones
                // The pelvis has no parent body and so gets no joint, which leaves 12 joints for
                // 13 bones. The parent's Rigidbody is already there because parents are made
                // first.
                if (b.parent >= 0) {
                    auto& j = bone.AddComponent<CharacterJoint>();
                    j.connectedBody = made[b.parent]->GetComponent<Rigidbody>();
                    j.axis = b.axis;
                    j.anchor = JointAnchor(b);
                }
                made.push_back(&bone);
            }
            auto& controller = root.AddComponent<RagdollController>();
            controller.limpSleepThreshold = 0;
            controller.restTime = 0;  // the limp ones keep moving too
            if (!standing) controller.SetDead();
        }
        // Let the limp ones fall and settle.
        for (int i = 0; i < 100; ++i) runtime.Tick(kStep);
    }
};

// Building the scene and its 100 settling ticks happen before the timed loop, so they don't count
// towards the step cost.
void BM_Physics_RagdollStep_Ours(benchmark::State& state) {
    OursScene s;
    for (auto _ : state) s.runtime.Tick(kStep);  // exactly one fixed step per tick
    state.counters["bodies"] = static_cast<double>(s.runtime.system<PhysicsWorld>().bodyCount());
}
BENCHMARK(BM_Physics_RagdollStep_Ours)->Unit(benchmark::kMicrosecond);

// ---- bare Bullet -----------------------------------------------------------------------------

struct BareScene {
    // The body keeps a raw pointer to its shape, so the shape is declared first and destroyed
    // last. Moving a Bone only moves the owning pointers; the shape and body stay at the same
    // address, and the pointers held by the world and the joints remain valid.
    struct Bone {
        std::unique_ptr<btBoxShape> shape;
        std::unique_ptr<btRigidBody> body;
        btTransform rest;  // pose to drive to
    };
    // The world holds pointers to the four objects declared before it. Members are destroyed in
    // reverse order, so this order keeps them alive until the world is gone.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::unique_ptr<btBoxShape> groundShape;
    std::unique_ptr<btCollisionObject> ground;
    std::vector<Bone> bones;
    // Runs parallel to bones: driven[i] tells whether Drive steers bones[i].
    std::vector<bool> driven;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;

    static btVector3 Bt(const Vector3& v) { return {v.x, v.y, v.z}; }

    BareScene() {
        world.setGravity(btVector3(0, -9.81f, 0));
        // Bullet then refreshes the bounding boxes of active objects only, so the static ground
        // costs nothing here.
        world.setForceUpdateAllAabbs(false);
        // Bullet takes half extents, so this is the same 60 by 1 by 60 slab as in the engine
        // scene. Centred at y -0.5, its top lies at y 0.
        groundShape = std::make_unique<btBoxShape>(btVector3(30, 0.5f, 30));
        ground = std::make_unique<btCollisionObject>();
        ground->setCollisionShape(groundShape.get());
        ground->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        world.addCollisionObject(ground.get());
        // Bullet multiplies the spin by (1 - damping)^dt in a step. This value makes that factor 1
        // / (1 + 0.02 * 0.05), about 0.999, which is implicit damping with a coefficient of 0.05.
        // The damping passed to Bullet comes to about 0.049.
        const float angularDamping = 1.0f - std::pow(1.0f + kStep * 0.05f, -1.0f / kStep);
        for (int r = 0; r < 2 * kRagdollsPerKind; ++r) {
            bool standing = r < kRagdollsPerKind;
            btVector3 origin((r % kRagdollsPerKind) * 2.0f, 0, standing ? 0.0f : 4.0f);
            // Bones of all ragdolls share one list, so a parent index from the rig must be offset
            // by the ragdoll's first bone. In the third ragdoll first is 26, and parent 2 means
            // entry 28.
            size_t first = bones.size();
            for (const BoneDesc& b : Rig()) {
                // No bone is rotated at rest, so world positions are plain sums along the chain:
                // the chest ends up at 0.95 + 0.2 + 0.25 = 1.4 above the ground.
                btVector3 pos = b.parent < 0 ? origin + Bt(b.local)
                                             : bones[first + b.parent].rest.getOrigin() + Bt(b.local);
                Bone bone;
                btVector3 half = Bt(b.size * 0.5f);
                bone.shape = std::make_unique<btBoxShape>(half);
                // The margin shrinks with the thinnest side. The neck's smallest half extent is
                // 0.04, giving a margin of 0.008; with the sizes in this rig the 0.04 cap is not
                // reached.
                bone.shape->setMargin(std::min(0.04f, 0.2f * half.minAxis() * 1.0f));
                btVector3 inertia;
                bone.shape->calculateLocalInertia(MassOf(b), inertia);
                bone.rest = btTransform(btQuaternion::getIdentity(), pos);
                // There is no motion state, so the start pose has to be passed through
                // m_startWorldTransform.
                btRigidBody::btRigidBodyConstructionInfo info(MassOf(b), nullptr, bone.shape.get(), inertia);
                info.m_startWorldTransform = bone.rest;
                bone.body = std::make_unique<btRigidBody>(info);
                bone.body->setDamping(0, angularDamping);
                // No speed is below a threshold of zero, so Bullet doesn't put these bodies to
                // sleep and the limp ones keep costing time.
                bone.body->setSleepingThresholds(0, 0);
                world.addRigidBody(bone.body.get());
                if (b.parent >= 0) {
                    btRigidBody& parent = *bones[first + b.parent].body;
                    Vector3 x = glm::normalize(b.axis);
                    // Takes world up and removes the part along the bone axis. An arm along x
                    // keeps (0, 1, 0), but for an upright bone nothing is left to normalise, so a
                    // cross product with the world x axis supplies y instead: (0, 0, 1) for the
                    // spine.
                    Vector3 y = Vector3(0, 1, 0) - x * glm::dot(x, Vector3(0, 1, 0));
                    if (glm::length(y) < 1e-4f) y = std::abs(x.y) < 0.9f ? glm::cross(Vector3(0, 1, 0), x) : glm::cross(Vector3(1, 0, 0), x);
                    y = glm::normalize(y);
                    Vector3 z = glm::cross(x, y);
                    // The constructor reads row by row, so x, y and z become the columns. The bone
                    // axis must be the first one because a cone twist joint twists about its local
                    // x.
                    btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
                    btTransform frameA(basis, Bt(JointAnchor(b)));
                    frameA = frameA * btTransform(btQuaternion(btVector3(1, 0, 0), 25 * Mathf::Deg2Rad));
                    // Expresses the bone's joint frame in the parent's space. Both bodies are
                    // still at rest, so the two frames coincide and the joint starts with no swing
                    // or twist.
                    btTransform frameB = parent.getWorldTransform().inverse() * bone.body->getWorldTransform() * frameA;
                    auto joint = std::make_unique<btConeTwistConstraint>(*bone.body, parent, frameA, frameB);
                    joint->setLimit(40 * Mathf::Deg2Rad, 40 * Mathf::Deg2Rad, 45 * Mathf::Deg2Rad);
                    // The flag turns off collision between the two linked bodies. Neighbouring
                    // boxes can overlap at rest, as the upper arm starts at x 0.17 inside a chest
                    // that ends at 0.18, and contacts would fight the joint.
                    world.addConstraint(joint.get(), true);
                    joints.push_back(std::move(joint));
                }
                bones.push_back(std::move(bone));
                driven.push_back(standing);
            }
        }
        for (int i = 0; i < 100; ++i) Step();
    }

    // The bodies and joints are destroyed before the world, which would otherwise be left with
    // dangling pointers. Joints go first because they refer to the bodies.
    ~BareScene() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bones) world.removeRigidBody(b.body.get());
        world.removeCollisionObject(ground.get());
    }

    // The same drive the ragdoll controller applies at full pin weight.
    void Drive() {
        // The step adds gravity to the velocity set here. Taking off (0, -0.196, 0) beforehand
        // cancels it, so a standing bone doesn't sag.
        const btVector3 gravityStep = world.getGravity() * kStep;
        for (size_t i = 0; i < bones.size(); ++i) {
            if (!driven[i]) continue;
            btRigidBody& b = *bones[i].body;
            // The speed that closes the gap in one step: 0.1 units need 5 per second. The cap of
            // 20 means that a bone moves at most 0.4 units towards its target in a step.
            btVector3 toTarget = (bones[i].rest.getOrigin() - b.getWorldTransform().getOrigin()) / kStep;
            if (toTarget.length() > 20) toTarget *= 20 / toTarget.length();
            b.setLinearVelocity(toTarget - gravityStep);
            btQuaternion dq = bones[i].rest.getRotation() * b.getWorldTransform().getRotation().inverse();
            // A quaternion and its negative are the same rotation. Making w positive picks the
            // shorter way round, at most half a turn.
            if (dq.w() < 0) dq = -dq;
            btVector3 axis(dq.x(), dq.y(), dq.z());
            float s = axis.length();
            btVector3 spin(0, 0, 0);
            // The vector part has length sin(angle / 2), so atan2 with w gives half the angle.
            // Close to zero there is no usable axis to divide out, and the spin stays zero.
            if (s > 1e-6f) {
                spin = axis / s * (2 * std::atan2(s, dq.w()) / kStep);
                if (spin.length() > 40) spin *= 40 / spin.length();
            }
            b.setAngularVelocity(spin);
            b.activate(true);
        }
    }

    void Step() {
        Drive();
        // With zero substeps Bullet advances once by exactly the time given, instead of collecting
        // time for its own fixed steps.
        world.stepSimulation(kStep, 0);
    }
};

void BM_Physics_RagdollStep_Bare(benchmark::State& state) {
    BareScene s;
    for (auto _ : state) s.Step();
    // Counts bones only, 10 * 13 = 130; the ground is not in the list.
    state.counters["bodies"] = static_cast<double>(s.bones.size());
}
BENCHMARK(BM_Physics_RagdollStep_Bare)->Unit(benchmark::kMicrosecond);

}  // namespace
