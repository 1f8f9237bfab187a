/*
 * Solves Bullet's constraint rows with SSE2. For each row, Solve measures the velocity change so
 * far, works out an impulse, clamps the running total and has Finish apply the difference to both
 * solver bodies. Setup installs these rows in the base class, and solveSingleIteration calls them
 * directly in a fixed order: joints, contacts, friction, rolling friction. Contacts must come
 * before both kinds of friction, whose limits are taken from the contact impulses. Without SSE2
 * every call goes to Bullet's own solver.
 */
#include "engine/physics/SimdConstraintSolver.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

#if defined(__SSE2__)
namespace {

// btVector3 is 16-byte aligned; only x, y and z take part, w is left as it was.
inline __m128 Load(const btVector3& v) { return _mm_loadu_ps(v.m_floats); }
// All four floats are written, w included, so what is stored must carry the old w; Apply sees to
// that by adding a step whose w is zero.
inline void Store(btVector3& v, __m128 x) { _mm_storeu_ps(v.m_floats, x); }
// The arguments run from the highest lane down, so the leading 0 clears w and the rest keep z, y
// and x.
inline __m128 Xyz() { return _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1)); }

// Adds the lanes in two steps. For (1, 2, 3, w) the mask gives (1, 2, 3, 0), the swapped copy is
// (2, 1, 0, 3) and their sum is (3, 3, 3, 3); lane 2 added to lane 0 makes 6.
inline float SumXyz(__m128 v) {
    v = _mm_and_ps(v, Xyz());
    __m128 shuf = _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 3, 0, 1));
    __m128 sums = _mm_add_ps(v, shuf);
    shuf = _mm_movehl_ps(shuf, sums);
    return _mm_cvtss_f32(_mm_add_ss(sums, shuf));
}

// The change of the row's relative velocity since the start of the step.
inline float DeltaVelocity(const btSolverBody& a, const btSolverBody& b, const btSolverConstraint& c) {
    // The four products are summed lane by lane, so a single horizontal sum is enough at the end.
    // Nothing is subtracted for body b, because its normal carries its own sign.
    __m128 v = _mm_mul_ps(Load(c.m_contactNormal1), Load(a.m_deltaLinearVelocity));
    v = _mm_add_ps(v, _mm_mul_ps(Load(c.m_relpos1CrossNormal), Load(a.m_deltaAngularVelocity)));
    v = _mm_add_ps(v, _mm_mul_ps(Load(c.m_contactNormal2), Load(b.m_deltaLinearVelocity)));
    v = _mm_add_ps(v, _mm_mul_ps(Load(c.m_relpos2CrossNormal), Load(b.m_deltaAngularVelocity)));
    return SumXyz(v);
}

// As Bullet's own rows: the fixed body the solver stands in for static ones takes nothing.
inline void Apply(btSolverBody& body, const btVector3& normal, const btVector3& angular, float impulse) {
    if (!body.m_originalBody) return;
    // Masking the impulse makes w zero in both steps below, which keeps w of the stored velocities
    // unchanged.
    const __m128 i = _mm_and_ps(_mm_set1_ps(impulse), Xyz());
    btVector3& lin = body.m_deltaLinearVelocity;
    btVector3& ang = body.m_deltaAngularVelocity;
    const __m128 linStep =
        _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(Load(normal), Load(body.m_invMass)), i), Load(body.m_linearFactor));
    // No inertia appears here: Bullet has already multiplied the inverse inertia into the angular
    // component, while the linear step still needs the inverse mass.
    const __m128 angStep = _mm_mul_ps(Load(angular), _mm_mul_ps(i, Load(body.m_angularFactor)));
    Store(lin, _mm_add_ps(Load(lin), linStep));
    Store(ang, _mm_add_ps(Load(ang), angStep));
}

// Both bodies take the same impulse, each along its own normal. The result is the impulse turned
// back into a velocity error for the residual: impulse 2 with m_jacDiagABInv 0.5 gives 4.
inline btScalar Finish(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c, float delta) {
    Apply(a, c.m_contactNormal1, c.m_angularComponentA, delta);
    Apply(b, c.m_contactNormal2, c.m_angularComponentB, delta);
    return delta * (1.0f / c.m_jacDiagABInv);
}

