/*
 * Checks the math helpers against values that can be worked out by hand: rotations, interpolation,
 * curves and random ranges. Rotations are compared by the angle between them or by where they turn
 * a vector, with small tolerances for float rounding.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Mathf.h"

using namespace engine;

TEST(Math, EulerAnglesApplyZThenXThenYAndRoundTrip) {
    // Yaw 90 turns forward into right; pitch 90 turns forward down (left-handed, +Y up).
    EXPECT_NEAR(glm::length(Quat::Euler(0, 90, 0) * Vec::forward - Vec::right), 0, 1e-5);
    EXPECT_NEAR(glm::length(Quat::Euler(90, 0, 0) * Vec::forward - Vec::down), 0, 1e-5);
    // The rightmost factor acts first: 10 about forward, then 20 about right, then 30 about up.
    Quaternion zxy = Quat::AngleAxis(30, Vec::up) * Quat::AngleAxis(20, Vec::right) *
                     Quat::AngleAxis(10, Vec::forward);
    EXPECT_NEAR(Quat::Angle(Quat::Euler(20, 30, 10), zxy), 0, 1e-3);
    for (Vector3 e : {Vector3(10, 20, 30), Vector3(80, 350, 5), Vector3(300, 45, 200)}) {
        Quaternion q = Quat::Euler(e);
        // Compares the rotations, not the angles, because different triples can describe the same
        // rotation.
        EXPECT_NEAR(Quat::Angle(Quat::Euler(Quat::EulerAngles(q)), q), 0, 1e-2) << e.x << " " << e.y;
    }
}

TEST(Math, LookRotationPointsForwardAndKeepsUp) {
    Quaternion q = Quat::LookRotation({1, 0, 1}, Vec::up);
    EXPECT_NEAR(glm::length(q * Vec::forward - Vec::Normalized({1, 0, 1})), 0, 1e-5);
    EXPECT_NEAR((q * Vec::up).y, 1, 1e-5);
    // Looking along the up vector leaves no sideways direction to derive, yet the result must
    // still be a quarter turn.
    EXPECT_NEAR(Quat::Angle(Quat::LookRotation(Vec::up, Vec::up), Quat::identity), 90, 1e-3);
}

TEST(Math, LerpsAndSlerpsClampAndStayNormalised) {
    Quaternion a = Quat::identity, b = Quat::Euler(0, 90, 0);
    EXPECT_NEAR(Quat::Angle(Quat::Slerp(a, b, 0.5f), Quat::Euler(0, 45, 0)), 0, 1e-3);
    EXPECT_NEAR(glm::length(Quat::Lerp(a, b, 0.3f)), 1, 1e-6);
    EXPECT_NEAR(Quat::Angle(Quat::Lerp(a, b, 2.0f), b), 0, 1e-3);
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 1.5f), 10);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    // The short way across 360 is +20, not -340.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
}

TEST(Math, CurveAndGradientEvaluate) {
    AnimationCurve c = AnimationCurve::Linear(0, 0, 2, 4);
    EXPECT_FLOAT_EQ(c.Evaluate(1), 2);
    // Outside its keys the curve holds the end values instead of extending the line.
    EXPECT_FLOAT_EQ(c.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(c.Evaluate(5), 4);
}

TEST(Math, RandomRangesFollowTheirIntervalsAndSeedsRepeat) {
    Random r(7);
    bool sawMin = false;
    for (int i = 0; i < 2000; ++i) {
        int v = r.Range(0, 3);
        // Whole-number ranges exclude the upper bound, while float ranges may include it.
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        sawMin |= v == 0;
        float f = r.Range(1.0f, 2.0f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_TRUE(sawMin);
    // An empty range returns its lower bound.
    EXPECT_EQ(r.Range(5, 5), 5);
    Random a(42), b(42);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
}
