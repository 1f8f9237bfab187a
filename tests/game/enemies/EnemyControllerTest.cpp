/*
 * Exercises EnemyController inside a simulated level, from set-up through walking, attacking,
 * knock-down, shooting and death. Each test adds its enemy and any extra scene objects to an
 * EnemyLevel, then calls Begin, because set-up reads that wiring. CallToMoveEnemy starts the
 * enemy's behaviour, and RunFor or RunUntil advance simulated time between the assertions. The
 * table-driven tests build a fresh level for each case, so health, timers and soul counts do not
 * carry over. Many expectations are taken just before and just after a deadline, so changing one
 * duration usually means retracing the whole timeline of that test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/EnemyTestRig.h"
#include "engine/math/Mathf.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/enemies/HitMarkConstraint.h"
#include "game/enemies/RandomEmoji.h"

using namespace enemytest;
using engine::Vector3;

namespace {

// Height is left out, so a camera above the ground adds nothing: an enemy placed at {0, 0, 7}
// measures 7. Walking range and reach are both checked with this distance.
float FlatDistanceToCamera(const EnemyLevel& level, const EnemyParts& p) {
    Vector3 c = level.camera->position();
    Vector3 b = p.body->position();
    return std::hypot(b.x - c.x, b.z - c.z);
}

// Receives the weapon release the death sends to the right-hand prop holder.
class WeaponProbe : public engine::Component {
    COMPONENT(WeaponProbe)
public:
    // A count rather than a flag, so a release sent twice would also fail the test.
    int released = 0;
    void ReleaseWeapon() { ++released; }
    // The test never calls ReleaseWeapon itself; listing it here lets the engine find it by name.
    void Methods(engine::MethodList& m) override { METHOD(m, ReleaseWeapon); }
};

}  // namespace

// Checks what set-up decides for each kind, then lets one second pass to see whether that kind
// walks or holds its place.
TEST(EnemyController, SetUpByKind) {
    struct Case {
        Kind configured;
        // Differs from the configured kind for Giant, which set-up turns into Normal.
        Kind playsAs;
        int walkAnim;  // 0: does not walk
        float scale;
    };
    for (const Case& c : {Case{Kind::Normal, Kind::Normal, 1, 1.0f}, Case{Kind::Giant, Kind::Normal, 1, 1.0f},
                          Case{Kind::Zombie, Kind::Zombie, 4, 1.3f}, Case{Kind::Shooter, Kind::Shooter, 0, 1.0f}}) {
        SCOPED_TRACE(static_cast<int>(c.configured));
        EnemyLevel level;
        EnemyParts p = level.AddEnemy(level.AddPoint(), {0, 0, 20}, c.configured);
        engine::GameObject& gun = level.scene.CreateGameObject("Gun", &p.enemy->transform());
        // The gun starts hidden and each kind gets the same weapon entry, so a visible gun after
        // Begin proves that set-up chose it for the shooter alone.
        gun.SetActive(false);
        // The 3 is the timer length in seconds, 51 the animation held before the wave starts and
        // 53 the one played at the shot. The shooter's 52 in between comes after CallToMoveEnemy.
        p.enemy->shooterWeaponVariables.push_back({"Gun", &gun, 3, 51, 53});
        level.Begin();

        EXPECT_EQ(p.enemy->enemyBehaviorType, c.playsAs);
        EXPECT_FLOAT_EQ(p.enemy->transform().localScale().y, c.scale);
        // Either attack animation is valid, so the test must not depend on which one was picked.
        EXPECT_TRUE(p.enemy->attackAnim == 11 || p.enemy->attackAnim == 12);
        EXPECT_EQ(gun.activeSelf(), c.configured == Kind::Shooter);
        if (c.configured == Kind::Shooter) {
            EXPECT_EQ(level.AnimNumber(p), 51);
        }

        // Measured before the move call. A walker covers about 1 unit in the next second, from 20
        // to 19, while the shooter must stay where it is.
        float before = FlatDistanceToCamera(level, p);
        p.enemy->CallToMoveEnemy();
        level.RunFor(1.0);
        if (c.walkAnim) {
            EXPECT_EQ(level.AnimNumber(p), c.walkAnim);
            EXPECT_NEAR(before - FlatDistanceToCamera(level, p), 1.0f, 0.1f);
        } else {
            EXPECT_EQ(level.AnimNumber(p), 52);
            EXPECT_NEAR(FlatDistanceToCamera(level, p), before, 1e-4f);
        }
    }
}

TEST(EnemyController, WalksToTheCameraAfterItsDelayAndEndsTheRunOneSecondAfterComingWithinReach) {
    EnemyLevel level;
    // The last two arguments are a speed of 2 units per second and a start delay of 0.5 s. From 7
    // units the enemy has 2 units to walk before it is within its reach of 5.
    EnemyParts p = level.AddEnemy(level.AddPoint(), {0, 0, 7}, Kind::Normal, 2, 0.5f);
    p.enemy->transform().SetEulerAngles({0, 90, 0});  // facing away: it turns to the camera itself
    level.Begin();
    p.enemy->CallToMoveEnemy();

    level.RunFor(0.45);
    EXPECT_NEAR(FlatDistanceToCamera(level, p), 7.0f, 1e-4f);  // still waiting

    // RunUntil gives the time since this call, not since Begin. Of the 0.5 s delay 0.45 s has
    // passed, so 0.05 s of waiting and 1 s of walking remain.
    double reached = level.RunUntil([&] { return p.enemy->isEnemyAttacking; }, 5);
    EXPECT_NEAR(reached, 0.05 + 1.0, 0.1);  // 2 units at 2 units per second
    EXPECT_LE(FlatDistanceToCamera(level, p), 5.0f);
    EXPECT_EQ(level.AnimNumber(p), p.enemy->attackAnim);
    // The enemy stands on the positive z side of the camera, so facing it means looking along
    // negative z.
    EXPECT_NEAR(p.body->forward().z, -1.0f, 1e-3f);
    EXPECT_FALSE(level.gameOver());

    // Coming within reach only starts the attack; the run ends a full second later, which is the
    // time a player has to interrupt it.
    double attacked = level.RunUntil([&] { return level.gameOver(); }, 3);
    EXPECT_NEAR(attacked, 1.0, 0.05);
}

TEST(EnemyController, StationaryEnemyNeverWalksButAttacksWithinReach) {
    struct Case {
        float z;
        bool endsRun;
    };
    // The sideways offset of 2 counts towards the reach of 5: at z 4.5 the distance is the root of
    // 4 + 20.25, about 4.92 and inside, while at z 8 it is about 8.25 and outside.
    for (const Case& c : {Case{4.5f, true}, Case{8, false}}) {
        SCOPED_TRACE(c.z);
        EnemyLevel level;
        EnemyParts p = level.AddEnemy(level.AddPoint(), {2, 0, c.z}, Kind::Normal, 0, 0);
        level.Begin();
        p.enemy->CallToMoveEnemy();
        // Three seconds leave ample room for the one-second attack, so a run still going at the
        // end means that no attack began.
        level.RunFor(3);
        EXPECT_EQ(level.gameOver(), c.endsRun);
        EXPECT_NEAR(p.body->position().z, c.z, 1e-4f);
        EXPECT_NE(level.AnimNumber(p), 1);
        // It still turns to face the camera.
        Vector3 toCamera = engine::Vec::Normalized(Vector3{-2, 0, -c.z});
        // The dot product of two unit vectors reaches 1 only when they point the same way.
        EXPECT_NEAR(glm::dot(p.body->forward(), toCamera), 1.0f, 1e-3f);
    }
}

TEST(EnemyController, KnockDownInsideTheAttackingSecondPreventsTheGameOverUntilItAttacksAgain) {
    EnemyLevel level;
    EnemyParts p = level.AddEnemy(level.AddPoint(), {0, 0, 4}, Kind::Normal, 1, 0);
    level.Begin();
    p.enemy->CallToMoveEnemy();
    // The enemy starts at 4 units, already within reach and without delay, so half a second lands
    // in the middle of its attacking second.
    level.RunFor(0.5);
    ASSERT_TRUE(p.enemy->isEnemyAttacking);

    p.enemy->MakeEnemyRagdoll();
    p.enemy->CallEnemyToStandUp(0.5f);
    // The flag is not cleared inside MakeEnemyRagdoll, so some time has to pass before it can be
    // read.
    level.RunFor(0.1);
    EXPECT_FALSE(p.enemy->isEnemyAttacking);  // cleared at the next physics step
    EXPECT_EQ(level.AnimNumber(p), 100);

    // Limp for 0.5 s, then 1.5 s getting up: no attack until then, then a new full second.
    level.RunFor(1.8);
    // 2.4 s after the start, well past the moment when the first attack would have ended the run.
    EXPECT_FALSE(level.gameOver());
    EXPECT_FALSE(p.enemy->isEnemyAttacking);
    // The knock-down was 1.9 s ago and the enemy is up after 0.5 + 1.5 = 2 s, so about 0.1 s
    // should remain.
    double standing = level.RunUntil([&] { return p.enemy->isEnemyAttacking; }, 1);
    EXPECT_LT(standing, 0.3);
    double attacked = level.RunUntil([&] { return level.gameOver(); }, 3);
    EXPECT_NEAR(attacked, 1.0, 0.05);
}

TEST(EnemyController, DamageKillsAtZeroHealthOnlyAndOnlyOnce) {
    struct Case {
        int damage;
        bool kills;
        int healthLeft;
    };
    // Health starts at 100, so the cases sit exactly on the limit, one point short of it and far
    // beyond it. The 250 shows that health is clamped at 0 instead of going negative.
    for (const Case& c : {Case{100, true, 0}, Case{99, false, 1}, Case{250, true, 0}}) {
        SCOPED_TRACE(c.damage);
        EnemyLevel level;
        EnemyParts p = level.AddEnemy(level.AddPoint(), {0, 0, 20});
        level.Begin();
        int soulsBefore = level.game->currentLevelSoulCount;

        // Cut type 6 leaves the body switched on. That lets the check at the end tell whether type
        // 0, which switches it off, was applied to the dead enemy.
        p.enemy->DamageEnemy(c.damage, 6);
        EXPECT_EQ(p.enemy->IsDead(), c.kills);
        EXPECT_EQ(p.health->currentHealth, c.healthLeft);
        EXPECT_EQ(p.health->healthStat == HealthBarHandler::HealthStat::Dead, c.kills);
        EXPECT_EQ(level.game->currentLevelSoulCount, soulsBefore + (c.kills ? 1 : 0));
        EXPECT_EQ(p.ragdoll->isAlive(), !c.kills);
        EXPECT_EQ(level.slowMotion->slowMotionRunning, c.kills);

        // A dead enemy ignores further damage.
        p.enemy->DamageEnemy(1000, 0);
        // In the surviving case the 1000 points are a first, real kill, so the checks for an
        // ignored hit hold only for an enemy that was already dead.
        if (c.kills) {
            EXPECT_EQ(level.game->currentLevelSoulCount, soulsBefore + 1);
            EXPECT_TRUE(p.enemy->gameObject().activeSelf());  // cut type 0 was not applied
        }
    }
}

// KillEnemy has no guard against a repeated call: the soul is paid once, but the pickup and the
// report to the wave controller happen on each call.
TEST(EnemyController, SecondKillPaysNoSoulButReportsAndSpawnsAPickupAgain) {
    EnemyLevel level;
    EnemyParts p = level.AddEnemy(level.AddPoint(), {0, 0, 20});
    engine::GameObject& soul = level.scene.CreateGameObject("Soul");
    soul.SetActive(false);
    p.enemy->SoulParticle = &soul;
    level.Begin();
    int soulsBefore = level.game->currentLevelSoulCount;
    // Taken after Begin, so objects created during set-up do not count as pickups.
    size_t objectsBefore = level.scene.objectCount();

    p.enemy->KillEnemy(false);
    p.enemy->KillEnemy(false);
    EXPECT_EQ(level.game->currentLevelSoulCount, soulsBefore + 1);
    EXPECT_EQ(level.scene.objectCount(), objectsBefore + 2);  // two soul pickups
    // Passing false to KillEnemy leaves time at normal speed, unlike a death through DamageEnemy.
    EXPECT_FALSE(level.slowMotion->slowMotionRunning);
    // The pickup starts at the chest attachment bone, with no parent.
    engine::Transform* pickup = level.scene.FindObjectsOfType<engine::Transform>(true).back();
    EXPECT_EQ(pickup->parent(), nullptr);
    EXPECT_NEAR(engine::Vec::Distance(pickup->position(),
                                      p.enemy->gameObject().GetComponent<PropActivator>()->propRefs[1]->position()),
                0, 1e-4f);

    // Each report restarts the wave controller's re-focus wait.
    level.controls->enemyController = nullptr;
    // The first two reports are now 0.7 s old, and the third one below starts the wait afresh.
    level.RunFor(0.7);
    p.enemy->KillEnemy(false);
    level.RunFor(0.7);
    // 1.4 s after the first reports but 0.7 s after the latest. Had the wait not restarted, the
    // controller would have changed enemy by now.
    EXPECT_FALSE(level.controls->hasChagedEnemy);
    level.RunFor(0.2);
    // 0.9 s after the latest report, which puts the wait between 0.7 and 0.9 s.
    EXPECT_TRUE(level.controls->hasChagedEnemy);
}

TEST(EnemyController, StumblesAfterStandingUpOnceHalfItsHealthIsGone) {
    struct Case {
        int damage;
        bool stumbles;
    };
    // Losing exactly half of the 100 health already counts, so 50 stumbles and 49 does not.
    for (const Case& c : {Case{50, true}, Case{51, true}, Case{49, false}}) {
        SCOPED_TRACE(c.damage);
        EnemyLevel level;
        // Giant plays as Normal, which is why its plain walk is animation 1. Starting 30 units
        // away keeps it walking for the whole test.
        EnemyParts p = level.AddEnemy(level.AddPoint(), {0, 0, 30}, Kind::Giant, 1, 0);
        level.Begin();
        p.enemy->CallToMoveEnemy();
        p.enemy->DamageEnemy(c.damage, 6);
        p.enemy->MakeEnemyRagdoll();
        p.enemy->CallEnemyToStandUp(0.2f);
        // The choice is made when the stand-up is requested, before the wait has run.
        EXPECT_EQ(p.enemy->canPlayStumbleWalk, c.stumbles);
        // Standing up takes 0.2 s limp and 1.5 s getting up, 1.7 s together, so by 2 s the enemy
        // is walking again.
        level.RunFor(2.0);
        EXPECT_TRUE(p.ragdoll->isAlive());
        EXPECT_EQ(level.AnimNumber(p), c.stumbles ? 3 : 1);
    }
}

TEST(EnemyController, SecondStandUpRequestRestartsTheWait) {
    EnemyLevel level;
    EnemyParts p = level.AddEnemy(level.AddPoint(), {0, 0, 30});
    level.Begin();
    p.enemy->MakeEnemyRagdoll();
    p.enemy->CallEnemyToStandUp(2);
    level.RunFor(1);
    p.enemy->CallEnemyToStandUp(2);
    // The requests came at 0 s and 1 s, so the enemy is due at 3 s. Without the restart it would
    // have stood at 2 s, before the check at 2.5 s.
    level.RunFor(1.5);
    EXPECT_FALSE(p.ragdoll->isAlive());  // 2.5 s after the first request
    level.RunFor(0.6);
    EXPECT_TRUE(p.ragdoll->isAlive());
    // The ragdoll counts as alive as soon as the body starts to rise, at 3 s, but animation is
    // released only 1.5 s later. Code that needs an enemy able to act must test this flag instead.
    EXPECT_FALSE(p.enemy->canEnemyAnimate);  // still getting up
    EXPECT_TRUE(p.faces->Faces[0]->activeSelf());
    level.RunFor(1.5);
    EXPECT_TRUE(p.enemy->canEnemyAnimate);

    // Killed while it lies there (a cut skips the knock-down), it stays down with its dead face;
    // a dead enemy takes no new stand-up request either.
    p.enemy->MakeEnemyRagdoll();
    p.enemy->CallEnemyToStandUp(1);
    level.RunFor(0.5);
    // The cut comes halfway through the 1 s wait, so the pending stand-up falls due during the
    // next second and must have no effect.
    p.enemy->CutEnemy(6);
    level.RunFor(1);
    EXPECT_FALSE(p.ragdoll->isAlive());
    EXPECT_TRUE(p.faces->Faces[3]->activeSelf());
    p.enemy->CallEnemyToStandUp(0);
    level.RunFor(1);
    EXPECT_FALSE(p.ragdoll->isAlive());
}

TEST(EnemyController, ShooterTimerPushBackKnockDownAndShot) {
    EnemyLevel level;
    EnemyParts p = level.AddEnemy(level.AddPoint(), {0, 0, 10}, Kind::Shooter);
    engine::GameObject& board = level.scene.CreateGameObject("TimerBoard", &p.enemy->transform());
    board.SetActive(false);
    p.enemy->shootTimerCanvasObj = &board.transform();
    // The entry has no gun object, yet its timer length and animation numbers still apply.
    p.enemy->shooterWeaponVariables.push_back({"Gun", nullptr, 3, 51, 53});
    level.Begin();
    p.enemy->CallToMoveEnemy();
    EXPECT_EQ(level.AnimNumber(p), 52);
    EXPECT_TRUE(board.activeSelf());

    level.RunFor(1.5);
    EXPECT_NEAR(p.enemy->shootTimer, 1.5f, 0.02f);
    // The argument is in seconds: 1.5 becomes 0.5, and the second call would reach -0.5 but stops
    // at 0.
    p.enemy->DecreaseShootSlider(1);
    EXPECT_NEAR(p.enemy->shootTimer, 0.5f, 0.02f);
    p.enemy->DecreaseShootSlider(1);
    EXPECT_EQ(p.enemy->shootTimer, 0);  // never below 0

    // Lets the timer climb again, so that the 0 after the knock-down proves a reset.
    level.RunFor(1);
    p.enemy->MakeEnemyRagdoll();
    EXPECT_EQ(p.enemy->shootTimer, 0);
    EXPECT_FALSE(board.activeSelf());
    p.enemy->CallEnemyToStandUp(0.5f);
    // The enemy needs 0.5 + 1.5 = 2 s to be ready, so 1.9 s is just before the timer may start.
    level.RunFor(1.9);  // the timer is off while it gets up
    EXPECT_EQ(p.enemy->shootTimer, 0);
    EXPECT_FALSE(level.gameOver());

    // Back on its feet, it counts from 0 and shoots 0.2 s after the timer fills.
    level.RunUntil([&] { return board.activeSelf(); }, 1);
    // RunUntil also returns when its limit runs out, so this confirms that the board really
    // appeared. Its appearance marks the start of the 3 s count timed next.
    EXPECT_TRUE(board.activeSelf());
    double shot = level.RunUntil([&] { return level.gameOver(); }, 5);
    EXPECT_NEAR(shot, 3.0 + 0.2, 0.05);
    EXPECT_EQ(level.AnimNumber(p), 53);
    EXPECT_TRUE(level.runtime.log().Contains("Shoot . . ."));
}

TEST(EnemyController, ShooterTimerPausedByABurnCountsOnAfterTheFingerLifts) {
    EnemyLevel level;
    EnemyParts p = level.AddEnemy(level.AddPoint(), {0, 0, 10}, Kind::Shooter);
    engine::GameObject& board = level.scene.CreateGameObject("TimerBoard", &p.enemy->transform());
    p.enemy->shootTimerCanvasObj = &board.transform();
    p.enemy->shooterWeaponVariables.push_back({"Gun", nullptr, 3, 51, 53});
    level.Begin();
    p.enemy->CallToMoveEnemy();
    level.RunFor(0.5);

    p.enemy->canShootTimerActivate = false;  // what a burn does
    float paused = p.enemy->shootTimer;
    level.RunFor(1);
    // Exact equality is intended: a paused timer must not change at all.
    EXPECT_EQ(p.enemy->shootTimer, paused);

    // A finger lift shows up as a change between two frames, so one frame runs with the pointer
    // down and the next with it up.
    level.runtime.input().SetPointer(true, {10, 10});
    level.runtime.Tick();
    level.runtime.input().SetPointer(false, {10, 10});
    level.runtime.Tick();
    level.runtime.input().SetPointer(false, {10, 10});
    EXPECT_TRUE(p.enemy->canShootTimerActivate);
    level.RunFor(1);
    // Counting goes on from the paused value and does not restart at 0.
    EXPECT_NEAR(p.enemy->shootTimer, paused + 1, 0.05f);
}

TEST(EnemyController, DeathAppliesTheCutType) {
    struct Case {
        int cutType;
        bool objectStaysOn;  // for 15 s
    };
    // Types 0, 3, 5 and 7 switch the enemy's object off at once. Type 42 is no known cut: like 6
    // it leaves the body on, but it brings neither the dead skin nor the weapon release.
    for (const Case& c : {Case{0, false}, Case{3, false}, Case{5, false}, Case{6, true}, Case{7, false},
                          Case{42, true}}) {
        SCOPED_TRACE(c.cutType);
        EnemyLevel level;
        EnemyParts p = level.AddEnemy(level.AddPoint(), {0, 0, 20});
        auto& props = *p.enemy->gameObject().GetComponent<PropActivator>();
        auto& probe = props.propRefs[7]->gameObject().AddComponent<WeaponProbe>();
        auto dead = std::make_shared<engine::Material>("Dead");
        props.enemySkinDeadMaterials.emplace_back(dead);
        auto& skin = p.enemy->gameObject().AddComponent<engine::SkinnedMeshRenderer>();
        p.enemy->skinMeshRenderer = &skin;
        level.Begin();
        int pulses = level.medium();

        p.enemy->DamageEnemy(100, c.cutType);
        EXPECT_TRUE(p.enemy->IsDead());
        EXPECT_EQ(p.enemy->gameObject().activeSelf(), c.objectStaysOn);
        EXPECT_TRUE(p.faces->Faces[3]->activeSelf());
        EXPECT_FALSE(p.faces->Faces[0]->activeSelf());
        EXPECT_EQ(level.medium(), pulses + 1);
        EXPECT_FALSE(p.ragdoll->isAlive());
        // Compares the material object itself, so an equal-looking copy would not pass.
        EXPECT_EQ(skin.sharedMaterial() == dead, c.cutType == 6);
        EXPECT_EQ(probe.released, c.cutType == 6 ? 1 : 0);

        if (c.cutType == 6) {
            // The limp body is switched off after 15 s, caught here between 14.5 and 15.5 s.
            level.RunFor(14.5);
            EXPECT_TRUE(p.enemy->gameObject().activeSelf());
            level.RunFor(1);
            EXPECT_FALSE(p.enemy->gameObject().activeSelf());
        }
    }
}

TEST(EnemyController, ArmourEnemyMarksTwoDifferentPartsAndHidesTheMarksOnDeath) {
    EnemyLevel level;
    level.runtime.screen().width = 540;
    level.runtime.screen().height = 960;
    engine::GameObject& hud = level.scene.CreateGameObject("Hud");
    engine::GameObject& markTemplate = level.scene.CreateGameObject("HitMark", &hud.transform());
    markTemplate.AddComponent<HitMarkConstraint>();
    // The template stays hidden; each armour enemy gets its own two copies under the same parent.
    markTemplate.SetActive(false);
    level.ui->HitMark = &markTemplate;

    engine::Transform& point = level.AddPoint();
    std::vector<EnemyParts> enemies;
    // Parts and mark sizes are picked at random, so six enemies give twelve picks on which the
    // rules have to hold.
    for (int i = 0; i < 6; ++i) {
        EnemyParts p = level.AddEnemy(point, {-3.0f + i, 0, 12}, Kind::Armour);
        for (int part = 0; part < 6; ++part) {
            engine::GameObject& marker =
                level.scene.CreateGameObject("Marker" + std::to_string(part), &p.enemy->transform());
            // Each marker gets its own height, from 0 to 1.5, so a mark tied to the wrong part
            // would appear at a visibly different place.
            marker.transform().SetLocalPosition({0, 0.3f * part, 0});
            marker.SetActive(false);
            p.enemy->tapHitMarkForArmourEnemy.emplace_back(&marker);
        }
        enemies.push_back(p);
    }
    level.Begin();

    for (EnemyParts& p : enemies) {
        const auto& parts = p.enemy->selectBodyBoneForArmourEnemy;
        ASSERT_EQ(parts.size(), 2u);
        EXPECT_NE(parts[0], parts[1]);
        ASSERT_EQ(p.enemy->hitMarkFormCanvas.size(), 2u);
        // The two lists run in parallel: mark i on the canvas belongs to the part whose index is
        // in parts[i].
        for (size_t i = 0; i < 2; ++i) {
            ASSERT_GE(parts[i], 0);
            ASSERT_LT(parts[i], 6);
            engine::GameObject* marker = p.enemy->tapHitMarkForArmourEnemy[parts[i]].get();
            engine::GameObject* mark = p.enemy->hitMarkFormCanvas[i].get();
            EXPECT_TRUE(marker->activeSelf());
            EXPECT_FALSE(mark->activeSelf());  // shown once the wave starts
            EXPECT_EQ(mark->transform().parent(), &hud.transform());
            float scale = mark->transform().localScale().x;
            EXPECT_TRUE(std::abs(scale - 0.3f) < 1e-5f || std::abs(scale - 0.4f) < 1e-5f ||
                        std::abs(scale - 0.5f) < 1e-5f);
            EXPECT_EQ(mark->GetComponent<HitMarkConstraint>()->targetObject.get(), &marker->transform());
        }
        p.enemy->CallToMoveEnemy();
    }

    level.RunFor(0.5);
    auto* cam = level.camera->gameObject().GetComponent<engine::Camera>();
    EnemyParts& first = enemies.front();
    for (auto& mark : first.enemy->hitMarkFormCanvas) {
        EXPECT_TRUE(mark->activeSelf());
        // The mark is a canvas object, so its position is in screen pixels and must follow the
        // projected marker within half a pixel, even while the enemy walks.
        Vector3 want = cam->WorldToScreenPoint(mark->GetComponent<HitMarkConstraint>()->targetObject->position());
        EXPECT_NEAR(mark->transform().position().x, want.x, 0.5f);
        EXPECT_NEAR(mark->transform().position().y, want.y, 0.5f);
    }

    first.enemy->DamageEnemy(100, 6);
    for (auto& mark : first.enemy->hitMarkFormCanvas) EXPECT_FALSE(mark->activeSelf());
    // Another enemy's marks stay visible, so hiding must go through the dead enemy's own list and
    // not the shared parent.
    for (auto& mark : enemies[1].enemy->hitMarkFormCanvas) EXPECT_TRUE(mark->activeSelf());
}
