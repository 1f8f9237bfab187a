// Acid and lava pools, the bee hive, the shark pool, the monster plant, the TNT charge and the
// level-end set piece on their real prefabs with real Enemy rigs: each finishes its enemy its own
// way, pays one soul per kill and leaves the wave consistent; a second enemy arriving later.

#include <gtest/gtest.h>

#include "engine/anim/ConstraintRig.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/MeshRenderer.h"
#include "game/enemies/CutEnemyBodyBonesRef.h"
#include "game/enemies/CutEnemyHandler.h"
#include "game/modules/AcidCollision.h"
#include "game/modules/BeeHiveModuleHandler.h"
#include "game/modules/BeeMovement.h"
#include "game/modules/BeeReferences.h"
#include "game/modules/EndModuleHandler.h"
#include "game/modules/MonsterModuleHandler.h"
#include "game/modules/SharkMovement.h"
#include "tests/game/modules/ModuleLevel.h"

using namespace moduletest;
using engine::Vector3;

namespace {

// Counts the bones that hold a damage coroutine at this moment. Bones without an AcidCollision are
// skipped. The result changes as bones touch the pool, so callers that need a fixed number must
// store it.
int Burned(const Enemy& e) {
    int n = 0;
    for (auto& bone : e.bones())
        if (auto* acid = bone->gameObject().GetComponent<AcidCollision>(); acid && acid->damageCoroutine) ++n;
    return n;
}

}  // namespace

// Carries only the prefab name. The test builds its own ModuleLevel, so the fixture has no state
// to share.
class Pool : public ::testing::TestWithParam<const char*> {};

TEST_P(Pool, BurnsEveryTouchingBoneInRealTimeUntilTheEnemyDies) {
    ModuleLevel level;
    // Selects which of the two looks must be on; the other one must be off.
    const bool lava = std::string(GetParam()) == "LavaPool";
    engine::GameObject& pool = level.Place(GetParam(), {0, 0, 0});
    Enemy victim = level.Fighter({0, 1.0f, 0});
    Enemy other = level.Fighter({3, 0, 6});
    level.Begin();
    engine::GameObject& arrow = pool.transform().Find("Arrow")->gameObject();
    EXPECT_TRUE(arrow.activeSelf());
    victim.Throw({0, -2, 0});
    level.RunUntil([&] { return Burned(victim) > 0; }, 2);
    // The wait above ends at the first burning bone. This gives more of the body time to reach the
    // pool before the bones are counted.
    level.RunFor(0.2);
    const int bones = Burned(victim);
    ASSERT_GT(bones, 0);
    EXPECT_FALSE(arrow.activeSelf()) << "the hint goes once the pool is used";
    EXPECT_TRUE(level.runtime.log().Contains("BodyBone Collision..."));
    EXPECT_GT(level.Played("acidBurn"), 0);
    // The burned bone shows the pool's look.
    for (auto& bone : victim.bones()) {
        auto* acid = bone->gameObject().GetComponent<AcidCollision>();
        if (!acid->damageCoroutine) continue;
        EXPECT_TRUE(acid->meshRenderer->gameObject().activeSelf());
        EXPECT_TRUE((lava ? acid->lavaParticle : acid->acidParticle)->activeSelf());
        EXPECT_FALSE((lava ? acid->acidParticle : acid->lavaParticle)->activeSelf());
        EXPECT_EQ(acid->meshRenderer->sharedMaterial()->name(), (lava ? acid->lavaMat : acid->acidMat).name());
    }

    // Slow motion does not slow the ticks: one per bone every half second of real time.
    level.runtime.time().SetTimeScale(0.1f);
    int health = victim.health->currentHealth;
    for (int frame = 0; frame < 120; ++frame) level.runtime.Tick();
    // The loss may be one to three points per burning bone: with 5 bones, 10 give or take 5. Ticks
    // that followed the slowed clock would take about a tenth of that, around 1 point, and fall
    // below the window.
    EXPECT_NEAR(health - victim.health->currentHealth, 2 * Burned(victim), Burned(victim));
    level.runtime.time().SetTimeScale(1);

    int souls = level.game->currentLevelSoulCount;
    level.RunUntil([&] { return victim.controller->IsDead(); }, 60);
    EXPECT_TRUE(victim.controller->IsDead());
    // Several bones can be burning when the enemy dies. The extra second shows that ticks after
    // the death do not pay again.
    level.RunFor(1);
    EXPECT_EQ(level.game->currentLevelSoulCount, souls + 1);
    EXPECT_EQ(EnemyWaveController::instance->GetRandomEnemyFromPoint(), other.controller);
}

