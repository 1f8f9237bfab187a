/*
 * Tests how a physically simulated enemy reacts to each weapon and grip: pins, knuckles, knife,
 * hammer, scissors, fire, neck hold, dragging, bees and blasts. ReactionLevel supplies a settled
 * enemy on a floor, and helpers read its face, sounds, pins and body velocities. Some reactions
 * act at once, while others are routines that the level's controls must run and that may apply
 * damage or force a frame later. Much of the checking is about what follows a hit: whether the
 * enemy falls, when it stands up again, and that death cancels whatever was still pending.
 */
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/EnemyTestRig.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/math/Mathf.h"

using namespace enemytest;
using engine::Vector3;

namespace {

// A level with a floor and the enemy's clips, one ragdoll enemy 10 units in front of the camera.
struct ReactionLevel : EnemyLevel {
    // Clips, floor and enemy are in place before Begin, and the short run lets the body come to
    // rest, so velocities measured later come from the hit. The default speed of 0 keeps the enemy
    // on its spot.
    explicit ReactionLevel(Kind kind = Kind::Normal, float speed = 0) {
        auto& library = runtime.system<engine::AudioLibrary>();
        for (const char* name : {"laugh", "stab", "choke"})
            library.Add(std::make_shared<engine::AudioClip>(name, 48000, std::vector<float>(4800, 0.2f)));
        AddGround();
        p = AddRagdollEnemy(AddPoint(), {0, 0, 10}, kind, speed);
        Begin();
        RunFor(0.2);  // settle on the floor
    }
    EnemyController& e() { return *p.enemy; }
    int plays(const char* clip) { return runtime.system<engine::AudioSystem>().nullDevice()->Count(clip); }
    // Gives the first visible face, or -1 when none is on. In these tests 0 is the normal face, 1
    // the one while held or burning, and 3 the dead one.
    int face() const {
        for (size_t i = 0; i < p.faces->Faces.size(); ++i)
            if (p.faces->Faces[i]->activeSelf()) return static_cast<int>(i);
        return -1;
    }
    // A hit may show any of the three hurt faces, so tests accept the range instead of one number.
    bool hurtFace() const { return face() >= 4 && face() <= 6; }
    bool standing() const { return p.ragdoll->isAlive(); }
    // Velocity of a body along the line from the enemy to the camera.
    float towardsCamera(const engine::Rigidbody& rb) const {
        // The projection is signed: positive means towards the camera, negative means thrown away
        // from it. The tests therefore look for values below a negative limit.
        return glm::dot(rb.velocity(), engine::Vec::Normalized(camera->position() - p.body->position()));
    }
    int pinsShown(int part) const {
        int n = 0;
        // Pins are child objects that get switched on, so the visible ones are counted rather than
        // the children.
        for (engine::Transform* pin : p.enemy->pinRefs[part]->transform().children()) n += pin->gameObject().activeSelf();
        return n;
    }
    // Runs a swipe reaction the way the player controls do: as their own routine.
    void Run(engine::Routine routine) { controls->StartCoroutine(std::move(routine)); }

    EnemyParts p;
};

// Finds the lowest part an armour enemy does not expose, for example 2 when 0 and 1 are exposed.
// Begin must have run first, since that fills the two entries read here.
int RefusedPart(const EnemyController& e) {
    for (int part = 0; part < 6; ++part)
        if (part != e.selectBodyBoneForArmourEnemy[0] && part != e.selectBodyBoneForArmourEnemy[1]) return part;
    return -1;
}

}  // namespace

