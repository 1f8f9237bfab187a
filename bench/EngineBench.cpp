/*
 * Measures two engine costs on plain object trees: cloning a tree of 1000 objects, and running one
 * frame over 10000 objects, either all active or mostly switched off. BuildTree makes the trees
 * for all three benchmarks and puts a Spinner on every object, whose update is a single addition,
 * so the figures mostly show the engine's own overhead. Trees are built before the timed loop
 * starts.
 */
#include <benchmark/benchmark.h>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace {

class Spinner : public engine::Component {
    COMPONENT(Spinner)
public:
    float angle = 0;
    engine::Ref<engine::Transform> target;
    void Update() override { angle += time().deltaTime(); }
    void Fields(engine::FieldVisitor& v) override {
        Component::Fields(v);
        VISIT(v, angle);
        VISIT(v, target);
    }
};

// A tree of `count` objects, ten children per node, each with one component.
engine::GameObject& BuildTree(engine::Scene& scene, int count) {
    std::vector<engine::GameObject*> nodes;
    engine::GameObject& root = scene.CreateGameObject("root");
    root.AddComponent<Spinner>();
    nodes.push_back(&root);
    for (int i = 1; i < count; ++i) {
        // Integer division fills the tree level by level: nodes 1 to 10 get parent 0, nodes 11 to
        // 20 get parent 1. The parent index is always below i, so that node already exists.
        engine::GameObject& parent = *nodes[static_cast<size_t>((i - 1) / 10)];
        engine::GameObject& go = scene.CreateGameObject("node", &parent.transform());
        go.AddComponent<Spinner>().target = engine::Ref<engine::Transform>(&parent.transform());
        nodes.push_back(&go);
    }
    return root;
}

void BM_Engine_Instantiate1000(benchmark::State& state) {
    engine::Runtime runtime;
    engine::GameObject& original = BuildTree(runtime.activeScene(), 1000);
    for (auto _ : state) {
        engine::GameObject& copy = runtime.activeScene().Instantiate(original);
        benchmark::DoNotOptimize(&copy);
        // Removing the copy is not timed. The flush in each round keeps destroyed copies from
        // piling up and slowing later rounds.
        state.PauseTiming();
        runtime.activeScene().Destroy(copy);
        runtime.activeScene().FlushDestroyed();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Engine_Instantiate1000)->Unit(benchmark::kMillisecond);

void BM_Engine_Frame10000Components(benchmark::State& state) {
    engine::Runtime runtime;
    BuildTree(runtime.activeScene(), 10000);
    for (auto _ : state) runtime.Tick();
}
BENCHMARK(BM_Engine_Frame10000Components)->Unit(benchmark::kMicrosecond);

// Like a level: most objects sit switched off (pooled enemies, closed screens).
void BM_Engine_Frame10000ComponentsMostlyInactive(benchmark::State& state) {
    engine::Runtime runtime;
    engine::GameObject& root = BuildTree(runtime.activeScene(), 10000);
    // Starts at 1, so the root and its first child's branch stay active. With children in creation
    // order that branch holds 1 + 10 + 100 + 1000 = 1111 objects, leaving 1112 of 10000 running.
    for (int i = 1; i < root.transform().childCount(); ++i) root.transform().GetChild(i)->gameObject().SetActive(false);
    for (auto _ : state) runtime.Tick();
}
BENCHMARK(BM_Engine_Frame10000ComponentsMostlyInactive)->Unit(benchmark::kMicrosecond);

}  // namespace
