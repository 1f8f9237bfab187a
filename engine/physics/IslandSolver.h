#pragma once
// IslandSolver: solves the world's awake islands side by side on a few worker threads.
//
// Bodies of different islands share no contact and no joint, so each island's solve reads and
// writes only its own bodies, manifolds and joints, and its result does not depend on which
// thread took it or what else was solved with it: a run stays the same run. Kinematic bodies
// are the exception (one can touch several islands and keeps its solver index on itself), so
// islands that share one are solved as one task, as Bullet would batch them. So are islands
// tied by a joint Bullet does not enforce (a spring's): it keeps them apart, yet solving the
// joint still reads the bodies at both ends.
//
// Without threads (the browser build) or with a single task it solves on the calling thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

namespace engine {

class SimdConstraintSolver;

class IslandSolver {
public:
    // workers: extra threads beside the caller's (0: all on the caller).
    explicit IslandSolver(int workers);
    ~IslandSolver();
    IslandSolver(const IslandSolver&) = delete;
    IslandSolver& operator=(const IslandSolver&) = delete;

    // Does what btDiscreteDynamicsWorld::solveConstraints does, islands in parallel.
    void Solve(btDiscreteDynamicsWorld& world, btSimulationIslandManager& islands,
               btAlignedObjectArray<btTypedConstraint*>& sorted, btContactSolverInfo& info);

    int workers() const { return static_cast<int>(threads_.size()); }
    // Tasks the last Solve ran: groups of islands that touch nothing of each other.
    int lastTaskCount() const { return static_cast<int>(order_.size()); }
    // Threads to use on this machine: a few, never more than its cores allow.
    static int DefaultWorkers();

private:
    struct Task {
        std::vector<btCollisionObject*> bodies;
        std::vector<btPersistentManifold*> manifolds;
        std::vector<btTypedConstraint*> constraints;
        size_t weight() const { return bodies.size() + manifolds.size() + constraints.size(); }
    };
    struct Collector;

    void Run(int solver);
    void WorkerLoop(int solver);

    std::vector<std::unique_ptr<SimdConstraintSolver>> solvers_;  // [0] is the caller's
    std::vector<Task> tasks_;
    std::vector<int> order_;  // tasks, largest first
    size_t used_ = 0;
    btContactSolverInfo* info_ = nullptr;
    btDispatcher* dispatcher_ = nullptr;
    btIDebugDraw* debugDrawer_ = nullptr;

    std::atomic<uint32_t> wake_{0};
    std::atomic<uint64_t> next_{0};  // generation, task count and next task, packed
    std::atomic<size_t> done_{0};
    std::atomic<bool> stop_{false};
    std::atomic<int> started_{0};  // workers that have their profiler number
    std::vector<std::thread> threads_;
};

}  // namespace engine