TEST(EnemyReactions, PinsKnockDownEveryThirdHitAndKillOnTheFifthWithAPushAway) {
    ReactionLevel level;
    EnemyController& e = level.e();
    // Part 2 is the part pinned below, so its own body shows the push.
    engine::Rigidbody& arm = *e.puppetBones[2];

    for (int pin = 1; pin <= 2; ++pin) {
        e.ActivePin(2);
        EXPECT_TRUE(level.hurtFace());
        // The hurt face goes back to the normal one within this quarter second.
        level.RunFor(0.25);
        EXPECT_EQ(level.face(), 0);
        EXPECT_TRUE(level.standing());
        EXPECT_EQ(e.pinHitCount, pin);
    }
    EXPECT_EQ(level.pinsShown(2), 2);
    EXPECT_EQ(level.plays("stab"), 2);

    e.ActivePin(2);  // the third: down, thrown away from the camera, up again in 2 s
    EXPECT_FALSE(level.standing());
    // The third pin uses up the count, so the next knock-down again needs three hits.
    EXPECT_EQ(e.pinHitCount, 0);
    EXPECT_LT(level.towardsCamera(arm), -100);
    EXPECT_TRUE(e.standupCoroutine);

    e.ActivePin(2);
    // Four pins of 20 have been taken from 100. The count stands at 1 again, so the next pin would
    // not knock down, yet it kills.
    EXPECT_EQ(level.p.health->currentHealth, 20);
    level.RunFor(0.1);
    e.ActivePin(2);  // the fifth kills
    EXPECT_TRUE(e.IsDead());
    EXPECT_EQ(level.face(), 3);
    EXPECT_EQ(e.pinHitCount, 1);  // a kill counts no pin
    EXPECT_LT(level.towardsCamera(arm), -200);
    // Runs past the 2 s stand-up that the third pin scheduled, which the death must have
    // cancelled.
    level.RunFor(2.5);
    EXPECT_FALSE(level.standing());
    EXPECT_EQ(level.face(), 3);  // no delayed face over the dead one
}

TEST(EnemyReactions, RepeatedPinsNeverKnockDownAShooterButPushItsTimerBack) {
    ReactionLevel level(Kind::Shooter);
    EnemyController& e = level.e();
    // Six pins cost 120, so the usual 100 health would end in a kill before the shooter's immunity
    // was shown.
    level.p.health->startHealth = level.p.health->currentHealth = 200;
    // A 30 s timer keeps the shooter from firing and ending the run during the test.
    e.shooterWeaponVariables.push_back({"Gun", nullptr, 30, 51, 53});
    engine::GameObject& board = level.scene.CreateGameObject("TimerBoard", &e.transform());
    e.shootTimerCanvasObj = &board.transform();
    e.CallToMoveEnemy();
    level.RunFor(2);

    float timer = e.shootTimer;
    for (int pin = 0; pin < 6; ++pin) e.ActivePin(1);
    EXPECT_TRUE(level.standing());
    // The count goes past 3 because it is the knock-down that resets it, and a shooter has none.
    EXPECT_EQ(e.pinHitCount, 6);
    EXPECT_EQ(e.shootTimer, 0);
    // Confirms that the timer had been running, since the 0 above would prove nothing otherwise.
    EXPECT_GT(timer, 1.9f);
    EXPECT_EQ(level.p.health->currentHealth, 80);
}