// Without a name function gtest numbers the runs, so AcidPool is /0 and LavaPool is /1.
INSTANTIATE_TEST_SUITE_P(Prefabs, Pool, ::testing::Values("AcidPool", "LavaPool"));

TEST(BeeHive, FallsAndSendsBeesThatStingTheLivingEnemiesOfThePointOnFreeSpotsOnly) {
    ModuleLevel level;
    engine::GameObject& hive = level.Place("BeeHive", {0, 2.6f, 0});
    auto* handler = hive.GetComponent<BeeHiveModuleHandler>();
    Enemy first = level.Fighter({0, 1.2f, 0});
    Enemy second = level.Fighter({3, 0, 4});
    level.Begin();
    // Read before any bee is out, as the full number of spots. The list is read again after the
    // stings, when it may have shrunk.
    const size_t spots = first.controller->beeReferences->beeRefs.size();
    ASSERT_EQ(spots, 6u) << "one landing spot per body part";
    // Thrown upwards, because the hive hangs above the enemy and has to be struck from below.
    first.Throw({0, 4, 0});
    level.RunUntil([&] { return static_cast<bool>(handler->beeGenerator); }, 2);
    ASSERT_TRUE(handler->beeGenerator);
    EXPECT_LT(hive.transform().position().y, 2.6f + 0.3f);
    level.RunFor(10);
    const int stings = level.Played("beeSting");
    EXPECT_GT(stings, 0);
    EXPECT_GT(level.Played("bee"), stings - 1);
    for (const Enemy* e : {&first, &second}) {
        EXPECT_LE(e->controller->beeBiteCount, static_cast<int>(spots));
        // Bites and spots still free may add up to six at most. For example, 2 bites with 3 free
        // spots pass, but 3 bites with 4 free spots would mean that a used spot was still on
        // offer.
        EXPECT_EQ(e->controller->beeBiteCount + static_cast<int>(e->controller->beeReferences->beeRefs.size()) <=
                      static_cast<int>(spots),
                  true);
    }
    // Ties sound to count: each sting heard is one bite booked on one of the two enemies.
    EXPECT_EQ(first.controller->beeBiteCount + second.controller->beeBiteCount, stings);
    EXPECT_EQ(level.Spawned("BeeBite"), 0) << "the test level has no bee template";

    // Nobody alive at the point: the next release stops the hive for good.
    first.controller->DamageEnemy(200, 6, false);
    second.controller->DamageEnemy(200, 6, false);
    level.RunFor(0.5);
    // Taken half a second after both deaths. If the number is the same two seconds later, no
    // further bee was released.
    const size_t bees = level.scene.FindObjectsOfType<BeeMovement>(true).size();
    level.RunFor(2);
    EXPECT_EQ(level.scene.FindObjectsOfType<BeeMovement>(true).size(), bees);
    EXPECT_EQ(level.game->currentLevelSoulCount, 2);
}

TEST(BeeHive, ABeeWhoseVictimDiesOnTheWayFliesBackHome) {
    ModuleLevel level;
    engine::GameObject& hive = level.Place("BeeHive", {0, 2.6f, 0});
    Enemy victim = level.Fighter({4, 0, 4});
    level.Begin();
    // Clones a bee from the hive's own template and flies it by hand, so the test does not depend
    // on the hive falling or on its choice of victim.
    engine::GameObject& bee = level.scene.Instantiate(*hive.GetComponent<BeeHiveModuleHandler>()->beeObj,
                                                      hive.transform().position(), engine::Quaternion(1, 0, 0, 0),
                                                      &hive.transform());
    auto* flight = bee.GetComponent<BeeMovement>();
    // The victim and the landing spot are set before the bee is switched on, so it has somewhere
    // to fly from its first active frame.
    flight->SetReferences(victim.controller, victim.controller->beeReferences->GetRandomBeeOnEnemy());
    bee.SetActive(true);
    const Vector3 home = hive.transform().position();
    // Long enough for the bee to be under way but not to have stung, which the bite count of 0 at
    // the end confirms.
    level.RunFor(0.6);
    victim.controller->DamageEnemy(200, 6, false);
    level.RunFor(12);
    EXPECT_LT(engine::Vec::Distance(bee.transform().position(), home), 0.5f);
    EXPECT_TRUE(bee.transform().GetChild(0)->gameObject().activeSelf()) << "it stays visible";
    EXPECT_EQ(victim.controller->beeBiteCount, 0);
}

