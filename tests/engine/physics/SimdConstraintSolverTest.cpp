/*
 * Compares the SIMD row updates with Bullet's scalar ones on random constraint rows. MakeRow fills
 * two solver bodies and one constraint, the test copies the result, and each solver then works in
 * place on its own copy. The returned value, the accumulated impulse and the velocity changes of
 * both bodies must agree within small tolerances.
 */
#include "engine/physics/SimdConstraintSolver.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using engine::SimdConstraintSolver;

// Held by value, so a copied row can be solved without touching the first; only the original body
// pointers are shared.
struct Row {
    btSolverBody a, b;
    btSolverConstraint c;
};

btVector3 RandomVector(std::mt19937& rng, float range) {
    std::uniform_real_distribution<float> d(-range, range);
    // The order in which the three arguments are drawn is up to the compiler, so a seed need not
    // give the same vectors everywhere. Both solvers get the same row, so the comparison does not
    // depend on it.
    return btVector3(d(rng), d(rng), d(rng));
}

// A row as the solver builds it, its impulse so far placed below, inside or above its limits;
// body b is the solver's fixed body when it stands for something static.
Row MakeRow(std::mt19937& rng, float appliedFraction, btRigidBody* bodyB) {
    // Static because the returned rows keep its address.
    static btRigidBody original(0, nullptr, nullptr);
    Row r{};
    r.a.m_originalBody = &original;
    r.b.m_originalBody = bodyB;
    for (btSolverBody* body : {&r.a, &r.b}) {
        body->m_deltaLinearVelocity = RandomVector(rng, 2);
        body->m_deltaAngularVelocity = RandomVector(rng, 3);
        body->m_invMass = btVector3(0.5f, 0.5f, 0.5f);
        body->m_linearFactor = btVector3(1, 1, 0);  // a frozen axis
        body->m_angularFactor = btVector3(1, 0.5f, 1);
    }
    r.c.m_contactNormal1 = RandomVector(rng, 1).normalized();
    r.c.m_contactNormal2 = -r.c.m_contactNormal1;
    r.c.m_relpos1CrossNormal = RandomVector(rng, 0.5f);
    r.c.m_relpos2CrossNormal = RandomVector(rng, 0.5f);
    r.c.m_angularComponentA = RandomVector(rng, 1);
    r.c.m_angularComponentB = RandomVector(rng, 1);
    r.c.m_jacDiagABInv = 0.3f;
    r.c.m_rhs = 0.7f;
    r.c.m_cfm = 0.01f;
    r.c.m_lowerLimit = -1.0f;
    r.c.m_upperLimit = 1.0f;
    // Leaving velocities aside, 0.5 gives a change of 0.7 - 0.5 * 0.01 = 0.695; the sum 1.195
    // passes the upper limit, so the generic row stops at 1 and applies only 0.5.
    r.c.m_appliedImpulse = appliedFraction;
    return r;
}

void ExpectNear(const btVector3& a, const btVector3& b) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-5f) << "axis " << i;
}

// Each row update gives what Bullet's own scalar one gives, to rounding, wherever the impulse
// lands against the limits.
TEST(SimdConstraintSolver, RowsMatchBulletsScalarRows) {
    if (!SimdConstraintSolver::available()) GTEST_SKIP() << "no SSE2 here: the solver is Bullet's own";
    btSequentialImpulseConstraintSolver bullet;
    struct Case {
        const char* name;
        btSingleConstraintRowSolver ours, theirs;
    };
    std::mt19937 rng(7);
    for (Case k : {Case{"generic", &SimdConstraintSolver::SolveRow, bullet.getScalarConstraintRowSolverGeneric()},
                   Case{"lower limit", &SimdConstraintSolver::SolveRowLowerLimit,
                        bullet.getScalarConstraintRowSolverLowerLimit()}}) {
        for (float applied : {-3.0f, -0.9f, 0.0f, 0.5f, 0.99f, 3.0f}) {
            for (int i = 0; i < 50; ++i) {
                SCOPED_TRACE(::testing::Message() << k.name << ", applied " << applied << ", row " << i);
                static btRigidBody other(0, nullptr, nullptr);
                // Every fifth row has no original body for b, and Bullet's scalar row then leaves
                // that body's velocities alone.
                Row mine = MakeRow(rng, applied, i % 5 == 0 ? nullptr : &other);
                // Copied before either call, since solving overwrites the velocities and the
                // applied impulse.
                Row ref = mine;
                const float got = k.ours(mine.a, mine.b, mine.c);
                const float want = k.theirs(ref.a, ref.b, ref.c);
                EXPECT_NEAR(got, want, 1e-4f);
                EXPECT_NEAR(mine.c.m_appliedImpulse, ref.c.m_appliedImpulse, 1e-5f);
                ExpectNear(mine.a.m_deltaLinearVelocity, ref.a.m_deltaLinearVelocity);
                ExpectNear(mine.a.m_deltaAngularVelocity, ref.a.m_deltaAngularVelocity);
                ExpectNear(mine.b.m_deltaLinearVelocity, ref.b.m_deltaLinearVelocity);
                ExpectNear(mine.b.m_deltaAngularVelocity, ref.b.m_deltaAngularVelocity);
            }
        }
    }
}

}  // namespace