TEST(EnemyReactions, KnuckleThrowsANormalEnemyBackAndUpButOnlyShovesAStandingShooter) {
    for (Kind kind : {Kind::Normal, Kind::Shooter}) {
        SCOPED_TRACE(static_cast<int>(kind));
        ReactionLevel level(kind);
        EnemyController& e = level.e();
        e.shooterWeaponVariables.push_back({"Gun", nullptr, 30, 51, 53});
        e.shootTimer = 2.5f;
        engine::GameObject& knuckleTemplate = *e.KnuckleParticle;
        // Hit effects are copied in beside the template, so one more child of its parent means one
        // new effect.
        size_t copiesBefore = knuckleTemplate.transform().parent()->childCount();

        e.KnucklesAttack(0);
        EXPECT_EQ(level.p.health->currentHealth, 80);
        EXPECT_TRUE(level.hurtFace());
        for (size_t spine : {0u, 1u}) {
            const engine::Rigidbody& rb = *e.spineRbsForKnucklesAttack[spine];
            EXPECT_GT(rb.velocity().y, 50);
            EXPECT_LT(level.towardsCamera(rb), -20);
        }
        // The hit effect goes up to the struck part, straight over the template.
        engine::Transform& holder = *knuckleTemplate.transform().parent();
        // Must stop the test on failure, because the next step takes the last child to be the new
        // copy.
        ASSERT_EQ(holder.childCount(), copiesBefore + 1);
        engine::Transform& copy = *holder.children().back();
        EXPECT_TRUE(copy.gameObject().activeSelf());
        // The copy takes its height from the struck part and its depth from the template, so it
        // appears in front of the body and not inside it.
        EXPECT_NEAR(copy.position().y, e.puppetBones[0]->position().y, 1e-4f);
        EXPECT_NEAR(copy.position().z, knuckleTemplate.transform().position().z, 1e-4f);

        if (kind == Kind::Shooter) {
            EXPECT_TRUE(level.standing());
            // A knuckle costs the shooter one second of its timer, from 2.5 to 1.5. No frame has
            // run since the hit, so the tolerance can be tiny.
            EXPECT_NEAR(e.shootTimer, 1.5f, 1e-5f);
            EXPECT_FALSE(e.standupCoroutine);
            level.RunFor(1);
            EXPECT_TRUE(level.standing());
            EXPECT_TRUE(level.hurtFace());  // a knuckle leaves its hurt face
            continue;
        }
        EXPECT_FALSE(level.standing());
        // The stand-up comes 2 s after the hit, checked just before at 1.9 s and just after at 2.1
        // s.
        level.RunFor(1.9);
        EXPECT_FALSE(level.standing());
        EXPECT_TRUE(level.hurtFace());
        level.RunFor(0.2);
        EXPECT_TRUE(level.standing());
    }
}

TEST(EnemyReactions, KnifeDealsFiftyAndSeversOnAKillButNeverFellsAShooter) {
    ReactionLevel level(Kind::Shooter);
    EnemyController& e = level.e();
    e.shooterWeaponVariables.push_back({"Gun", nullptr, 30, 51, 53});
    size_t bloodBefore = e.boneCutBloodParticles[3]->transform().parent()->childCount();

    // The knock-down is a random draw, so one hit would prove little. Health is put back to 100
    // before eleven of the hits, and the twelfth starts from 50 and must kill.
    for (int hit = 0; hit < 12 && !e.IsDead(); ++hit) {
        e.shootTimer = 2;
        // Never more than one hit short of a kill, so every draw of the knock-down gets tried.
        level.p.health->currentHealth = hit < 11 ? 100 : 50;
        level.Run(e.KnifeAttack(3));
        // Lets a full frame pass, so the effects of the hit are in place before they are read.
        level.runtime.Tick();
        if (e.IsDead()) break;
        EXPECT_TRUE(level.standing());
        EXPECT_EQ(level.p.health->currentHealth, 50);
        EXPECT_NEAR(e.shootTimer, 1, 0.02f);
    }
    EXPECT_TRUE(e.IsDead());
    EXPECT_FALSE(e.gameObject().activeSelf());  // severed at the right arm: the cut body takes over
    EXPECT_GT(e.boneCutBloodParticles[3]->transform().parent()->childCount(), bloodBefore);
}

// Runs twelve separate levels, each with a different fixed seed: the draws vary between trials but
// repeat from one test run to the next.
TEST(EnemyReactions, KnifeFellsANormalEnemyAboutEveryOtherHitAndPushesItDown) {
    int felled = 0;
    for (int trial = 0; trial < 12; ++trial) {
        ReactionLevel level;
        EnemyController& e = level.e();
        level.runtime.random().Seed(1000 + trial);
        level.Run(e.KnifeAttack(1));
        // The routine runs up to its first wait as soon as it is started, so a knock-down can
        // already be seen here, before any tick.
        if (level.standing()) {
            level.runtime.Tick();
            EXPECT_TRUE(level.standing());
            EXPECT_EQ(level.p.health->currentHealth, 50);
            continue;
        }
        ++felled;
        // Damage and the push wait one frame behind the knock-down.
        EXPECT_EQ(level.p.health->currentHealth, 100);
        level.runtime.Tick();
        EXPECT_EQ(level.p.health->currentHealth, 50);
        // The push is directed downwards, unlike the knuckle's, which throws the body up and back.
        EXPECT_LT(e.spineRbsForKnucklesAttack[1]->velocity().y, -50);
        EXPECT_TRUE(e.standupCoroutine);
    }
    // Of twelve trials, 2 to 10 may fall. The wide range allows for chance but rejects a knife
    // that always or never fells.
    EXPECT_GT(felled, 1);
    EXPECT_LT(felled, 11);
}