TEST(SharkPool, TheSharkLeapsAtTheFirstBodyBitesItDeadAndLeavesTheSecondToTheWater) {
    ModuleLevel level;
    engine::GameObject& pool = level.Place("SharkPool", {0, 0, 0});
    auto* shark = pool.GetComponentInChildren<SharkMovement>();
    Enemy first = level.Fighter({0.3f, 1.6f, 0});
    Enemy second = level.Fighter({-0.5f, 4.5f, 0.5f});
    // Stays clear of the pool and survives, so the wave still has someone to pick at the end.
    Enemy third = level.Fighter({4, 0, 6});
    level.Begin();
    // Circling: around the pool's centre at its radius.
    level.RunFor(0.5);
    // The shark circles its parent transform, so the centre is read from there and not from the
    // prefab root.
    Vector3 centre = shark->transform().parent()->position();
    EXPECT_NEAR(engine::Vec::Distance(shark->transform().position(), centre), shark->Radius, 0.01f);

    engine::GameObject& arrow = pool.transform().Find("Arrow")->gameObject();
    EXPECT_TRUE(arrow.activeSelf());
    first.Throw({0, -1, 0});
    level.RunUntil([&] { return shark->isModlueActivated; }, 2);
    // The shark aims at the pelvis, whichever bone set it off.
    EXPECT_EQ(shark->enemyTarget.get(), &first.bone("pelvis"));
    EXPECT_FALSE(arrow.activeSelf());
    EXPECT_TRUE(first.controller->sharkTargetedThisEnemy);
    EXPECT_FALSE(shark->poolCollider->enabled());
    // Timed from the moment the shark is set off. A bite that never comes returns about 2 s and
    // fails the 1.0 limit too.
    double bite = level.RunUntil([&] { return first.controller->IsDead(); }, 2);
    EXPECT_LT(bite, 1.0);
    EXPECT_TRUE(shark->bloodParticle->activeSelf());
    EXPECT_GT(level.Played("bite"), 0);
    level.RunFor(1.5);
    EXPECT_TRUE(first.root().activeSelf()) << "the shark's prey stays in sight in the water";
    EXPECT_EQ(level.game->currentLevelSoulCount, 1);

    second.Throw({0, -1, 0});
    level.RunFor(2);
    // Still the first pelvis: a second body does not draw the shark again. It dies by the water
    // instead, and unlike the prey its root is switched off.
    EXPECT_EQ(shark->enemyTarget.get(), &first.bone("pelvis"));
    EXPECT_FALSE(second.controller->sharkTargetedThisEnemy);
    EXPECT_TRUE(second.controller->IsDead()) << "the water takes the second one";
    EXPECT_FALSE(second.root().activeSelf());
    // One soul for the shark's kill and one for the water's.
    EXPECT_EQ(level.game->currentLevelSoulCount, 2);
    EXPECT_EQ(EnemyWaveController::instance->GetRandomEnemyFromPoint(), third.controller);
}

