#include "engine/physics/IslandSolver.h"

#include <algorithm>
#include <chrono>

#include <LinearMath/btQuickprof.h>

#include "engine/physics/SimdConstraintSolver.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// The island a joint is solved with, as Bullet decides it.
int IslandOf(const btTypedConstraint* c) {
    const btCollisionObject& a = c->getRigidBodyA();
    const btCollisionObject& b = c->getRigidBodyB();
    return a.getIslandTag() >= 0 ? a.getIslandTag() : b.getIslandTag();
}

// The same order as Bullet's, so each island gets its joints in the same order as before.
struct ByIsland {
    bool operator()(const btTypedConstraint* l, const btTypedConstraint* r) const { return IslandOf(l) < IslandOf(r); }
};

// The claim counter holds the generation, the task count and the next task, so a thread that
// looked at an older step can never take a task of the current one by mistake.
constexpr int kIndexBits = 20;
constexpr uint64_t kIndexMask = (uint64_t{1} << kIndexBits) - 1;
uint64_t Pack(uint64_t generation, uint64_t count) { return (generation << (2 * kIndexBits)) | (count << kIndexBits); }
uint64_t IndexOf(uint64_t v) { return v & kIndexMask; }
uint64_t CountOf(uint64_t v) { return (v >> kIndexBits) & kIndexMask; }
uint64_t GenerationOf(uint64_t v) { return v >> (2 * kIndexBits); }

// How long an idle worker watches for the next step before it sleeps.
constexpr auto kWatchTime = std::chrono::microseconds(300);

inline void Pause() {
#if defined(__SSE2__)
    _mm_pause();
#endif
}

}  // namespace

// Gathers the awake islands into tasks while Bullet walks them.
struct IslandSolver::Collector final : btSimulationIslandManager::IslandCallback {
    Collector(IslandSolver& s, btAlignedObjectArray<btTypedConstraint*>& sorted) : solver(s), constraints(sorted) {}

    void processIsland(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
                       int islandId) override {
        btTypedConstraint** first = nullptr;
        int count = 0;
        if (islandId < 0) {
            first = constraints.size() ? &constraints[0] : nullptr;
            count = constraints.size();
        } else {
            // Islands come in rising order and the joints are sorted by island: go on from the
            // last island's joints instead of searching them all again.
            int i = cursor;
            if (i > 0 && IslandOf(constraints[i - 1]) >= islandId) i = 0;
            while (i < constraints.size() && IslandOf(constraints[i]) < islandId) ++i;
            if (i < constraints.size() && IslandOf(constraints[i]) == islandId) first = &constraints[i];
            while (i < constraints.size() && IslandOf(constraints[i]) == islandId) {
                ++count;
                ++i;
            }
            cursor = i;
        }

        // Islands that share a kinematic body become one task, and so do two islands a joint
        // spans: Bullet keeps such a joint (one it does not enforce, as a spring's) out of its
        // island building, yet its solve still reads the bodies at both ends.
        int target = -1;
        auto into = [&](int task) {
            if (target < 0) {
                target = task;
            } else if (task != target) {
                Merge(task, target);
            }
        };
        auto join = [&](const btCollisionObject* o) {
            const int island = o->getIslandTag();
            if (island >= 0 && island != islandId && islandId >= 0) {
                for (const auto& [id, task] : islandTasks) {
                    if (id == island) return into(task);
                }
                pendingIslands.push_back(island);
                return;
            }
            if (!o->isKinematicObject()) return;
            for (const auto& [body, task] : kinematic) {
                if (body == o) return into(task);
            }
            pendingKinematic.push_back(o);
        };
        pendingKinematic.clear();
        pendingIslands.clear();
        // Joints met in islands before this one that end here.
        for (size_t i = 0; i < islandLinks.size(); ++i)
            if (islandLinks[i].first == islandId) into(islandLinks[i].second);
        for (int i = 0; i < numManifolds; ++i) {
            join(manifolds[i]->getBody0());
            join(manifolds[i]->getBody1());
        }
        for (int i = 0; i < count; ++i) {
            join(&first[i]->getRigidBodyA());
            join(&first[i]->getRigidBodyB());
        }
        if (target < 0) target = NewTask();
        for (const btCollisionObject* o : pendingKinematic) kinematic.emplace_back(o, target);
        for (int island : pendingIslands) islandLinks.emplace_back(island, target);
        if (islandId >= 0) islandTasks.emplace_back(islandId, target);

        Task& t = solver.tasks_[target];
        t.bodies.insert(t.bodies.end(), bodies, bodies + numBodies);
        t.manifolds.insert(t.manifolds.end(), manifolds, manifolds + numManifolds);
        if (count) t.constraints.insert(t.constraints.end(), first, first + count);
    }

    int NewTask() {
        if (solver.used_ == solver.tasks_.size()) solver.tasks_.emplace_back();
        Task& t = solver.tasks_[solver.used_];
        t.bodies.clear();
        t.manifolds.clear();
        t.constraints.clear();
        return static_cast<int>(solver.used_++);
    }