TEST(EnemyReactions, HammerHitsArmourAnywhereAndFellsEveryKindWithItsOwnDirection) {
    for (Kind kind : {Kind::Armour, Kind::Shooter}) {
        SCOPED_TRACE(static_cast<int>(kind));
        ReactionLevel level(kind);
        EnemyController& e = level.e();
        e.shooterWeaponVariables.push_back({"Gun", nullptr, 30, 51, 53});
        e.shootTimer = 2;
        // The armour enemy is struck on a part that would refuse the other weapons, which shows
        // that the hammer ignores the marks.
        int part = kind == Kind::Armour ? RefusedPart(e) : 4;

        level.Run(e.HammerAttack({1, 0, 0}, part));
        EXPECT_EQ(level.p.health->currentHealth, 80);
        EXPECT_FALSE(level.standing());
        EXPECT_EQ(e.shootTimer, 0);  // the knock-down resets the timer
        // The hit was accepted, so the mocking board must stay hidden.
        EXPECT_FALSE(e.armourCanvas->activeSelf());
        level.runtime.Tick();
        // The push follows the direction passed in, here along x, and the two spine bodies get
        // different strengths. It arrives one frame after the knock-down, hence the tick above.
        EXPECT_NEAR(e.spineRbsForKnucklesAttack[0]->velocity().x, 300, 60);
        EXPECT_NEAR(e.spineRbsForKnucklesAttack[1]->velocity().x, 200, 60);
        EXPECT_TRUE(level.hurtFace());
        level.RunFor(2.1);
        EXPECT_TRUE(level.standing());
    }

    // A hammer kill severs at the struck part; the rest of the swing lands on a switched-off body.
    ReactionLevel level;
    EnemyController& e = level.e();
    // Exactly the damage of one hammer blow, so health lands on 0.
    level.p.health->currentHealth = 20;
    level.Run(e.HammerAttack({0, 0, 1}, 4));
    EXPECT_TRUE(e.IsDead());
    EXPECT_FALSE(e.gameObject().activeSelf());
    // Outlasts the usual 2 s, so a stand-up or push left over from the swing would have shown its
    // effect.
    level.RunFor(2.5);
    EXPECT_FALSE(e.gameObject().activeSelf());
    EXPECT_FALSE(level.standing());
}