// One row: the impulse that cancels the row's velocity error, kept within its limits (contacts
// only push, so they have no upper one).
template <bool kUpperLimit>
inline btScalar Solve(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    // The total over all passes so far. The limits apply to this total and not to one pass's
    // change, so a later pass may take back part of an earlier push.
    const float applied = c.m_appliedImpulse;
    // m_rhs is already an impulse, so only the velocity change has to be scaled by m_jacDiagABInv.
    float delta = c.m_rhs - applied * c.m_cfm - DeltaVelocity(a, b, c) * c.m_jacDiagABInv;
    const float sum = applied + delta;
    if (sum < c.m_lowerLimit) {
        // Only what is left down to the limit is applied. With 3 applied, a delta of -5 and a
        // lower limit of 0, the delta becomes -3 and the total 0. The total can be written through
        // a const row because Bullet declares it mutable.
        delta = c.m_lowerLimit - applied;
        c.m_appliedImpulse = c.m_lowerLimit;
    } else if (kUpperLimit && sum > c.m_upperLimit) {
        delta = c.m_upperLimit - applied;
        c.m_appliedImpulse = c.m_upperLimit;
    } else {
        c.m_appliedImpulse = sum;
    }
    return Finish(a, b, c, delta);
}

}  // namespace

bool SimdConstraintSolver::available() { return true; }

btScalar SimdConstraintSolver::SolveRow(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    return Solve<true>(a, b, c);
}

btScalar SimdConstraintSolver::SolveRowLowerLimit(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    return Solve<false>(a, b, c);
}

btScalar SimdConstraintSolver::solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                                            btPersistentManifold** manifolds, int numManifolds,
                                                            btTypedConstraint** constraints, int numConstraints,
                                                            const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
    // The base class picks its own rows whenever the solver mode changes: ours go in after it.
    btScalar r = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
    // The base class calls rows through these pointers, so the passes that solveSingleIteration
    // hands back to it still use the SSE2 rows.
    m_resolveSingleConstraintRowGeneric = &SolveRow;
    m_resolveSingleConstraintRowLowerLimit = &SolveRowLowerLimit;
    return r;
}

