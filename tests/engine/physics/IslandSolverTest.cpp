#include "PhysicsTestScene.h"

#include <cstring>
#include <memory>

#include "engine/physics/IslandSolver.h"

namespace {

using namespace physics_test;

// Every bone's pose after each step, as raw bits: threads must change nothing at all.
using Trace = std::vector<float>;

// Four limp ragdolls: two fall onto each other (one island), two stand apart; a kinematic
// paddle sweeps through the two lone ones, so it touches two islands in the same steps.
Trace RunPile(int threads) {
    engine::RuntimeOptions options;
    options.physicsThreads = threads;
    engine::Runtime runtime(options);
    engine::Scene& scene = runtime.activeScene();

    GameObject& ground = scene.CreateGameObject("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<engine::BoxCollider>().SetSize({40, 1, 40});

    std::vector<engine::Rigidbody*> bones;
    const Vector3 spots[] = {{0, 0, 0}, {0.2f, 1.2f, 0.1f}, {-2.0f, 0, 2.0f}, {2.0f, 0, 2.0f}};
    for (const Vector3& at : spots) {
        Ragdoll r = Ragdoll::Build(scene, at, false);
        bones.insert(bones.end(), r.bones.begin(), r.bones.end());
    }
    GameObject& paddle = scene.CreateGameObject("Paddle");
    paddle.transform().SetPosition({0, 0.6f, 2.0f});
    paddle.AddComponent<engine::BoxCollider>().SetSize({5.0f, 0.4f, 0.4f});
    paddle.AddComponent<engine::Rigidbody>().SetIsKinematic(true);

    Trace trace;
    for (int frame = 0; frame < 360; ++frame) {
        paddle.transform().SetPosition({0, 0.6f, 2.0f - frame * 0.004f});
        runtime.Tick();
        for (engine::Rigidbody* b : bones) {
            const Vector3 p = b->transform().position();
            const Quaternion q = b->transform().rotation();
            trace.insert(trace.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
    }
    return trace;
}

bool SameBits(const Trace& a, const Trace& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST(IslandSolverTest, ThreadsSolveIslandsExactlyAsOneThreadDoes) {
    const Trace alone = RunPile(0);
    // The scene must move, or the comparison proves nothing.
    ASSERT_FALSE(SameBits(alone, Trace(alone.size(), alone[0])));
    for (int threads : {1, 3}) EXPECT_TRUE(SameBits(alone, RunPile(threads))) << threads << " threads";
}

// A bare Bullet world whose islands go through an IslandSolver.
struct IslandWorld {
    struct World final : btDiscreteDynamicsWorld {
        using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
        engine::IslandSolver islands{2};
        void solveConstraints(btContactSolverInfo& info) override {
            islands.Solve(*this, *getSimulationIslandManager(), m_sortedConstraints, info);
        }
    };

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    World world{&dispatcher, &broadphase, &solver, &config};
    btSphereShape shape{0.5f};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;

    ~IslandWorld() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
    btRigidBody& Ball(float x) {
        btVector3 inertia;
        shape.calculateLocalInertia(1, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &shape, inertia);
        info.m_startWorldTransform.setOrigin(btVector3(x, 0, 0));
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
        return *bodies.back();
    }
    // A joint the solver does not enforce, as a spring's: it leaves the two islands apart.
    void Spring(btRigidBody& a, btRigidBody& b) {
        auto j = std::make_unique<btPoint2PointConstraint>(a, b, btVector3(0, 0, 0), btVector3(0, 0, 0));
        j->setEnabled(false);
        world.addConstraint(j.get(), true);
        joints.push_back(std::move(j));
    }
};

// The solve of a joint reads the bodies at both ends even when it does nothing, so the two
// islands must not be solved side by side while one of them writes its body back.
TEST(IslandSolverTest, IslandsJoinedOnlyByAnIdleJointAreSolvedAsOneTask) {
    struct Case {
        const char* name;
        int spring;  // -1: none; else the ball (of the first two) the joint is put on
        int tasks;
    };
    for (const Case& c : {Case{"apart", -1, 3}, Case{"joint on the first", 0, 2}, Case{"joint on the second", 1, 2}}) {
        IslandWorld w;
        btRigidBody* balls[] = {&w.Ball(0), &w.Ball(5), &w.Ball(10)};
        if (c.spring >= 0) w.Spring(*balls[c.spring], *balls[1 - c.spring]);
        w.world.stepSimulation(1.0f / 60, 0);
        EXPECT_EQ(w.world.islands.lastTaskCount(), c.tasks) << c.name;
    }
}

}  // namespace