TEST(EnemyReactions, RefusedArmourHitOnlyLaughsAndShowsTheBoardForTwoSeconds) {
    ReactionLevel level(Kind::Armour);
    EnemyController& e = level.e();
    const int refused = RefusedPart(e);
    // One entry for each weapon that armour can refuse. The knife is a routine and has to be run
    // by the controls, while the others act directly.
    std::function<void()> hits[] = {
        [&] { e.ActivePin(refused); },
        [&] { e.KnucklesAttack(refused); },
        [&] { e.ScissorAttack(refused); },
        [&] { level.Run(e.KnifeAttack(refused)); },
    };
    for (auto& hit : hits) {
        hit();
        EXPECT_TRUE(e.armourCanvas->activeSelf());
        level.RunFor(0.4);  // a refused hit while the board shows does not restart it
    }
    // Hits come at 0, 0.4, 0.8 and 1.2 s, all while the board shows, so the laugh is heard only
    // for the first.
    EXPECT_EQ(level.plays("laugh"), 1);
    EXPECT_EQ(e.randomEmoji->Emojis[e.randomEmoji->randomNum]->activeSelf(), true);
    // Had the last hit at 1.2 s restarted the two seconds, the board would stay until 3.2 s and
    // the next check would fail.
    level.RunFor(0.5);  // 2.1 s after the first refused hit
    EXPECT_FALSE(e.armourCanvas->activeSelf());
    EXPECT_EQ(level.p.health->currentHealth, 100);
    EXPECT_TRUE(level.standing());
    EXPECT_EQ(level.face(), 0);
    EXPECT_EQ(level.pinsShown(refused), 0);

    // Once hidden, the next refused hit shows it again; an exposed part takes the hit.
    e.ScissorAttack(refused);
    EXPECT_EQ(level.plays("laugh"), 2);
    e.ScissorAttack(e.selectBodyBoneForArmourEnemy[1]);
    // A scissor hit deals 30, and the refused one just before it cost nothing.
    EXPECT_EQ(level.p.health->currentHealth, 70);
}

TEST(EnemyReactions, BurningStopsTheEnemyUntilTheFingerLifts) {
    // Part 2 belongs to the body, while 100 matches no part: it still stops the enemy but brings
    // neither flames nor damage.
    for (int part : {2, 100}) {
        SCOPED_TRACE(part);
        ReactionLevel level(Kind::Normal, 1);
        EnemyController& e = level.e();
        FireParticleHandler& fire = *e.fireParticleHandler;
        // Three seconds of burning would wear down 100 health, so a large reserve keeps the enemy
        // alive.
        level.p.health->startHealth = level.p.health->currentHealth = 1000;
        e.CallToMoveEnemy();
        level.RunFor(0.5);
        float z = level.p.body->position().z;

        // Burning is driven by a call on each frame, as with a finger kept on the enemy.
        for (int frame = 0; frame < 180; ++frame) {
            e.BurnBodyPart(part);
            level.runtime.Tick();
            ASSERT_TRUE(level.AnimNumber(level.p) == 21 || level.AnimNumber(level.p) == 22);
        }
        EXPECT_FALSE(e.canEnemyAnimate);
        EXPECT_FALSE(e.canShootTimerActivate);
        EXPECT_EQ(level.face(), 1);
        EXPECT_TRUE(level.standing());  // fire does not knock down
        EXPECT_NEAR(level.p.body->position().z, z, 0.05f);  // no step while burning
        // Only a touched doll part sets the effect burning, capped at 25 flames on that part.
        EXPECT_EQ(fire.enemyBoneSelected, part != 100);
        if (part != 100) {
            EXPECT_EQ(fire.burnPart, part);
            EXPECT_EQ(fire.particleCount, 25);
            EXPECT_LT(level.p.health->currentHealth, 1000);
        } else {
            EXPECT_EQ(level.p.health->currentHealth, 1000);
        }

        e.DeselectDuringBurn();
        EXPECT_EQ(level.face(), 0);
        level.RunFor(0.5);
        EXPECT_EQ(level.AnimNumber(level.p), 1);
        // At 1 unit per second the enemy covers about 0.5 in this half second; asking for more
        // than 0.3 leaves time to get moving.
        EXPECT_LT(level.p.body->position().z, z - 0.3f);
    }

    // A stationary enemy goes back to idle.
    ReactionLevel still;
    still.e().BurnBodyPart(100);
    still.e().DeselectDuringBurn();
    // Animation 0 is idle. With a speed of 0 the enemy must not return to the walk that a moving
    // one resumes.
    EXPECT_EQ(still.AnimNumber(still.p), 0);
}

