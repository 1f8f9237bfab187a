// Toilet and crushing machine on their real prefabs with real Enemy rigs: the hand-over to the
// body double (pose, props, skin), the timing of the finish, one soul without slow motion, the
// wave moving on, and a second body arriving while the set piece is busy.

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/enemies/CutEnemyBodyBonesRef.h"
#include "game/modules/FlatModuleHandler.h"
#include "game/modules/ToiletEnemyHandler.h"
#include "tests/game/modules/ModuleLevel.h"

using namespace moduletest;

namespace {

// One row of the parameter list. The prefab string picks what SetUp places and also becomes the
// test name suffix, so it must be unique in the list and made of characters gtest accepts in a
// name.
struct Piece {
    const char* prefab;
    // Compared within 0.1 s. For the toilet, 2.2 is the 1.2 s to the splash plus the 1.0 s from
    // splash to flush that the Toilet test below measures, so these numbers have to change
    // together.
    double killAfter;  // seconds from the hand-over to the kill
};

// Runs each test once per Piece and hides which of the two handlers the module carries. gtest
// builds a new fixture for every run, so no level state passes from one test to the next.
class CrushingModule : public ::testing::TestWithParam<Piece> {
protected:
    ModuleLevel level;
    engine::GameObject* module = nullptr;
    CutEnemyBodyBonesRef* bodyDouble = nullptr;
    // Tries the toilet handler first. A module without one must carry a FlatModuleHandler, since
    // that second lookup is dereferenced unchecked.
    engine::Ref<EnemyController> taken() {
        if (auto* t = module->GetComponent<ToiletEnemyHandler>()) return t->enemyController;
        return module->GetComponent<FlatModuleHandler>()->enemyController;
    }

    // Places the module but leaves Begin to the test, so that each test can add its fighters
    // before the level starts.
    void SetUp() override {
        module = &level.Place(GetParam().prefab, {0, 0, 0});
        if (auto* t = module->GetComponent<ToiletEnemyHandler>()) bodyDouble = t->toiletEnmey.get();
        else bodyDouble = module->GetComponent<FlatModuleHandler>()->nonFlatEnemy.get();
        // A fatal failure in SetUp keeps gtest from running the test body, which dereferences
        // bodyDouble.
        ASSERT_NE(bodyDouble, nullptr);
    }
    // Drops a limp enemy into the set piece from above.
    static void DropIn(const Enemy& e) { e.Throw({0, -2, 0}); }
};

}  // namespace

TEST_P(CrushingModule, TakesTheBodyOverAndFinishesItWithOneSoulAndNoSlowMotion) {
    Enemy victim = level.Fighter({0, 1.2f, 0});
    // Stands well aside and is never thrown: the wave needs a living enemy to move on to in the
    // last two checks.
    Enemy other = level.Fighter({3, 0, 6});
    victim.props->rightHandProp = PropActivator::RightHandProp(1);
    level.Begin();
    engine::GameObject* arrow = module->transform().Find("Arrow") ? &module->transform().Find("Arrow")->gameObject() : nullptr;
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(arrow->activeSelf());

    // Fetched before the drop, so the double is compared with what the enemy wore while it was
    // still live.
    engine::MaterialPtr skin = victim.controller->skinMeshRenderer->sharedMaterial();
    DropIn(victim);
    // RunUntil returns the elapsed time on a timeout as well, so its result alone does not prove
    // the hand-over. The ASSERT after it does.
    double handOver = level.RunUntil([&] { return !victim.root().activeSelf(); }, 2);
    ASSERT_FALSE(victim.root().activeSelf()) << "the live enemy is switched off at the hand-over";
    EXPECT_EQ(taken().get(), victim.controller);
    EXPECT_TRUE(bodyDouble->gameObject().activeSelf());
    EXPECT_FALSE(arrow->activeSelf());
    EXPECT_EQ(bodyDouble->skinnedMeshRenderer[0]->sharedMaterial(), skin);
    // The props now hang on the double, bone for bone.
    for (size_t i = 0; i < victim.props->propRefs.size(); ++i)
        EXPECT_EQ(victim.props->propRefs[i]->parent(), bodyDouble->partOneChildTrans[i].get()) << i;
    EXPECT_EQ(PlayerControls::instance->moduleTarget.get(), module->transform().Find("CameraTarget"));

    // Read after the hand-over and before the kill, so the one soul expected below belongs to the
    // finish alone.
    int souls = level.game->currentLevelSoulCount;
    // The clock starts at the hand-over. If the kill never comes, this returns about 4 s, which
    // fails the window around 2.2 or 1.5 as well.
    double killed = level.RunUntil([&] { return victim.controller->IsDead(); }, 4);
    EXPECT_NEAR(killed, GetParam().killAfter, 0.1);
    (void)handOver;
    EXPECT_EQ(level.game->currentLevelSoulCount, souls + 1);
    // RunUntil stops at the first frame that sees the death, so this check and the camera check
    // catch the state right at the kill, not some time later.
    EXPECT_FALSE(level.slowMotion->slowMotionRunning);
    EXPECT_EQ(PlayerControls::instance->moduleTarget.get(), nullptr);
    // Time for a late second payment to show up before the souls are counted again.
    level.RunFor(1.5);
    EXPECT_EQ(level.game->currentLevelSoulCount, souls + 1) << "one soul, not one per bone";
    EXPECT_EQ(EnemyWaveController::instance->GetEnemyToControl(), other.controller);
    EXPECT_EQ(EnemyWaveController::instance->GetRandomEnemyFromPoint(), other.controller);
}

