// A wave of five walking ragdoll enemies: the game's and the physics' work per frame.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/RagdollController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemyRealBoneRefs.h"
#include "game/enemies/EnemyWaveController.h"
#include "game/enemies/HealthBarHandler.h"

using namespace engine;

namespace {

constexpr int kEnemies = 5;
constexpr int kFrames = 1200;  // 10 simulated seconds at 120 frames per second

// A parent must stand earlier in the list than its children, because BuildEnemy looks it up among
// the bones it has already made.
struct Bone {
    const char* name;
    int parent;  // index into the list, -1 for the root
    Vector3 local;
};

// An animated humanoid skeleton (the names the enemy clips drive) and the physical bones that
// follow it: 11 bodies joined by character joints.
const std::vector<Bone> kSkeleton = {
    {"pelvis", -1, {0, 1, 0}},          {"spine_02", 0, {0, 0.25f, 0}},     {"head", 1, {0, 0.4f, 0}},
    {"upperarm_l", 1, {-0.2f, 0.25f, 0}}, {"lowerarm_l", 3, {0, -0.3f, 0}}, {"upperarm_r", 1, {0.2f, 0.25f, 0}},
    {"lowerarm_r", 5, {0, -0.3f, 0}},   {"thigh_l", 0, {-0.1f, -0.05f, 0}}, {"calf_l", 7, {0, -0.45f, 0}},
    {"thigh_r", 0, {0.1f, -0.05f, 0}},  {"calf_r", 9, {0, -0.45f, 0}},
};

// Builds two matching sets of bones from kSkeleton: an animated one nested under Body and a
// physical one lying flat under Ragdoll. Index i means the same bone in kSkeleton, animated,
// bodies and the ragdoll's lists, so the loops must all run in list order. The scene owns the
// objects; the returned reference lasts no longer than it does.
EnemyController& BuildEnemy(Scene& scene, Transform& point, Vector3 at) {
    GameObject& root = scene.CreateGameObject("Enemy", &point);
    root.transform().SetPosition(at);
    auto& enemy = root.AddComponent<EnemyController>();
    enemy.healthHandler = &root.AddComponent<HealthBarHandler>();
    enemy.startMoveDelay = 0;

    GameObject& body = scene.CreateGameObject("Body", &root.transform());
    // Kinematic, so forces and gravity do not move this body. Its transform becomes enemyRbTrans,
    // which the benchmark reads to see how far the enemy walked.
    body.AddComponent<Rigidbody>().SetIsKinematic(true);
    auto& animator = body.AddComponent<Animator>();
    animator.controller = "EnemyHumanoid";
    std::vector<Transform*> animated;
    for (const Bone& b : kSkeleton) {
        // The pelvis hangs from Body, and the rest from a bone pushed earlier: lowerarm_l has
        // parent 3, so it goes under upperarm_l. Offsets add up along the chain, which puts the
        // head at 1 + 0.25 + 0.4 = 1.65 above Body.
        Transform* parent = b.parent < 0 ? &body.transform() : animated[b.parent];
        GameObject& bone = scene.CreateGameObject(b.name, parent);
        bone.transform().SetLocalPosition(b.local);
        animated.push_back(&bone.transform());
    }

    GameObject& rig = scene.CreateGameObject("Ragdoll", &root.transform());
    auto& real = rig.AddComponent<EnemyRealBoneRefs>();
    std::vector<Rigidbody*> bodies;
    for (size_t i = 0; i < kSkeleton.size(); ++i) {
        GameObject& bone = scene.CreateGameObject(std::string(kSkeleton[i].name) + "_rb", &rig.transform());
        // The physical bones are siblings, so the local offsets in kSkeleton do not apply to them.
        // Each takes the world position of its animated twin instead, before any joint is
        // attached.
        bone.transform().SetPosition(animated[i]->position());
        bone.AddComponent<BoxCollider>().SetSize({0.15f, 0.25f, 0.15f});
        Rigidbody& rb = bone.AddComponent<Rigidbody>();
        // The pelvis has no parent and gets no joint, so 11 bodies are held together by 10 joints.
        if (kSkeleton[i].parent >= 0) bone.AddComponent<CharacterJoint>().connectedBody = bodies[kSkeleton[i].parent];
        bodies.push_back(&rb);
        real.realBodyPuppetChildTrans.emplace_back(&bone.transform());
    }
    auto& ragdoll = rig.AddComponent<RagdollController>();
    for (Transform* t : animated) ragdoll.targets.emplace_back(t);

    enemy.enemyRbTrans = &body.transform();
    enemy.enemyAnimator = &animator;
    enemy.ragdollController = &ragdoll;
    // Indexes into kSkeleton, in an order of their own: head, spine_02, left and right upper arm,
    // left and right thigh. Reordering the skeleton means changing these numbers too.
    for (int part : {2, 1, 3, 5, 7, 9}) enemy.puppetBones.emplace_back(bodies[part]);
    return enemy;
}

}  // namespace

static void BM_Game_EnemyWave(benchmark::State& state) {
    RuntimeOptions options;
    options.dataDirectory = std::filesystem::temp_directory_path() / "voodoria-enemy-bench";
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto runtime = std::make_unique<Runtime>(options);
        Scene& scene = runtime->activeScene();
        GameObject& cam = scene.CreateGameObject("Main Camera");
        cam.SetTag("MainCamera");
        cam.AddComponent<Camera>();
        GameObject& ground = scene.CreateGameObject("Ground");
        // The box is 1 thick and centred at -0.5, so its top lies at height 0 where the enemies
        // stand. Along z it reaches from -10 to 50, which covers the start at 30 and the whole
        // walk.
        ground.transform().SetPosition({0, -0.5f, 20});
        ground.AddComponent<BoxCollider>().SetSize({40, 1, 60});
        GameObject& waves = scene.CreateGameObject("Waves");
        auto& wave = waves.AddComponent<EnemyWaveController>();
        Transform& point = scene.CreateGameObject("Point", &waves.transform()).transform();
        EnemyController* first = nullptr;
        for (int i = 0; i < kEnemies; ++i) {
            // A row along x at -4, -2, 0, 2 and 4, all starting from z = 30.
            EnemyController& e = BuildEnemy(scene, point, {-4.0f + 2.0f * i, 0, 30});
            if (!first) first = &e;
        }
        // One frame runs before the wave is told to move, so first-frame work stays out of the
        // timed loop.
        runtime->Tick();
        wave.StartEnemyMovement();
        state.ResumeTiming();

        for (int f = 0; f < kFrames; ++f) runtime->Tick();
        frames += kFrames;

        // Starting at z = 30, ten seconds of walking should end near 20, so the limit of 21 leaves
        // one unit of slack. The position has to be read before the reset, which destroys the
        // enemy that first points to.
        state.PauseTiming();
        // 10 s at 1 unit per second: a wave that did not walk measures nothing useful.
        if (first->enemyRbTrans->position().z > 21) state.SkipWithError("the wave did not walk");
        runtime.reset();
        state.ResumeTiming();
    }
    // Seconds per frame (shown as a time per frame by the inverted rate).
    state.counters["frame"] = benchmark::Counter(static_cast<double>(frames),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// The count is fixed because each iteration is already a full 1200-frame run; three give 3600
// frames for the per-frame counter.
BENCHMARK(BM_Game_EnemyWave)->Unit(benchmark::kMillisecond)->Iterations(3);
