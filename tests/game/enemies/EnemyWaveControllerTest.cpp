/*
 * Tests how the wave controller collects enemies by point, picks focus and attack targets, and
 * moves along the route until the level is complete. Each test builds an EnemyLevel, calls Begin
 * so the points are gathered, then kills or knocks down enemies and asks the controller again. The
 * target queries are not plain reads: on a cleared point GetEnemyToControl and the attack queries
 * can advance currentPoint, so the order of the expectations is part of what is tested.
 * GetRandomEnemyFromPoint leaves it alone.
 */
#include <gtest/gtest.h>

#include "tests/support/EnemyTestRig.h"

using namespace enemytest;
using Tap = PlayerControls::TapControlType;
using Hold = PlayerControls::HoldControlType;
using Swipe = PlayerControls::SwipeControlType;

namespace {

bool Completed(const EnemyLevel& level) { return level.game->gameState == GameManager::GameState::LevelComplete; }

}  // namespace

TEST(EnemyWaveController, PointsAreTheChildrenAndTheirActiveEnemiesInHierarchyOrder) {
    EnemyLevel level;
    engine::Transform& first = level.AddPoint();
    engine::Transform& second = level.AddPoint();
    level.AddPoint();  // a point without enemies
    EnemyParts a = level.AddEnemy(first, {0, 0, 20});
    // Puts b one level deeper than a and c, which shows that the search goes below a point's
    // direct children and still keeps hierarchy order.
    engine::Transform& group = level.scene.CreateGameObject("Group", &first).transform();
    EnemyParts b = level.AddEnemy(group, {1, 0, 20});
    EnemyParts off = level.AddEnemy(first, {2, 0, 20});
    // Switched off before Begin, so it is already inactive when the wave collects its enemies.
    off.enemy->gameObject().SetActive(false);
    EnemyParts c = level.AddEnemy(first, {3, 0, 20});
    EnemyParts d = level.AddEnemy(second, {0, 0, 30});
    level.Begin();

    ASSERT_EQ(level.wave->pointCount(), 3);
    // Turns the stored references into raw pointers, so a whole list can be compared at once,
    // order included.
    auto names = [](const EnemyWaveController::EnemyListByPoint& point) {
        std::vector<EnemyController*> out;
        for (auto& e : point.enemyControllers) out.push_back(e.get());
        return out;
    };
    EXPECT_EQ(names(level.wave->enemyListByPoints[0]), (std::vector<EnemyController*>{a.enemy, b.enemy, c.enemy}));
    EXPECT_EQ(names(level.wave->enemyListByPoints[1]), (std::vector<EnemyController*>{d.enemy}));
    EXPECT_TRUE(level.wave->enemyListByPoints[2].enemyControllers.empty());
    EXPECT_EQ(EnemyWaveController::instance.get(), level.wave);
}

TEST(EnemyWaveController, StartingAWaveStartsItsEnemiesOnlyAndFocusesTheFirst) {
    EnemyLevel level;
    engine::Transform& first = level.AddPoint();
    engine::Transform& second = level.AddPoint();
    EnemyParts a = level.AddEnemy(first, {0, 0, 20}, Kind::Normal, 1, 0);
    EnemyParts b = level.AddEnemy(first, {2, 0, 20}, Kind::Normal, 1, 0);
    EnemyParts later = level.AddEnemy(second, {0, 0, 40}, Kind::Normal, 1, 0);
    level.Begin();
    level.wave->StartEnemyMovement();
    // The focus is set inside StartEnemyMovement itself; no tick has run since the call.
    EXPECT_EQ(level.controls->enemyController.get(), a.enemy);

    level.RunFor(1);
    // AnimNumber is 1 for the enemies that were started and still 0 for the one at the next point.
    EXPECT_EQ(level.AnimNumber(a), 1);
    EXPECT_EQ(level.AnimNumber(b), 1);
    EXPECT_EQ(level.AnimNumber(later), 0);
    EXPECT_NEAR(later.body->position().z, 40, 1e-4f);
}