TEST(EnemyReactions, NeckHoldLiftsAndChokesAHundredHealthEnemyToAHeadBurstInTwoSeconds) {
    ReactionLevel level;
    EnemyController& e = level.e();
    engine::Transform& handle = *e.chestHoldPoint;
    e.StartHoldNeckAttack();
    e.StartHoldNeckAttack();  // already held: no second routine
    EXPECT_FALSE(level.standing());
    EXPECT_TRUE(handle.gameObject().activeSelf());
    EXPECT_TRUE(e.chokeRedEffect->activeSelf());
    EXPECT_EQ(level.plays("choke"), 1);
    // Read after the hold has placed the handle, so the later comparison measures the lift alone.
    float startHeight = handle.position().y;

    level.RunFor(0.5);
    EXPECT_FALSE(level.standing());  // limp for the first second
    EXPECT_EQ(level.face(), 1);
    EXPECT_GT(handle.position().y, startHeight + 0.5f);
    EXPECT_LT(handle.position().y, e.yEnemyPos + 3);
    level.RunFor(0.7);
    EXPECT_TRUE(level.standing());  // then struggling loosely
    // The ragdoll counts as standing again but is pinned very weakly, so the body hangs and
    // wriggles instead of snapping to its pose.
    EXPECT_NEAR(level.p.ragdoll->pinWeight(), 0.01f, 1e-6f);

    // RunUntil starts counting here, so the 0.5 + 0.7 s already spent are added back.
    double died = 1.2 + level.RunUntil([&] { return e.IsDead(); }, 2);
    // Choking takes about 34 at a time: 100, 66, 32, then 0. The third bite of damage therefore
    // kills, at about 2 s.
    EXPECT_NEAR(died, 2.05, 0.15);
    EXPECT_EQ(level.p.health->currentHealth, 0);
    EXPECT_FALSE(e.gameObject().activeSelf());  // the head-burst body takes over
}

TEST(EnemyReactions, NeckHoldReleasedEarlyStandsTheEnemyUpAndStopsTheDamage) {
    ReactionLevel level;
    EnemyController& e = level.e();
    level.p.health->startHealth = level.p.health->currentHealth = 1000;
    e.StartHoldNeckAttack();
    level.RunFor(3.5);  // limp 1 s, struggling 2 s, limp again
    EXPECT_FALSE(level.standing());
    EXPECT_FALSE(level.p.animator->enabled());
    e.ChangeEnemyFaceExperssion(2);  // what the controls do on release
    e.CallEnemyToStandUp(2);
    int health = level.p.health->currentHealth;
    // Five rounds of 34 in 3.5 s leave about 830. The tolerance of 10 is smaller than one round,
    // so a missing or extra round fails.
    EXPECT_NEAR(health, 1000 - 5 * 34, 10);
    EXPECT_FALSE(e.chestHoldPoint->gameObject().activeSelf());
    EXPECT_FALSE(e.chokeRedEffect->activeSelf());

    level.RunFor(2.1);
    EXPECT_TRUE(level.standing());
    EXPECT_EQ(level.face(), 0);
    EXPECT_TRUE(level.p.animator->enabled());  // it walks on animated, not on a frozen pose
    // Compared with the health at release: the choking must end with the stand-up request and not
    // run on in the background.
    EXPECT_EQ(level.p.health->currentHealth, health);
    e.StartHoldNeckAttack();  // a new hold can start
    EXPECT_TRUE(e.chestHoldPoint->gameObject().activeSelf());
}

