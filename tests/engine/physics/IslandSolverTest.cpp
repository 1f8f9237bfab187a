#include "PhysicsTestScene.h"

#include <cstring>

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

}  // namespace