TEST(EnemyWaveController, AttackTargetsFollowThePowerLevel) {
    struct Case {
        const char* name;
        int level;
        bool focusDead;
        int targets;  // A, then B
    };
    // The level sets how many enemies are hit, up to those present: level 5 still gives 2 here. A
    // dead focus keeps its place at the front, so at level 1 it is the sole target even though b
    // is alive.
    for (const Case& c : {Case{"level 1", 1, false, 1}, Case{"level 2", 2, false, 2}, Case{"level 5", 5, false, 2},
                          Case{"dead focus, level 1", 1, true, 1}, Case{"dead focus, level 2", 2, true, 2}}) {
        SCOPED_TRACE(c.name);
        EnemyLevel level;
        engine::Transform& point = level.AddPoint();
        EnemyParts a = level.AddEnemy(point, {0, 0, 20});
        EnemyParts b = level.AddEnemy(point, {1, 0, 20});
        // Each control reads its own slot: Pin the first tap value, HoldNeck the second hold
        // value, Hammer the second swipe value. The other slots stay at 1, so reading the wrong
        // one would fail the cases above level 1.
        level.powers->tapPowerData = {c.level, 1, 1};
        level.powers->holdPowerData = {1, c.level, 1};
        level.powers->swipePowerData = {1, c.level};
        level.Begin();
        if (c.focusDead) a.enemy->DamageEnemy(100, 6);

        std::vector<EnemyController*> want{a.enemy, b.enemy};
        // Cuts the list to the expected count, giving {a} for 1 and {a, b} for 2.
        want.resize(c.targets);
        EXPECT_EQ(level.wave->GetEnemiesForTapControl(Tap::Pin, a.enemy), want);
        EXPECT_EQ(level.wave->GetEnemiesForHoldControl(Hold::HoldNeck, a.enemy), want);
        EXPECT_EQ(level.wave->GetEnemiesForSwipeControl(Swipe::Hammer, a.enemy), want);
        // Without a focus the living enemies fill the list.
        EXPECT_EQ(level.wave->GetEnemiesToControl(1, nullptr).front(), c.focusDead ? b.enemy : a.enemy);
    }
}

TEST(EnemyWaveController, BonusLevelHoldReachesTheWholeWave) {
    EnemyLevel level;
    engine::Transform& point = level.AddPoint();
    // Twelve enemies are more than the hold can reach, so the expected 10 shows an upper limit and
    // not just the size of the wave.
    for (int i = 0; i < 12; ++i) level.AddEnemy(point, {float(i), 0, 20});
    // With all hold levels at 1 the larger reach can come only from the Bonus level type; the tap
    // query below still returns one enemy.
    level.powers->holdPowerData = {1, 1, 1};
    level.ui->levelType = UIManager::LevelType::Bonus;
    level.Begin();
    EXPECT_EQ(level.wave->GetEnemiesForHoldControl(Hold::HoldBodyPart, nullptr).size(), 10u);
    EXPECT_EQ(level.wave->GetEnemiesForTapControl(Tap::Pin, nullptr).size(), 1u);
}

TEST(EnemyWaveController, FocusPrefersAStandingEnemyElseTheFirstLivingOne) {
    EnemyLevel level;
    engine::Transform& point = level.AddPoint();
    EnemyParts a = level.AddEnemy(point, {0, 0, 20});
    EnemyParts b = level.AddEnemy(point, {1, 0, 20});
    EnemyParts c = level.AddEnemy(point, {2, 0, 20});
    level.Begin();
    a.enemy->DamageEnemy(100, 6);
    // Now a is dead, b lies down and c stands, so c is chosen although b comes earlier in the
    // list.
    b.enemy->MakeEnemyRagdoll();
    EXPECT_EQ(level.wave->GetEnemyToControl(), c.enemy);
    c.enemy->MakeEnemyRagdoll();
    EXPECT_EQ(level.wave->GetEnemyToControl(), b.enemy);  // all knocked down
    // Finding a living enemy, even one knocked down, leaves the route where it is.
    EXPECT_EQ(level.wave->currentPoint, 0);
}

TEST(EnemyWaveController, ClearingAPointMovesOnAndEmptyPointsArePassedAtOnce) {
    EnemyLevel level;
    engine::Transform& first = level.AddPoint();
    level.AddPoint();  // empty
    engine::Transform& third = level.AddPoint();
    EnemyParts a = level.AddEnemy(first, {0, 0, 20});
    EnemyParts c = level.AddEnemy(third, {0, 0, 40});
    level.Begin();
    level.wave->StartEnemyMovement();

    a.enemy->DamageEnemy(100, 6);
    level.RunFor(0.7);
    // 0.7 seconds after the kill the wait is still running; at 0.9 it has ended and the route has
    // moved one point.
    EXPECT_EQ(level.wave->currentPoint, 0);  // the re-focus waits 0.8 s
    level.RunFor(0.2);
    EXPECT_EQ(level.wave->currentPoint, 1);
    // At the empty point this one call returns null and also advances, from 1 to 2, so the next
    // call finds c. A caller that gets null may have to ask again.
    EXPECT_EQ(level.wave->GetEnemyToControl(), nullptr);
    EXPECT_EQ(level.wave->currentPoint, 2);
    EXPECT_EQ(level.wave->GetEnemyToControl(), c.enemy);
    EXPECT_FALSE(level.controls->NoFinishVersionConfetti->activeSelf());
    EXPECT_FALSE(Completed(level));
}