TEST(EnemyReactions, HoldingABodyPartHangsItFromItsHandleUntilTheStandUp) {
    ReactionLevel level;
    EnemyController& e = level.e();
    int pulses = level.medium();
    // The returned handle is what the caller moves to drag the part; the body follows through
    // physics.
    engine::Transform* handle = e.HoldBodyPart(2);
    ASSERT_EQ(handle, e.holdPoints[2].get());
    EXPECT_FALSE(level.standing());
    EXPECT_EQ(level.face(), 1);
    EXPECT_EQ(level.medium(), pulses + 1);
    EXPECT_TRUE(handle->gameObject().activeSelf());
    EXPECT_NEAR(engine::Vec::Distance(handle->position(), e.puppetBones[2]->position()), 0, 1e-4f);
    // The held part's colliders become triggers, so the part does not push against things while it
    // is dragged. The others stay solid.
    EXPECT_TRUE(e.partCollidersForHoldControl[2].colliderRefs[0]->isTrigger());
    EXPECT_FALSE(e.partCollidersForHoldControl[3].colliderRefs[0]->isTrigger());
    EXPECT_TRUE(e.HoldHeadParticle->activeSelf());

    // Dragging the handle drags the limp arm with it.
    for (int frame = 0; frame < 60; ++frame) {
        // Small steps over 60 frames raise the handle by 1.2 units, which lets the joint follow
        // instead of being torn by a jump.
        handle->SetPosition(handle->position() + Vector3{0, 0.02f, 0});
        level.runtime.Tick();
    }
    level.RunFor(0.3);
    EXPECT_NEAR(e.puppetBones[2]->position().y, handle->position().y, 0.1f);
    EXPECT_GT(level.p.pelvis->position().y, 1.3f);  // the body hangs from it

    handle->gameObject().SetActive(false);
    e.CallEnemyToStandUp(2);
    // The stand-up request itself undoes the hold, making the colliders solid and hiding the
    // particle before the enemy is up.
    EXPECT_FALSE(e.partCollidersForHoldControl[2].colliderRefs[0]->isTrigger());
    EXPECT_FALSE(e.HoldHeadParticle->activeSelf());
    level.RunFor(2.1);
    EXPECT_TRUE(level.standing());

    EXPECT_EQ(e.HoldBodyPart(100), nullptr);  // no such part: nothing happens
    EXPECT_TRUE(level.standing());
}

TEST(EnemyReactions, FromTheFourthBeeBiteTheEnemyStaysLimp) {
    ReactionLevel level;
    EnemyController& e = level.e();
    for (int bite = 1; bite <= 3; ++bite) {
        e.ActOnBeeBite();
        EXPECT_TRUE(level.hurtFace());
        level.RunFor(0.25);
        EXPECT_EQ(level.face(), 0);
        EXPECT_TRUE(level.standing());
    }
    e.ActOnBeeBite();
    EXPECT_FALSE(level.standing());
    // Twice as long as the 2 s after which other knock-downs end, showing that bees schedule no
    // stand-up of their own.
    level.RunFor(4);
    EXPECT_FALSE(level.standing());
    e.ActOnBeeBite();
    EXPECT_FALSE(level.standing());
    EXPECT_EQ(e.beeBiteCount, 5);

    // Only an explicit request gets the enemy up again after the bees.
    e.CallEnemyToStandUp(0.5f);
    level.RunFor(0.6);
    EXPECT_TRUE(level.standing());
    e.ActOnBeeBite();  // the count only grows: down again at once
    EXPECT_FALSE(level.standing());
}

TEST(EnemyReactions, BlastKillsOutrightAndThrowsTheBodyUpOneFrameLater) {
    ReactionLevel level;
    EnemyController& e = level.e();
    engine::Rigidbody& pelvis = *level.p.pelvis;
    int souls = level.game->currentLevelSoulCount;
    // The blast centre lies 1 unit behind the pelvis as seen from the camera, so the body should
    // fly towards the camera. The 10 health-independent kill needs no damage beforehand.
    level.Run(e.ExplosionCollisionDeath(pelvis.position() + Vector3{0, 0, 1}, 10, 500, &pelvis));
    EXPECT_TRUE(e.IsDead());
    EXPECT_TRUE(e.gameObject().activeSelf());  // a limp whole body
    EXPECT_EQ(level.game->currentLevelSoulCount, souls + 1);
    // The body is already limp, but the force has not been applied yet.
    EXPECT_LT(pelvis.velocity().y, 1);
    level.runtime.Tick();
    EXPECT_GT(pelvis.velocity().y, 5);
    // The centre was on the positive z side, so being thrown away from it gives a negative z
    // velocity.
    EXPECT_LT(pelvis.velocity().z, -5);  // away from the blast
}
