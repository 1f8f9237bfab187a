#pragma once
// SimdConstraintSolver: Bullet's sequential impulse solver with its two row updates done four
// lanes at a time. Bullet only builds its own SSE rows on Windows and macOS; on Linux the solver
// runs the scalar ones, which were a tenth of a headless run. Where SSE2 is missing (the
// browser build) it is the plain solver.

#include <btBulletDynamicsCommon.h>

namespace engine {

class SimdConstraintSolver final : public btSequentialImpulseConstraintSolver {
public:
    // One row update, as the solver calls it; exposed for the tests.
    static btScalar SolveRow(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c);
    static btScalar SolveRowLowerLimit(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c);
    static bool available();

protected:
    btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                          int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                          const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;
    // One pass over the rows with ours called directly: through Bullet's row pointers the call
    // and the loop around it cost half as much again as the rows themselves.
    btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                  btPersistentManifold** manifolds, int numManifolds, btTypedConstraint** constraints,
                                  int numConstraints, const btContactSolverInfo& info,
                                  btIDebugDraw* debugDrawer) override;
};

}  // namespace engine