TEST_P(CrushingModule, ASecondBodyArrivingWhileBusyIsRefusedAndStaysInTheFight) {
    Enemy first = level.Fighter({0, 1.2f, 0});
    Enemy second = level.Fighter({0, 3.5f, 0});
    level.Begin();
    DropIn(first);
    level.RunUntil([&] { return !first.root().activeSelf(); }, 2);
    ASSERT_EQ(taken().get(), first.controller);
    DropIn(second);
    // Shorter than both kill times (1.5 s and 2.2 s after the hand-over), so the set piece is
    // still working on the first body when the second is checked.
    level.RunFor(0.8);
    EXPECT_TRUE(second.root().activeSelf()) << "a busy set piece leaves the second body alone";
    EXPECT_EQ(taken().get(), first.controller);
    // Brings the total to 3.8 s after the hand-over, past the finish of either prefab.
    level.RunFor(3);
    EXPECT_TRUE(first.controller->IsDead());
    EXPECT_FALSE(second.controller->IsDead());
    EXPECT_EQ(level.game->currentLevelSoulCount, 1);
    EXPECT_EQ(EnemyWaveController::instance->GetRandomEnemyFromPoint(), second.controller);
}

TEST_P(CrushingModule, ALimpBodyAlreadyDeadStillPlaysTheFinishButPaysNothingAgain) {
    Enemy victim = level.Fighter({0, 1.2f, 0});
    level.Fighter({3, 0, 6});
    level.Begin();
    victim.controller->DamageEnemy(200, 6, false);
    // Pins the payment for the ordinary kill, so a count of 2 at the end could only come from the
    // set piece.
    ASSERT_EQ(level.game->currentLevelSoulCount, 1);
    DropIn(victim);
    level.RunUntil([&] { return !victim.root().activeSelf(); }, 2);
    level.RunFor(3);
    EXPECT_EQ(level.game->currentLevelSoulCount, 1);
    EXPECT_EQ(taken().get(), victim.controller);
    // Each prefab has its own finish sound, so the sum serves both rows. Exactly 1 also rules out
    // a finish that plays twice.
    EXPECT_EQ(level.Played("toiletFlush") + level.Played("flatMachine"), 1) << "the full finish still plays";
}

// The last argument names each run after its prefab instead of its index, so a filter can pick
// "Toilet" or "CrushingMachine".
INSTANTIATE_TEST_SUITE_P(Prefabs, CrushingModule,
                         ::testing::Values(Piece{"Toilet", 2.2}, Piece{"CrushingMachine", 1.5}),
                         [](const auto& info) { return std::string(info.param.prefab); });