btScalar SimdConstraintSolver::solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                                    btPersistentManifold** manifolds, int numManifolds,
                                                    btTypedConstraint** constraints, int numConstraints,
                                                    const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
    // Only the plain order is done here, in the same order and with the same sums as Bullet's pass.
    if (info.m_solverMode & (SOLVER_RANDMIZE_ORDER | SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS))
        return btSequentialImpulseConstraintSolver::solveSingleIteration(
            iteration, bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);

    // The result is the largest squared row error of the pass; squaring drops the sign, so errors
    // of -3 and 2 give 9.
    btScalar residual = 0.0f;
    auto track = [&residual](btScalar r) { residual = btMax(residual, r * r); };
    // An empty pool has no first element to point at.
    btSolverBody* pool = m_tmpSolverBodyPool.size() ? &m_tmpSolverBodyPool[0] : nullptr;

    const int joints = m_tmpSolverNonContactConstraintPool.size();
    for (int j = 0; j < joints; ++j) {
        const btSolverConstraint& row = m_tmpSolverNonContactConstraintPool[m_orderNonContactConstraintPool[j]];
        // A joint row may ask for its own number of passes, fewer or more than the solver's.
        if (iteration < row.m_overrideNumSolverIterations)
            track(Solve<true>(pool[row.m_solverBodyIdA], pool[row.m_solverBodyIdB], row));
    }
    // Later passes run only for joints that asked for more: with 10 solver iterations and a row
    // asking for 20, passes 10 to 19 solve that row and stop here.
    if (iteration >= info.m_numIterations) return residual;

    for (int j = 0; j < numConstraints; ++j) {
        btTypedConstraint& c = *constraints[j];
        if (!c.isEnabled()) continue;
        // Indices are kept instead of references, since the second call can grow the pool and move
        // the first body.
        const int a = getOrInitSolverBody(c.getRigidBodyA(), info.m_timeStep);
        const int b = getOrInitSolverBody(c.getRigidBodyB(), info.m_timeStep);
        pool = &m_tmpSolverBodyPool[0];  // a new solver body may have moved the pool
        // For constraint types that solve themselves instead of through rows; it returns nothing,
        // so it does not count towards the residual.
        c.solveConstraintObsolete(pool[a], pool[b], info.m_timeStep);
    }

    const int contacts = m_tmpSolverContactConstraintPool.size();
    for (int j = 0; j < contacts; ++j) {
        const btSolverConstraint& row = m_tmpSolverContactConstraintPool[m_orderTmpConstraintPool[j]];
        // Updates the contact's total impulse, which the friction loops below read in this same
        // pass.
        track(Solve<false>(pool[row.m_solverBodyIdA], pool[row.m_solverBodyIdB], row));
    }

    // Friction may push no harder than its contact did in this pass.
    const int frictions = m_tmpSolverContactFrictionConstraintPool.size();
    for (int j = 0; j < frictions; ++j) {
        btSolverConstraint& row = m_tmpSolverContactFrictionConstraintPool[m_orderFrictionConstraintPool[j]];
        const btScalar total = m_tmpSolverContactConstraintPool[row.m_frictionIndex].m_appliedImpulse;
        if (total > btScalar(0)) {
            // The limits are set anew in each pass, as the contact impulse changes: friction 0.5
            // under an impulse of 10 allows -5 to 5. A contact that does not push leaves its
            // friction row unsolved.
            row.m_lowerLimit = -(row.m_friction * total);
            row.m_upperLimit = row.m_friction * total;
            track(Solve<true>(pool[row.m_solverBodyIdA], pool[row.m_solverBodyIdB], row));
        }
    }

    const int rolling = m_tmpSolverContactRollingFrictionConstraintPool.size();
    for (int j = 0; j < rolling; ++j) {
        btSolverConstraint& row = m_tmpSolverContactRollingFrictionConstraintPool[j];
        const btScalar total = m_tmpSolverContactConstraintPool[row.m_frictionIndex].m_appliedImpulse;
        if (total > btScalar(0)) {
            btScalar magnitude = row.m_friction * total;
            // The limit grows with the contact impulse but stops at the friction value itself:
            // with friction 0.1, an impulse of 0.5 allows 0.05, while 4 allows 0.1 and not 0.4.
            if (magnitude > row.m_friction) magnitude = row.m_friction;
            row.m_lowerLimit = -magnitude;
            row.m_upperLimit = magnitude;
            track(Solve<true>(pool[row.m_solverBodyIdA], pool[row.m_solverBodyIdB], row));
        }
    }
    return residual;
}

#else

bool SimdConstraintSolver::available() { return false; }

// A solver is built for each call just to ask for its scalar row function; the temporary lives
// until the call has returned.
btScalar SimdConstraintSolver::SolveRow(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    return btSequentialImpulseConstraintSolver().getScalarConstraintRowSolverGeneric()(a, b, c);
}

btScalar SimdConstraintSolver::SolveRowLowerLimit(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    return btSequentialImpulseConstraintSolver().getScalarConstraintRowSolverLowerLimit()(a, b, c);
}

btScalar SimdConstraintSolver::solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                                            btPersistentManifold** manifolds, int numManifolds,
                                                            btTypedConstraint** constraints, int numConstraints,
                                                            const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
    return btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
}

// The class declares this override in both builds, so here it simply forwards, and Bullet's own
// pass handles every solver mode.
btScalar SimdConstraintSolver::solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                                    btPersistentManifold** manifolds, int numManifolds,
                                                    btTypedConstraint** constraints, int numConstraints,
                                                    const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
    return btSequentialImpulseConstraintSolver::solveSingleIteration(
        iteration, bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
}

#endif

}  // namespace engine