TEST(EnemyWaveController, LastKillCompletesTheLevelThroughTheFocusOrAtOnceThroughAnAttack) {
    for (bool attackInBetween : {false, true}) {
        SCOPED_TRACE(attackInBetween ? "attack inside the wait" : "no attack");
        EnemyLevel level;
        EnemyParts a = level.AddEnemy(level.AddPoint(), {0, 0, 20});
        level.Begin();
        level.wave->StartEnemyMovement();
        a.enemy->DamageEnemy(100, 6, false);
        engine::GameObject& confetti = *level.controls->NoFinishVersionConfetti;

        if (attackInBetween) {
            level.RunFor(0.4);
            // With nobody left alive even the dead focus is not returned, unlike in the power
            // level test, and the query completes the level without waiting.
            EXPECT_TRUE(level.wave->GetEnemiesForTapControl(Tap::Pin, a.enemy).empty());
            EXPECT_TRUE(Completed(level));
            EXPECT_TRUE(confetti.activeSelf());
            // Neither query advances again after the last point.
            level.RunFor(1.5);
            EXPECT_EQ(level.wave->currentPoint, 1);
            continue;
        }
        // Without an attack the end comes in two steps: confetti between 0.75 and 0.85 seconds
        // after the kill, and LevelComplete between 1.25 and 1.35.
        level.RunFor(0.75);
        EXPECT_FALSE(confetti.activeSelf());
        level.RunFor(0.1);
        EXPECT_TRUE(confetti.activeSelf());
        EXPECT_FALSE(Completed(level));
        level.RunFor(0.4);
        EXPECT_FALSE(Completed(level));
        level.RunFor(0.1);
        EXPECT_TRUE(Completed(level));
        // With a single point, 1 is one past the last index. Queries from here return null or an
        // empty list and do not push it further.
        EXPECT_EQ(level.wave->currentPoint, 1);
        EXPECT_EQ(level.wave->GetEnemyToControl(), nullptr);
        EXPECT_TRUE(level.wave->GetEnemiesToControl(3, nullptr).empty());
        EXPECT_EQ(level.wave->currentPoint, 1);
    }
}

TEST(EnemyWaveController, ReviveKillsEveryLivingEnemyOfThePointAndTheRouteMovesOn) {
    EnemyLevel level;
    engine::Transform& first = level.AddPoint();
    engine::Transform& second = level.AddPoint();
    std::vector<EnemyParts> wave;
    for (int i = 0; i < 3; ++i) wave.push_back(level.AddEnemy(first, {float(i), 0, 6}));
    EnemyParts next = level.AddEnemy(second, {0, 0, 40});
    level.Begin();
    level.wave->StartEnemyMovement();
    wave[1].enemy->MakeEnemyRagdoll();  // knocked down still counts as living
    // Read just before the kill, so the check measures the difference: one soul for each of the
    // three enemies.
    int souls = level.game->currentLevelSoulCount;

    level.wave->KillEnemiesAtPoint();
    for (EnemyParts& p : wave) EXPECT_TRUE(p.enemy->IsDead());
    EXPECT_EQ(level.game->currentLevelSoulCount, souls + 3);
    EXPECT_TRUE(level.slowMotion->slowMotionRunning);
    EXPECT_FALSE(next.enemy->IsDead());

    level.RunUntil([&] { return level.wave->currentPoint == 1; }, 3);
    // Checked again because RunUntil also returns when its 3 seconds run out.
    EXPECT_EQ(level.wave->currentPoint, 1);
    EXPECT_FALSE(Completed(level));
}

TEST(EnemyWaveController, BeeTargetIsALivingEnemyOfTheCurrentPointAndNeverAdvances) {
    EnemyLevel level;
    engine::Transform& point = level.AddPoint();
    EnemyParts a = level.AddEnemy(point, {0, 0, 20});
    EnemyParts b = level.AddEnemy(point, {1, 0, 20});
    level.Begin();
    a.enemy->DamageEnemy(100, 6);
    // The pick is random, so one draw could miss the dead enemy by luck; ten draws make that
    // unlikely.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(level.wave->GetRandomEnemyFromPoint(), b.enemy);
    b.enemy->DamageEnemy(100, 6);
    EXPECT_EQ(level.wave->GetRandomEnemyFromPoint(), nullptr);
    // No tick runs in between, so an advance could come only from the query itself.
    EXPECT_EQ(level.wave->currentPoint, 0);
}