TEST(Toilet, SplashesAboutOnePointTwoSecondsAfterTheHandOverSeatsTheDoubleAndFlushesIt) {
    ModuleLevel level;
    engine::GameObject& toilet = level.Place("Toilet", {0, 0, 0});
    auto* handler = toilet.GetComponent<ToiletEnemyHandler>();
    Enemy victim = level.Fighter({0, 1.2f, 0});
    level.Begin();
    victim.Throw({0, -2, 0});
    level.RunUntil([&] { return !victim.root().activeSelf(); }, 2);
    // Counted from the hand-over, because the RunUntil before it stopped there. The animator and
    // particle checks that follow look at the splash frame itself.
    double splash = level.RunUntil([&] { return level.Played("waterSplash") > 0; }, 3);
    EXPECT_NEAR(splash, 1.2, 0.05);
    EXPECT_TRUE(handler->animator->enabled());
    EXPECT_EQ(handler->animator->GetInteger("Anim"), 2);
    EXPECT_TRUE(handler->flushWaterParticle->activeSelf());
    // Settled into the seated pose before the flush clip took the body down.
    const auto& bones = handler->toiletEnmey->partOneChildTrans;
    // Local positions compare the pose whatever the place of the body. That is why bone 8 can
    // still match its start position at the end, when every bone is below 0.05 in world height.
    EXPECT_LT(engine::Vec::Distance(bones[9]->localPosition(), handler->startPos[9]), 0.15f);
    double flush = level.RunUntil([&] { return level.Played("toiletFlush") > 0; }, 3);
    EXPECT_NEAR(flush, 1.0, 0.05);
    // The flush then draws the whole seated body down the bowl, out of sight.
    level.RunFor(3.5);
    for (const auto& bone : bones) EXPECT_LT(bone->position().y, 0.05f) << bone->gameObject().name();
    EXPECT_LT(engine::Vec::Distance(bones[8]->localPosition(), handler->startPos[8]), 0.15f) << "still seated";
}

// Drives FlushEnemy directly with no enemy involved, so the double has to be switched on by hand
// first.
TEST(Toilet, FlushEnemyDrawsOneBoneToTheFirstWayPointThenTheSecond) {
    ModuleLevel level;
    engine::GameObject& toilet = level.Place("Toilet", {0, 0, 0});
    auto* handler = toilet.GetComponent<ToiletEnemyHandler>();
    level.Begin();
    handler->toiletEnmey->gameObject().SetActive(true);
    engine::Transform* head = handler->toiletEnmey->partOneChildTrans[8].get();
    handler->FlushEnemy(head);
    // A second call with another bone must be ignored; enemyBone still being the head shows it.
    handler->FlushEnemy(handler->toiletEnmey->partOneChildTrans[0].get());  // once per toilet
    EXPECT_EQ(handler->enemyBone.get(), head);
    float start = engine::Vec::Distance(head->position(), handler->targetTransform->position());
    level.runtime.Tick();
    level.runtime.Tick();
    float after = engine::Vec::Distance(head->position(), handler->targetTransform->position());
    EXPECT_LT(after, start);
    // At 1 % a step the distance after five steps is 0.99^5, about 0.951 of the start, so the
    // bound leaves room for up to five physics steps in the two ticks.
    EXPECT_GT(after, start * 0.95f);  // 1 % per physics step
    level.RunFor(30);
    EXPECT_LT(engine::Vec::Distance(head->position(), handler->targetTransform2->position()), 0.3f);
}

TEST(CrushingMachine, RecordsTheRestPoseAtCreationAndThePressRevealsTheFlatBodyWithTheProps) {
    ModuleLevel level;
    engine::GameObject& machine = level.Place("CrushingMachine", {0, 0, 0});
    auto* handler = machine.GetComponent<FlatModuleHandler>();
    // Checked before Begin, which shows that the pose is recorded on instantiation and not at
    // level start.
    ASSERT_EQ(handler->startPos.size(), handler->nonFlatEnemy->partOneChildTrans.size());
    EXPECT_EQ(handler->startPos[0], handler->nonFlatEnemy->partOneChildTrans[0]->localPosition());
    Enemy victim = level.Fighter({0, 1.2f, 0});
    level.Begin();
    victim.Throw({0, -2, 0});
    level.RunUntil([&] { return !victim.root().activeSelf(); }, 2);
    EXPECT_FALSE(handler->flatEnemy->gameObject().activeSelf());
    // The flat body already holds its copies while it is still hidden, so the later swap has
    // nothing left to attach.
    for (size_t i = 0; i < victim.props->propRefs.size(); ++i)
        EXPECT_EQ(handler->flatEnemy->partOneChildTrans[i]->childCount(), 1) << "a copy of attachment " << i;
    // The swap from the round body to the flat one must be done by 1.0 s, ahead of the kill
    // expected at 1.5 s.
    level.RunFor(1.0);
    EXPECT_TRUE(handler->flatEnemy->gameObject().activeSelf());
    EXPECT_FALSE(handler->nonFlatEnemy->gameObject().activeSelf());
    EXPECT_GT(level.Played("flatMachine"), 0);
}