    // Moves task `from` into `into`; `from` stays, empty.
    void Merge(int from, int into) {
        Task& a = solver.tasks_[from];
        Task& b = solver.tasks_[into];
        b.bodies.insert(b.bodies.end(), a.bodies.begin(), a.bodies.end());
        b.manifolds.insert(b.manifolds.end(), a.manifolds.begin(), a.manifolds.end());
        b.constraints.insert(b.constraints.end(), a.constraints.begin(), a.constraints.end());
        a.bodies.clear();
        a.manifolds.clear();
        a.constraints.clear();
        auto retarget = [from, into](auto& list) {
            for (auto& entry : list)
                if (entry.second == from) entry.second = into;
        };
        retarget(kinematic);
        retarget(islandTasks);
        retarget(islandLinks);
    }

    IslandSolver& solver;
    btAlignedObjectArray<btTypedConstraint*>& constraints;
    std::vector<std::pair<const btCollisionObject*, int>> kinematic;
    std::vector<const btCollisionObject*> pendingKinematic;
    std::vector<std::pair<int, int>> islandTasks;  // island, its task
    std::vector<std::pair<int, int>> islandLinks;  // island still to come, the task it joins
    std::vector<int> pendingIslands;
    int cursor = 0;
};

int IslandSolver::DefaultWorkers() {
#if defined(__EMSCRIPTEN__)
    return 0;
#else
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 0, 3);
#endif
}

IslandSolver::IslandSolver(int workers) {
#if defined(__EMSCRIPTEN__)
    workers = 0;  // the browser build has no threads
#endif
    // Bullet's profiler numbers each thread on its first use without a lock: give the caller
    // and then each worker its number one at a time.
    btQuickprofGetCurrentThreadIndex2();
    solvers_.push_back(std::make_unique<SimdConstraintSolver>());
    for (int i = 0; i < workers; ++i) {
        solvers_.push_back(std::make_unique<SimdConstraintSolver>());
        threads_.emplace_back([this, i] {
            btQuickprofGetCurrentThreadIndex2();
            started_.fetch_add(1, std::memory_order_release);
            started_.notify_one();
            WorkerLoop(i + 1);
        });
        // A member, not a local: the worker may still be notifying after the wait has returned.
        for (int n = started_.load(std::memory_order_acquire); n < i + 1; n = started_.load(std::memory_order_acquire))
            started_.wait(n, std::memory_order_acquire);
    }
}

IslandSolver::~IslandSolver() {
    stop_.store(true);
    wake_.fetch_add(1);
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void IslandSolver::WorkerLoop(int solver) {
    uint32_t seen = wake_.load();
    for (;;) {
        // Steps come close together in a fast run: watch a little before sleeping, as a wake-up
        // from sleep costs about as much as the work.
        const auto until = std::chrono::steady_clock::now() + kWatchTime;
        for (int spins = 1; wake_.load(std::memory_order_acquire) == seen; ++spins) {
            Pause();
            if (spins % 64 == 0 && std::chrono::steady_clock::now() > until) break;
        }
        wake_.wait(seen);
        seen = wake_.load();
        if (stop_.load()) return;
        Run(solver);
    }
}

void IslandSolver::Run(int solver) {
    for (;;) {
        uint64_t v = next_.load(std::memory_order_acquire);
        if (IndexOf(v) >= CountOf(v)) return;
        if (!next_.compare_exchange_weak(v, v + 1, std::memory_order_acq_rel)) continue;
        Task& t = tasks_[order_[IndexOf(v)]];
        solvers_[solver]->solveGroup(t.bodies.data(), static_cast<int>(t.bodies.size()), t.manifolds.data(),
                                     static_cast<int>(t.manifolds.size()),
                                     t.constraints.empty() ? nullptr : t.constraints.data(),
                                     static_cast<int>(t.constraints.size()), *info_, debugDrawer_, dispatcher_);
        done_.fetch_add(1, std::memory_order_release);
    }
}

void IslandSolver::Solve(btDiscreteDynamicsWorld& world, btSimulationIslandManager& islands,
                         btAlignedObjectArray<btTypedConstraint*>& sorted, btContactSolverInfo& info) {
    BT_PROFILE("solveConstraints");
    sorted.resize(world.getNumConstraints());
    for (int i = 0; i < world.getNumConstraints(); ++i) sorted[i] = world.getConstraint(i);
    sorted.quickSort(ByIsland());

    used_ = 0;
    Collector collector(*this, sorted);
    islands.buildAndProcessIslands(world.getDispatcher(), &world, &collector);

    order_.clear();
    for (size_t i = 0; i < used_; ++i)
        if (!tasks_[i].bodies.empty()) order_.push_back(static_cast<int>(i));
    // Largest first, so the last task to start is a short one.
    std::stable_sort(order_.begin(), order_.end(),
                     [this](int a, int b) { return tasks_[a].weight() > tasks_[b].weight(); });
    if (order_.empty()) return;

    info_ = &info;
    dispatcher_ = world.getDispatcher();
    debugDrawer_ = world.getDebugDrawer();
    done_.store(0, std::memory_order_relaxed);
    const uint64_t generation = GenerationOf(next_.load()) + 1;
    next_.store(Pack(generation, order_.size()), std::memory_order_release);
    if (order_.size() > 1 && !threads_.empty()) {
        wake_.fetch_add(1, std::memory_order_release);
        wake_.notify_all();
    }
    Run(0);
    for (int spins = 0; done_.load(std::memory_order_acquire) < order_.size(); ++spins) {
        if (spins < 2000) Pause();
        else std::this_thread::yield();
    }
}

}  // namespace engine