TEST(MonsterPlant, EatsTheFirstEnemyInReachKeepsItsUpperHalfPinnedAndLetsTheCameraGoAfterTheFade) {
    ModuleLevel level;
    engine::GameObject& plant = level.Place("MonsterPlant", {0, 0, 0});
    auto* eater = plant.GetComponent<MonsterModuleHandler>();
    Enemy first = level.Fighter({0, 0.1f, 3.5f});
    Enemy second = level.Fighter({0.5f, 0.1f, 6.0f});
    level.Fighter({5, 0, 8});
    level.Begin();
    // At its starting distance of 3.5 the first enemy must not set the plant off, so that the
    // throw is what brings it into reach.
    ASSERT_FALSE(eater->plantIsEating);
    engine::GameObject& arrow = plant.transform().Find("Arrow")->gameObject();
    EXPECT_TRUE(arrow.activeSelf());
    first.Throw({0, 0, -4});
    level.RunUntil([&] { return eater->plantIsEating; }, 2);
    ASSERT_TRUE(eater->plantIsEating);
    EXPECT_FALSE(arrow.activeSelf());
    EXPECT_EQ(PlayerControls::instance->moduleTarget.get(), eater->cameraTarget.get());
    level.RunUntil([&] { return first.controller->IsDead(); }, 1);
    EXPECT_TRUE(first.controller->IsDead());
    CutEnemyBodyBonesRef& eaten = *first.controller->enemyCutHandler->cutEnemyBodyBonesRefs[1];
    EXPECT_TRUE(eaten.gameObject().activeSelf()) << "cut body 1 took the enemy's place";
    // Asserted before indexing, because the checks below read points 0 and 1 along with their
    // targets.
    ASSERT_EQ(eater->enemyFixedPoints.size(), 2u);
    EXPECT_EQ(eater->enemyFixedPoints[0].get(), eaten.partOneRbs[1].get());
    // The plant holds this body at its target, so gravity must not pull on it.
    EXPECT_FALSE(eater->enemyFixedPoints[0]->useGravity());

    // Measured from the kill. The head rig's weight is checked in the very frame the camera is let
    // go, which ties the release to the end of the fade.
    double fade = level.RunUntil([&] { return !PlayerControls::instance->moduleTarget; }, 3);
    EXPECT_NEAR(fade, 0.9, 0.1);
    EXPECT_LE(eater->headRig->weight, 0.1f);
    for (int i = 0; i < 2; ++i)
        EXPECT_LT(engine::Vec::Distance(eater->enemyFixedPoints[i]->position(), eater->targetTranforms[i]->position()), 0.3f)
            << i;

    second.root().transform().SetPosition({0.5f, 0.1f, 2.5f});  // walks into the reach
    level.RunFor(1);
    // The log line proves that the plant did notice the second enemy. Without it, the survival
    // check would also pass if the enemy had never come within reach.
    EXPECT_TRUE(level.runtime.log().Contains("Monster thas target"));
    EXPECT_FALSE(second.controller->IsDead()) << "the plant eats once";
    EXPECT_EQ(level.game->currentLevelSoulCount, 1);
    // Two enemies are still alive and the pick is random, so the test can only rule out the eaten
    // one.
    EXPECT_NE(EnemyWaveController::instance->GetRandomEnemyFromPoint(), first.controller);

    // The eaten half stays in the mouth for the rest of the level, past a cut body's 15 s.
    level.RunFor(16);
    EXPECT_TRUE(eaten.gameObject().activeInHierarchy());
    EXPECT_LT(engine::Vec::Distance(eater->enemyFixedPoints[0]->position(), eater->targetTranforms[0]->position()), 0.3f);
}

TEST(TNT, AnyBodyTouchingTheChargeBlastsItOnce) {
    ModuleLevel level;
    // Held as a Ref because the blast destroys the object: a Ref then tests false, whereas a plain
    // pointer would be left dangling.
    engine::Ref<engine::GameObject> tnt = &level.Place("TNT", {0, 0, 0});
    Enemy near = level.Fighter({0, 1.2f, 0});
    // About 1.1 from the charge and never thrown, so it has to die from the blast and not from
    // touching. The far one is about 8.5 away and must live.
    Enemy by = level.Fighter({1, 0, 0.5f});
    Enemy far = level.Fighter({6, 0, 6});
    level.Begin();
    near.Throw({0, -2, 0});
    level.RunFor(0.5);
    EXPECT_FALSE(tnt) << "the charge is gone";
    // Many bones of one body can touch the charge, yet only one explosion may come of it.
    EXPECT_EQ(level.Spawned("TNTExplosion"), 1);
    EXPECT_TRUE(near.controller->IsDead());
    EXPECT_TRUE(by.controller->IsDead());
    EXPECT_FALSE(far.controller->IsDead());
    EXPECT_EQ(level.game->currentLevelSoulCount, 2);
}

TEST(EndModule, HidesItsMarkerAndShowsConfettiAtTheEnd) {
    ModuleLevel level;
    engine::GameObject& end = level.Place("EndModule", {0, 0, 0});
    level.Begin();
    ASSERT_TRUE(EndModuleHandler::instance);
    EXPECT_FALSE(EndModuleHandler::instance->gameObject().activeSelf());
    for (auto& c : EndModuleHandler::instance->particleObjs) EXPECT_FALSE(c->activeSelf());
    // Called while the handler's own object is switched off, so it must not rely on that object
    // being active.
    EndModuleHandler::instance->ActiveParticle();
    // Checks the whole parent chain, unlike the activeSelf test before: confetti switched on under
    // a hidden parent would not be seen and must fail.
    for (auto& c : EndModuleHandler::instance->particleObjs) EXPECT_TRUE(c->activeInHierarchy());
    EXPECT_EQ(level.Played("confettie"), 1);
    EXPECT_TRUE(end.transform().Find("Chest")->gameObject().activeInHierarchy());
}
