// Animation phase cost: a wave of humanoid enemies walking, and a path follower.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/SplineFollower.h"
#include "engine/anim/SplinePath.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

// Builds 20 bones under root: six from pelvis to head and seven for each side. Every offset is
// local to its parent, so with no rotation the head sits 1 + 0.1 + 3 * 0.15 + 0.1 = 1.65 above
// root and each foot 1 - 0.05 - 2 * 0.45 = 0.05.
void BuildHumanoid(Scene& scene, GameObject& root) {
    auto add = [&](const char* name, GameObject& parent, Vector3 at) -> GameObject& {
        GameObject& b = scene.CreateGameObject(name, &parent.transform());
        b.transform().SetLocalPosition(at);
        return b;
    };
    GameObject& pelvis = add("pelvis", root, {0, 1, 0});
    GameObject& s1 = add("spine_01", pelvis, {0, 0.1f, 0});
    GameObject& s2 = add("spine_02", s1, {0, 0.15f, 0});
    GameObject& s3 = add("spine_03", s2, {0, 0.15f, 0});
    // The inner call runs first and returns the neck, which becomes the head's parent; the hands
    // and feet below are nested the same way.
    add("head", add("neck_01", s3, {0, 0.15f, 0}), {0, 0.1f, 0});
    for (int side = 0; side < 2; ++side) {
        std::string s = side ? "_r" : "_l";
        // Mirrors the side offsets: the left hand ends at x = -0.2, the right at 0.2.
        float x = side ? 1.0f : -1.0f;
        GameObject& clav = add(("clavicle" + s).c_str(), s3, {0.1f * x, 0.1f, 0});
        GameObject& upper = add(("upperarm" + s).c_str(), clav, {0.1f * x, 0, 0});
        add(("hand" + s).c_str(), add(("lowerarm" + s).c_str(), upper, {0, -0.3f, 0}), {0, -0.25f, 0});
        GameObject& thigh = add(("thigh" + s).c_str(), pelvis, {0.1f * x, -0.05f, 0});
        add(("foot" + s).c_str(), add(("calf" + s).c_str(), thigh, {0, -0.45f, 0}), {0, -0.45f, 0});
    }
}

}  // namespace

static void BM_Engine_AnimateFiveWalkingEnemies(benchmark::State& state) {
    RuntimeOptions options;
    options.dataDirectory = std::filesystem::temp_directory_path() / "voodoria-anim-bench";
    Runtime runtime(options);
    Scene& scene = runtime.activeScene();
    for (int i = 0; i < 5; ++i) {
        GameObject& enemy = scene.CreateGameObject("Enemy" + std::to_string(i));
        BuildHumanoid(scene, enemy);
        Animator& a = enemy.AddComponent<Animator>();
        a.controller = "EnemyHumanoid";
        // Enemies 0, 2 and 4 get 11, enemies 1 and 3 get 1, so the wave does not share one value.
        a.SetInteger("AnimNumber", i % 2 ? 1 : 11);
    }
    AnimationSystem& system = runtime.system<AnimationSystem>();
    // One whole frame runs untimed, which keeps first-tick work out of the figure; the loop then
    // times the animation system alone.
    runtime.Tick();
    for (auto _ : state) system.Animate(Runtime::kHeadlessFrameTime);
}
BENCHMARK(BM_Engine_AnimateFiveWalkingEnemies);

static void BM_Engine_SplineFollowerStep(benchmark::State& state) {
    RuntimeOptions options;
    options.dataDirectory = std::filesystem::temp_directory_path() / "voodoria-anim-bench";
    Runtime runtime(options);
    Scene& scene = runtime.activeScene();
    GameObject& pathObject = scene.CreateGameObject("Path");
    SplinePath& path = pathObject.AddComponent<SplinePath>();
    // A zigzag of 12 points: x cycles through 0, 1, 2 while z climbs from 0 to 110.
    for (int i = 0; i < 12; ++i) path.points.push_back({float(i % 3), 0, float(i) * 10});
    SplineFollower& f = scene.CreateGameObject("Rider").AddComponent<SplineFollower>();
    f.path = &path;
    f.followSpeed = 23;
    for (auto _ : state) {
        // Sends the rider back to the start once it arrives, so later iterations still measure
        // movement along the path and not calls made at its end.
        if (f.percent() >= 1) f.SetPercent(0);
        f.Move(Runtime::kHeadlessFrameTime);
    }
}
BENCHMARK(BM_Engine_SplineFollowerStep);
