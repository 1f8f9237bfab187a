/*
 * These tests play the level through a simulated finger, frame by frame, and read the results back
 * from the controls, the hand rigs and the enemies. A typical test builds a PlayerLevel, adds its
 * enemies, calls Begin, selects a power and then presses, drags or releases; a few call the hand
 * rigs directly to reach cases a finger cannot easily produce. The count of medium haptic pulses
 * stands for the number of strikes, because a strike leaves one behind even after its hand is
 * hidden again. Waits are written as a number of frames or as a condition with a time limit, so a
 * move that gets stuck fails its test instead of hanging it.
 */
#include <gtest/gtest.h>

#include "PlayerTestRig.h"
#include "engine/math/Mathf.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/ScriptedPointer.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/player/PinRefs.h"

using namespace playertest;

namespace {

// The comparison is strict, and the default tolerance is a thousandth of a unit. Positions that
// went through parent transforms or easing carry rounding, so exact equality would fail on them.
bool Near(const Vector3& a, const Vector3& b, float eps = 1e-3f) { return engine::Vec::Distance(a, b) < eps; }

}  // namespace

// ---- Gestures ----

TEST(PlayerControls, TapOnTheDollStrikesTheTouchedPartOnReleaseHoweverFarItDrags) {
    PlayerLevel level;
    TestEnemy e = level.AddEnemy({0, 0, 8});
    level.Begin();
    level.Select(Tap::Pin);

    // The drag runs in steps of 4 pixels, so 200 pixels make 50 moves after the press. That is
    // twenty times the distance at which a hold power would take over.
    level.PressAndDrag(level.Pixel(Part::LeftArm), 200);
    EXPECT_EQ(level.controls->currentControl, Control::None);  // without a Hold power it never holds
    EXPECT_TRUE(level.controls->bodyPartClicked);
    EXPECT_EQ(level.controls->clickedBodyPartNumber, 2);
    // Remembering the touched part and striking it are separate steps: the part is known while the
    // finger is down, but no pulse may come before the release.
    EXPECT_EQ(level.pulses(), 0);

    level.Release();
    EXPECT_EQ(level.pulses(), 1);
    // The enemy starts at 100, so one pin takes 20. The value is read right after the release
    // frame, while the hand is still on its way.
    EXPECT_EQ(e.health(), 80);     // the pin's damage, done at once
    EXPECT_EQ(e.PinsShown(2), 1);  // in the enemy's left arm
    EXPECT_EQ(level.tap->movingStat, MovingStat::Moving);
    EXPECT_TRUE(Near(level.tap->tapPosTransform->position(), level.controls->boneHitPoint));
    ASSERT_EQ(level.tap->PinsOnDoll.size(), 1u);
    // The pin hangs under the touched part, not under the hand, so it stays with the doll when the
    // hand goes away.
    EXPECT_EQ(level.tap->PinsOnDoll[0]->transform().parent(), level.dollParts[2]);
    EXPECT_EQ(level.controls->enemyController.get(), e.enemy);
}

TEST(PlayerControls, TouchOnTheDollDoesNothingWithoutATapOrHoldPower) {
    PlayerLevel level;
    TestEnemy e = level.AddEnemy({0, 0, 8});
    level.Begin();
    // A swipe power makes this touch neither a tap nor a hold, and starting on the doll keeps it
    // from being a swipe as well.
    level.Select(Swipe::Knife);

    level.PressAndDrag(level.Pixel(Part::Spine), 60);
    EXPECT_EQ(level.controls->currentControl, Control::None);
    level.Release();
    // Forty frames outlast a whole stroke of about 35, so an effect that was merely delayed would
    // show up in the checks below.
    level.Frames(40);
    EXPECT_EQ(level.pulses(), 0);
    EXPECT_EQ(level.tap->movingStat, MovingStat::Idle);
    EXPECT_EQ(level.swipe->movingStat, MovingStat::Idle);
    EXPECT_TRUE(level.tap->PinsOnDoll.empty());
    EXPECT_EQ(e.health(), 100);
}

TEST(PlayerControls, TouchOffTheDollWithATapOrHoldPowerBecomesASwipeWithoutAStroke) {
    // Both powers get a level of their own, so a gesture left over from the first pass cannot
    // influence the second.
    for (bool hold : {false, true}) {
        SCOPED_TRACE(hold ? "hold power" : "tap power");
        PlayerLevel level;
        level.AddEnemy({0, 0, 8});
        level.Begin();
        if (hold) level.Select(Hold::HoldBodyPart);
        else level.Select(Tap::Knuckle);

        // The ray through this point passes well clear of the doll, whose boxes end at x = 0.65
        // and y = 0.75. The next move is 0.2 units, short enough not to count as a jump.
        level.Press(level.PanelPixel(1.2f, 1.0f));
        level.Move(level.PanelPixel(1.4f, 1.0f));
        // The gesture is recognised from the finger alone. Whether a weapon moves depends on the
        // selected swipe power, and here there is none, so the swipe hand stays idle and hidden.
        EXPECT_EQ(level.controls->currentControl, Control::Swipe);
        EXPECT_EQ(level.swipe->movingStat, MovingStat::Idle);
        EXPECT_FALSE(level.swipe->hand->gameObject().activeSelf());

        level.Release();
        EXPECT_EQ(level.controls->currentControl, Control::None);
        EXPECT_EQ(level.pulses(), 0);
        EXPECT_FALSE(level.anyHoldHandShown());
    }
}

TEST(PlayerControls, SwipeJumpOfMoreThanOneUnitStartsAgainFromTheNewPoint) {
    PlayerLevel level;
    level.AddEnemy({0, 0, 8});
    level.Begin();
    level.Select(Swipe::Knife);

    level.Press(level.PanelPixel(-1.2f, 1.0f));
    level.Move(level.PanelPixel(0.2f, 1.0f));  // 1.4 units in one frame
    // The jump ends the gesture before a stroke can start, and the point where the finger landed
    // becomes the new origin.
    EXPECT_EQ(level.controls->currentControl, Control::None);
    EXPECT_EQ(level.swipe->movingStat, MovingStat::Idle);

    level.Move(level.PanelPixel(0.2f, 1.2f));  // a short step up from the new point
    EXPECT_EQ(level.controls->currentControl, Control::Swipe);
    EXPECT_EQ(level.swipe->movingStat, MovingStat::Moving);
    // The stroke must start where the jump landed, not at the first press at x = -1.2. The
    // finger's ray meets the panel's near face at depth 1.795, so x comes out as 0.2 x 1.795 / 1.8
    // = 0.1994, which is why the tolerance is 0.02.
    Vector3 start = level.swipe->startPoint->localPosition();
    EXPECT_NEAR(start.x, 0.2f, 0.02f);
    EXPECT_NEAR(start.y, 1.0f, 0.02f);
    // The hit lies about 0.2 in front of the stroke plane. That depth is dropped, so the start
    // point sits in the plane itself.
    EXPECT_FLOAT_EQ(start.z, 0);
}

TEST(PlayerControls, OneTouchGivesAtMostOneStroke) {
    PlayerLevel level;
    level.AddEnemy({0, 0, 8});
    level.Begin();
    level.Select(Swipe::Hammer);

    level.Press(level.PanelPixel(-1.4f, 1.0f));
    // The first of these moves already starts the stroke. The other nine arrive while the hammer
    // is under way and must not queue another.
    for (int i = 1; i <= 10; ++i) level.Move(level.PanelPixel(-1.4f + 0.1f * i, 1.0f));
    ASSERT_TRUE(level.RunUntil([&] { return level.swipe->movingStat == MovingStat::Idle; }, 1.0));
    level.Frames(10);  // still held, still moving nowhere new: no second stroke
    // Half a unit of fresh movement with the hand idle again would be enough for a new stroke.
    // Only the fact that the finger has not been lifted since the last one holds it back.
    for (int i = 1; i <= 5; ++i) level.Move(level.PanelPixel(-0.4f + 0.1f * i, 1.0f));
    EXPECT_EQ(level.swipe->movingStat, MovingStat::Idle);
    EXPECT_EQ(level.pulses(), 1);
    level.Release();
    EXPECT_EQ(level.controls->currentControl, Control::None);
}

// ---- Swipe strokes ----

TEST(PlayerControls, StrokeThroughNoDollPartKnifeDoesNothingHammerStillStrikes) {
    // The two weapons differ in what they need in order to strike: the knife needs a doll part in
    // its path, the hammer strikes in any case.
    for (Swipe power : {Swipe::Knife, Swipe::Hammer}) {
        SCOPED_TRACE(static_cast<int>(power));
        PlayerLevel level;
        TestEnemy e = level.AddEnemy({0, 0, 8});
        level.Begin();
        level.Select(power);

        // Above the head: the weapon crosses nothing.
        level.Press(level.PanelPixel(-1.0f, 1.1f));
        // A tenth of a unit is enough to give the stroke its direction. At y = 1.1 it passes above
        // the head's box, which ends at 0.75.
        level.Move(level.PanelPixel(-0.9f, 1.1f));
        ASSERT_EQ(level.swipe->movingStat, MovingStat::Moving);
        ASSERT_TRUE(level.RunUntil([&] { return level.swipe->movingStat == MovingStat::Idle; }, 1.0));
        EXPECT_TRUE(level.weapon->triggeredBodyParts.empty());
        // The parts are numbered 0 to 5, so 6 means that no part was crossed. Code that uses this
        // number as an index has to rule it out first.
        EXPECT_EQ(level.weapon->GetTriggeredBodyPartNumber(), 6);
        EXPECT_EQ(level.pulses(), power == Swipe::Hammer ? 1 : 0);
        EXPECT_FALSE(level.swipe->hand->gameObject().activeSelf());
        // The hammer takes 20 from the starting 100 even though it crossed nothing; the knife
        // leaves the enemy unharmed.
        EXPECT_EQ(e.health(), power == Swipe::Hammer ? 80 : 100);
    }
}

TEST(PlayerControls, StrokeAcrossTwoPartsActsOnTheFirstOneCrossed) {
    PlayerLevel level;
    TestEnemy e = level.AddEnemy({0, 0, 8});
    level.Begin();
    level.Select(Swipe::Knife);

    // From left of the left arm, rightwards: left arm, then spine.
    level.Press(level.PanelPixel(-0.9f, 0));
    // The stroke runs 1.5 units, from about x = -0.9 to 0.6. The left arm covers -0.65 to -0.35,
    // the spine -0.15 to 0.15 and the right arm starts at 0.35, so a third part may be recorded
    // too.
    level.Move(level.PanelPixel(-0.8f, 0));
    ASSERT_TRUE(level.RunUntil([&] { return level.swipe->movingStat == MovingStat::Idle; }, 1.0));
    // At least two entries are asserted before they are read, since indexing a shorter vector
    // would be undefined. The order of the list is the order of crossing, and the answer is its
    // first entry.
    ASSERT_GE(level.weapon->triggeredBodyParts.size(), 2u);
    EXPECT_EQ(level.weapon->triggeredBodyParts[0], 2);
    EXPECT_EQ(level.weapon->triggeredBodyParts[1], 1);
    EXPECT_EQ(level.weapon->GetTriggeredBodyPartNumber(), 2);
    EXPECT_EQ(level.pulses(), 1);  // the knife struck: its part was a real one
    // The pulse is checked as soon as the hand is idle, but the health is read two frames later to
    // give the damage time to arrive. One knife cut takes 50 of the 100.
    level.Frames(2);
    EXPECT_EQ(e.health(), 50);
}

TEST(PlayerControls, StrokeRunsOneAndAHalfUnitsAndFreesTheHandOneFrameAfterItEnds) {
    PlayerLevel level;
    level.AddEnemy({0, 0, 8});
    level.Begin();
    level.Select(Swipe::Hammer);

    level.Press(level.PanelPixel(-1.0f, 1.1f));
    level.Move(level.PanelPixel(-1.0f, 1.2f));  // straight up
    // The strike's pulse marks the end of the stroke, so the loop counts frames up to it. The cap
    // of 200 lets a stroke that never strikes fail the next assertion instead of looping for ever.
    int frames = 0;
    Vector3 last{0.0f};
    while (level.pulses() == 0 && frames < 200) {
        // The position is taken before the frame runs, so after the loop it holds the last place
        // the hand had during the stroke, ahead of whatever the striking frame does.
        last = level.swipe->hand->localPosition();
        level.Frame();
        ++frames;
    }
    ASSERT_EQ(level.pulses(), 1);
    // 1.5 units at 8 a second falling by 20 a second to no less than 3: 30 frames of slowing
    // down (1.40 units), then 5 at the floor speed.
    EXPECT_NEAR(frames, 35, 1);
    // The stroke went straight up, so x must not have changed between the start and the last
    // recorded position.
    Vector3 start = level.swipe->startPoint->localPosition();
    EXPECT_NEAR(last.x, start.x, 1e-4f);  // it went along the stroke only
    // In the frame of the strike the rig still counts as busy. It becomes free, with the hand back
    // at its resting place, one frame later, and a new stroke has to wait for that.
    EXPECT_EQ(level.swipe->movingStat, MovingStat::Moving);
    level.Frame();
    EXPECT_EQ(level.swipe->movingStat, MovingStat::Idle);
    EXPECT_TRUE(Near(level.swipe->hand->localPosition(), level.swipe->startHandLocalPosition));
}

TEST(SwipeHandMovement, StrokeWithoutDirectionEndsAtOnceWithoutAStrike) {
    PlayerLevel level;
    TestEnemy e = level.AddEnemy({0, 0, 8});
    level.Begin();
    level.Select(Swipe::Hammer);

    // Two points that differ only in depth lie on top of each other in the stroke plane.
    level.swipe->MoveHand({0.3f, 1.1f, 1.8f}, {0.3f, 1.1f, 1.9f}, Swipe::Hammer);
    // A tenth of a second is about a third of a normal stroke's time, so running out a full stroke
    // on the spot would miss the limit.
    ASSERT_TRUE(level.RunUntil([&] { return level.swipe->movingStat == MovingStat::Idle; }, 0.1));
    EXPECT_EQ(level.pulses(), 0);  // a stroke that went nowhere strikes nothing
    // Ten further frames would reveal damage that was started before the rig went idle.
    level.Frames(10);
    EXPECT_EQ(e.health(), 100);
}

TEST(SwipeHandMovement, IgnoresRequestsWithoutASwipePowerOrWhileMoving) {
    PlayerLevel level;
    level.Begin();
    // The two points give a proper direction, so the missing power is the sole reason for refusing
    // this request.
    level.swipe->MoveHand({0, 1, 1.8f}, {0.5f, 1, 1.8f}, Swipe::None);
    EXPECT_EQ(level.swipe->movingStat, MovingStat::Idle);
    level.Frame();
    EXPECT_FALSE(level.swipe->hand->gameObject().activeSelf());

    level.swipe->MoveHand({0, 1, 1.8f}, {0.5f, 1, 1.8f}, Swipe::Knife);
    level.Frame();
    // This request differs from the running one in weapon, place and direction, so if any of it
    // were taken over, one of the checks below would show it.
    level.swipe->MoveHand({0, -1, 1.8f}, {0, -0.5f, 1.8f}, Swipe::Hammer);
    level.Frame();
    // Index 0 is the knife and index 1 the hammer. The first request's weapon stays out.
    EXPECT_TRUE(level.weapons[0]->activeSelf());
    EXPECT_FALSE(level.weapons[1]->activeSelf());
    // The start height is still 1 from the first request; the refused one would have set it to -1.
    EXPECT_NEAR(level.swipe->startPoint->localPosition().y, 1, 1e-4f);
}

// ---- Tap strikes ----

TEST(PlayerControls, SecondTapDuringAStrikeIsDropped) {
    PlayerLevel level;
    TestEnemy e = level.AddEnemy({0, 0, 8});
    level.Begin();
    level.Select(Tap::Pin);

    // TapAt takes two frames, one down and one up, so the second tap ends just two frames after
    // the first strike began and finds the hand busy.
    level.TapAt(level.Pixel(Part::Head));
    level.TapAt(level.Pixel(Part::Spine));
    EXPECT_EQ(level.pulses(), 1);
    EXPECT_EQ(level.tap->PinsOnDoll.size(), 1u);
    // A second pin would have left 60. The dropped tap costs no health, shows no pin on the spine
    // and is not kept for later.
    EXPECT_EQ(e.health(), 80);
    EXPECT_EQ(e.PinsShown(1), 0);

    // Idle is the sign that the rig accepts a tap again. The same touch that was dropped above now
    // strikes, which shows that the busy hand was the cause.
    ASSERT_TRUE(level.RunUntil([&] { return level.tap->movingStat == MovingStat::Idle; }, 2.0));
    EXPECT_FALSE(level.tapHands[0]->activeSelf());
    level.TapAt(level.Pixel(Part::Spine));
    EXPECT_EQ(level.pulses(), 2);
    EXPECT_EQ(level.tap->PinsOnDoll.size(), 2u);
    EXPECT_EQ(e.PinsShown(1), 1);
}

TEST(TapHandMovement, EachPowerFliesItsOwnHandAndOnlyThePinStaysInTheDoll) {
    // The power's value doubles as the index of its hand: 0 for the pin, 1 for the knuckle, 2 for
    // the scissor. Reordering either the enum or the hands in the rig would break that match.
    for (Tap power : {Tap::Pin, Tap::Knuckle, Tap::Scissor}) {
        SCOPED_TRACE(static_cast<int>(power));
        PlayerLevel level;
        level.AddEnemy({0, 0, 8});
        level.Begin();
        level.Select(power);
        // The pin is added behind the children already there, so the old count is also the new
        // pin's index.
        const size_t childrenBefore = level.dollParts[3]->childCount();

        level.TapAt(level.Pixel(Part::RightArm));
        const int hand = static_cast<int>(power);
        // Exactly one hand may be out during the flight, so all three are compared with the
        // expected index.
        for (int h = 0; h < 3; ++h) EXPECT_EQ(level.tapHands[h]->activeSelf(), h == hand);
        ASSERT_TRUE(level.RunUntil([&] { return level.tap->movingStat == MovingStat::Idle; }, 2.0));
        EXPECT_FALSE(level.tapHands[hand]->activeSelf());

        if (power == Tap::Pin) {
            ASSERT_EQ(level.dollParts[3]->childCount(), childrenBefore + 1);
            GameObject& pin = level.dollParts[3]->GetChild(static_cast<int>(childrenBefore))->gameObject();
            EXPECT_TRUE(pin.activeSelf());
            // The pin is placed by the moving hand, so its position is compared with the touched
            // point within a tenth of a unit.
            EXPECT_TRUE(Near(pin.transform().position(), level.controls->boneHitPoint, 0.1f));
            // The pin in the hand is hidden while the one in the doll stays visible, so they must
            // be two different objects.
            EXPECT_FALSE(level.heldPin->activeSelf());
        } else {
            EXPECT_EQ(level.dollParts[3]->childCount(), childrenBefore);
            EXPECT_TRUE(level.tap->PinsOnDoll.empty());
        }
    }
}

TEST(TapHandMovement, PinsInTheDollShrinkHalfASecondAfterTheFocusChanges) {
    PlayerLevel level;
    TestEnemy first = level.AddEnemy({0, 0, 8});
    TestEnemy second = level.AddEnemy({1, 0, 8});
    level.Begin();
    level.Select(Tap::Pin);
    // Begin focuses the first enemy, which is a focus change as well and starts the half-second
    // delay. Waiting it out keeps that clearing from falling on the pins placed below.
    level.RunFor(0.6);  // the pins of the first focus change are long gone

    for (Part part : {Part::LeftLeg, Part::RightLeg}) {
        // The loop waits for the hand after each tap because a tap during a strike would be
        // dropped and leave just one pin.
        level.TapAt(level.Pixel(part));
        ASSERT_TRUE(level.RunUntil([&] { return level.tap->movingStat == MovingStat::Idle; }, 2.0));
    }
    // The list is copied because the rig empties its own once the pins start to shrink, and the
    // test still has to look at them afterwards.
    std::vector<engine::Ref<GameObject>> pins = level.tap->PinsOnDoll;
    ASSERT_EQ(pins.size(), 2u);

    // Setting the state directly makes the enemy ineligible without the other effects of a kill,
    // so the focus change is what the pins react to.
    first.enemy->enemyStat = EnemyController::EnemyStat::Dead;
    level.controls->SetEnemyReference();
    EXPECT_EQ(level.controls->enemyController.get(), second.enemy);
    // The two waits bracket the delay: at 0.45 seconds nothing may shrink yet, and at 0.55 the
    // clip must be playing.
    level.RunFor(0.45);
    for (auto& pin : pins) EXPECT_FALSE(pin->GetComponent<engine::Animation>()->IsPlaying("PinScaleOut"));
    level.RunFor(0.1);
    for (auto& pin : pins) {
        ASSERT_TRUE(pin);  // they stay in the scene, on their doll parts
        EXPECT_TRUE(pin->GetComponent<engine::Animation>()->IsPlaying("PinScaleOut"));
    }
    EXPECT_TRUE(level.tap->PinsOnDoll.empty());
    // The shrinking pins are not moved away: the first one still hangs under part 4, the left leg,
    // where it was placed.
    EXPECT_EQ(pins[0]->transform().parent(), level.dollParts[4]);
}

TEST(PinRefs, ShowsOneHiddenPinPerHitUntilNoneIsLeft) {
    PlayerLevel level;
    GameObject& part = level.scene.CreateGameObject("Arm");
    // The component is tested by itself; the level serves just as a source of a live scene.
    auto& refs = part.AddComponent<PinRefs>();
    std::vector<GameObject*> pins;
    for (int i = 0; i < 3; ++i) {
        // The test keeps its own pointers, since ActivePin uses up the component's list and the
        // pins could not be counted through it.
        pins.push_back(&level.scene.CreateGameObject("Pin" + std::to_string(i), &part.transform()));
        pins.back()->SetActive(false);
        refs.pins.emplace_back(pins.back());
    }
    // Three pins take four hits. The counts go 1, 2, 3 and then stay at 3, which shows that a hit
    // on an empty list is harmless.
    for (int hit = 1; hit <= 4; ++hit) {
        refs.ActivePin();
        int shown = 0;
        for (auto* p : pins) shown += p->activeSelf();
        EXPECT_EQ(shown, std::min(hit, 3));
    }
    EXPECT_TRUE(refs.pins.empty());
}

// ---- Holds ----

namespace {

// A bonus level: a hold reaches every enemy of the point.
void BonusLevel(PlayerLevel& level) { level.ui->levelType = UIManager::LevelType::Bonus; }

}  // namespace

TEST(PlayerControls, HoldGrabsByTheTouchedPartAndDragsEveryEnemyWithTheFinger) {
    PlayerLevel level;
    // The drag is measured along the camera's axes, so the controls need the camera's transform
    // here. It is set before Begin so that it is in place when the first frame runs.
    level.controls->cameraTransform = &level.camera->transform();
    TestEnemy a = level.AddEnemy({0, 0, 8});
    TestEnemy b = level.AddEnemy({2, 0, 8});
    BonusLevel(level);
    level.Begin();
    level.Select(Hold::HoldBodyPart);

    Vector2 at = level.Pixel(Part::RightLeg);
    // The moves end at 4, 8 and 12 pixels, and the last one passes the ten-pixel limit that turns
    // a touch into a hold.
    level.PressAndDrag(at, 12);
    ASSERT_EQ(level.controls->currentControl, Control::Hold);
    ASSERT_TRUE(level.controls->bodyPartHolded);
    ASSERT_EQ(level.controls->holdEnemiesRefs.size(), 2u);
    ASSERT_EQ(level.controls->holdTransPoints.size(), 2u);
    // The two lists run in parallel, in the order of the enemies under the wave point, and both
    // handles belong to the same body part, number 5.
    EXPECT_EQ(level.controls->holdTransPoints[0].get(), a.holdPoints[5]);
    EXPECT_EQ(level.controls->holdTransPoints[1].get(), b.holdPoints[5]);
    EXPECT_EQ(level.hold->handNumber, 5);
    EXPECT_TRUE(level.hold->holdBoneControlHands[5]->gameObject().activeSelf());

    // 40 pixels right and 40 up in one frame: each handle moves by 40 x dt x 0.3 along the
    // camera's right and again along its up (the camera looks along +Z, turning a little towards
    // the focused enemy), so on screen they follow the finger.
    Vector3 pa = a.holdPoints[5]->position(), pb = b.holdPoints[5]->position();
    // The screen position is kept as well, because following the finger is a matter of the
    // picture: correct world steps along wrong axes would not look right.
    const Vector3 screenBefore = level.camera->WorldToScreenPoint(pa);
    Vector2 cur = {at.x + 12, at.y};
    const engine::Transform& cam = level.camera->transform();
    // The axes are read before the move, since the camera may turn a little further during the
    // frame.
    const Vector3 right = cam.right(), up = cam.up();
    // This guards the test's own premise: with the camera turned far aside, the expected step
    // would no longer be mostly sideways.
    ASSERT_GT(right.x, 0.99f);
    level.Move({cur.x + 40, cur.y + 40});
    // The 35 frames of a stroke imply a frame of about 1/120 second, which gives 40 / 120 x 0.3 =
    // 0.1 units along each axis.
    const float step = 40 * engine::Runtime::kHeadlessFrameTime * 0.3f;
    EXPECT_TRUE(Near(a.holdPoints[5]->position(), pa + (right + up) * step, 1e-3f));
    EXPECT_TRUE(Near(b.holdPoints[5]->position(), pb + (right + up) * step, 1e-3f));
    const Vector3 screenAfter = level.camera->WorldToScreenPoint(a.holdPoints[5]->position());
    EXPECT_GT(screenAfter.x, screenBefore.x);
    EXPECT_GT(screenAfter.y, screenBefore.y);

    // Dragged far down, the height stops at the enemy's own ground height.
    for (int i = 0; i < 30; ++i) level.Move({cur.x + 40, cur.y - 2000.0f * i});
    // The height is clamped, not the finger's travel, so the exact ground value is expected
    // however far the finger went.
    EXPECT_FLOAT_EQ(a.holdPoints[5]->position().y, a.enemy->yEnemyPos);
    for (int i = 0; i < 60; ++i) level.Move({cur.x + 40, cur.y + 4000.0f * i});
    // The upper limit is ten units above the same ground height, so a handle can move within that
    // band and no further.
    EXPECT_FLOAT_EQ(a.holdPoints[5]->position().y, a.enemy->yEnemyPos + 10);

    // The release has to undo the whole grab at once: the gesture, the flag, both lists, the
    // enemy's handle and the hand. A stale entry would carry over into the next hold.
    level.Release();
    EXPECT_EQ(level.controls->currentControl, Control::None);
    EXPECT_FALSE(level.controls->bodyPartHolded);
    EXPECT_TRUE(level.controls->holdEnemiesRefs.empty());
    EXPECT_TRUE(level.controls->holdTransPoints.empty());
    EXPECT_FALSE(a.holdPoints[5]->gameObject().activeSelf());
    EXPECT_FALSE(level.anyHoldHandShown());
}

TEST(PlayerControls, HoldNeedsMoreThanTenPixels) {
    PlayerLevel level;
    level.AddEnemy({0, 0, 8});
    level.Begin();
    level.Select(Hold::HoldNeck);
    Vector2 at = level.Pixel(Part::Head);
    level.Press(at);
    // Exactly ten pixels is not enough, as the comparison is strict. The distance counts from the
    // press, so the following half-pixel step makes 10.5 in total and starts the hold.
    level.Move({at.x + 10, at.y});
    EXPECT_EQ(level.controls->currentControl, Control::None);
    level.Move({at.x + 10.5f, at.y});
    EXPECT_EQ(level.controls->currentControl, Control::Hold);
    EXPECT_TRUE(level.controls->bodyPartHolded);
    // The head was touched, but a neck hold uses its own hand instead of the one numbered after
    // the part. It also takes no handle, so the list of drag points stays empty.
    EXPECT_EQ(level.hold->handNumber, HoldHandMovement::kNeckHand);
    EXPECT_TRUE(level.controls->holdTransPoints.empty());
}

TEST(PlayerControls, FocusedEnemyDyingDuringAHold) {
    PlayerLevel level;
    TestEnemy a = level.AddEnemy({0, 0, 8});
    TestEnemy b = level.AddEnemy({2, 0, 8});
    BonusLevel(level);
    level.Begin();
    level.Select(Hold::HoldBodyPart);
    level.PressAndDrag(level.Pixel(Part::Spine), 12);
    // Both enemies must be held before the first one dies, otherwise the handover below would test
    // nothing.
    ASSERT_EQ(level.controls->holdEnemiesRefs.size(), 2u);

    // The first remaining grabbed enemy takes the focus and the hold goes on.
    a.enemy->KillEnemy(false);
    // No call is made to change the focus: the controls have to notice the death themselves within
    // one frame.
    level.Frame();
    EXPECT_EQ(level.controls->enemyController.get(), b.enemy);
    EXPECT_EQ(level.controls->lastEnemyController.get(), b.enemy);
    // The dead enemy leaves both lists together. If one of them kept its entry, the remaining
    // enemy would be dragged by a handle that is not his.
    ASSERT_EQ(level.controls->holdEnemiesRefs.size(), 1u);
    ASSERT_EQ(level.controls->holdTransPoints.size(), 1u);
    EXPECT_EQ(level.controls->holdTransPoints[0].get(), b.holdPoints[1]);
    EXPECT_EQ(level.controls->currentControl, Control::Hold);

    // With nobody left to hold, the hand goes back and the hold is over. (The finger is still
    // down past ten pixels, so the same frame's recognition takes it for a new hold, which has
    // no enemy to run on.)
    b.enemy->KillEnemy(false);
    level.Frame();
    EXPECT_EQ(level.controls->enemyController.get(), nullptr);
    EXPECT_TRUE(level.controls->holdEnemiesRefs.empty());
    EXPECT_TRUE(level.controls->holdTransPoints.empty());
    EXPECT_FALSE(level.anyHoldHandShown());
    // The hand is already hidden at this point but still travels home, so the rig becomes free a
    // little later.
    EXPECT_TRUE(level.RunUntil([&] { return level.hold->movingStat == MovingStat::Idle; }, 2.0));
    // Lifting the finger ends the leftover gesture and must not bring a focus back, since no
    // living enemy remains.
    level.Release();
    EXPECT_EQ(level.controls->enemyController.get(), nullptr);
}

TEST(PlayerControls, FocusChangeIsRefusedDuringAHoldOnALivingEnemy) {
    PlayerLevel level;
    TestEnemy a = level.AddEnemy({0, 0, 8});
    level.AddEnemy({2, 0, 8});
    level.Begin();
    level.Select(Hold::HoldBodyPart);
    level.PressAndDrag(level.Pixel(Part::LeftArm), 12);
    // The hold must really be running before the focus change is requested, because outside a hold
    // the same call would be allowed to choose.
    ASSERT_TRUE(level.controls->bodyPartHolded);

    // The request is dropped as a whole: the focus stays, the change flag stays false, and the
    // hand keeps its grip on the left arm.
    level.controls->SetEnemyReference();
    level.Frame();
    EXPECT_EQ(level.controls->enemyController.get(), a.enemy);
    EXPECT_FALSE(level.controls->hasChagedEnemy);
    EXPECT_EQ(level.hold->movingStat, MovingStat::Moving);
    EXPECT_TRUE(level.hold->holdBoneControlHands[2]->gameObject().activeSelf());
}

TEST(PlayerControls, TheFocusedEnemyAloneIsOutlined) {
    PlayerLevel level;
    TestEnemy a = level.AddEnemy({0, 0, 8});
    TestEnemy b = level.AddEnemy({2, 0, 8});
    const engine::Color yellow{1, 0.92156863f, 0.015686275f, 1};
    // Both enemies share one material on purpose. An outline written into the shared object would
    // appear on both of them at once.
    auto body = std::make_shared<engine::Material>("EnemyBody");
    body->SetColor("_OutlineColor", {0, 0, 0, 1});
    body->SetFloat("_OutlineWidth", 2);
    for (TestEnemy* e : {&a, &b}) {
        auto& skin = e->enemy->gameObject().AddComponent<engine::SkinnedMeshRenderer>();
        skin.SetSharedMaterials(std::vector<engine::MaterialPtr>{body});
        e->enemy->skinMeshRenderer = &skin;
    }
    // The lambda asks for the renderer's material anew each time, so the checks see what the enemy
    // currently wears and not an earlier state.
    auto outline = [](TestEnemy& e) { return e.enemy->skinMeshRenderer->material(); };
    level.Begin();
    ASSERT_EQ(level.controls->enemyController.get(), a.enemy);
    // The focus sets both the colour and the width, from 2 to 3. The other enemy keeps the width
    // of 2 that came with the material.
    EXPECT_EQ(outline(a)->GetColor("_OutlineColor"), yellow);
    EXPECT_FLOAT_EQ(outline(a)->GetFloat("_OutlineWidth"), 3);
    EXPECT_FLOAT_EQ(outline(b)->GetFloat("_OutlineWidth"), 2);
    EXPECT_FLOAT_EQ(body->GetFloat("_OutlineWidth"), 2);  // the shared look is untouched

    // The focus moves on after a kill: the outline goes with it.
    a.enemy->KillEnemy(false);
    level.controls->SetEnemyReference();
    ASSERT_EQ(level.controls->enemyController.get(), b.enemy);
    EXPECT_EQ(outline(b)->GetColor("_OutlineColor"), yellow);
    EXPECT_FLOAT_EQ(outline(b)->GetFloat("_OutlineWidth"), 3);
    // Losing the focus must restore the old look completely, black and width 2, so the original
    // values have to survive the time in focus.
    EXPECT_EQ(outline(a)->GetColor("_OutlineColor"), (engine::Color{0, 0, 0, 1}));
    EXPECT_FLOAT_EQ(outline(a)->GetFloat("_OutlineWidth"), 2);
}

TEST(PlayerControls, ReleaseWhileTheHoldStepIsNotRunningKeepsTheHoldForTheNextTouch) {
    struct Case {
        const char* name;
        // The second touch decides the part. On the head it grabs part 0; off the doll there is no
        // new part, so part 4, the left leg of the first touch, still counts.
        bool secondTouchOnDoll;
        int expectedPart;
    };
    for (const Case& c : {Case{"on the head", true, 0}, Case{"off the doll", false, 4}}) {
        SCOPED_TRACE(c.name);
        PlayerLevel level;
        TestEnemy e = level.AddEnemy({0, 0, 8});
        level.Begin();
        // Both references are cleared so that the hold step has no enemy to run on, while the
        // recognition of gestures goes on.
        level.controls->enemyController = nullptr;  // as between two foci
        level.controls->lastEnemyController = nullptr;
        level.Select(Hold::HoldBodyPart);

        level.PressAndDrag(level.Pixel(Part::LeftLeg), 12);
        EXPECT_EQ(level.controls->currentControl, Control::Hold);
        level.Release();
        // The release is handled inside the hold step. As that step did not run, the gesture is
        // still set to Hold after the finger is gone.
        EXPECT_EQ(level.controls->currentControl, Control::Hold);  // the hold step never ran

        level.controls->SetEnemyReference();
        ASSERT_EQ(level.controls->enemyController.get(), e.enemy);
        // Three frames pass with an enemy in focus and no finger down. The leftover hold must not
        // grab by itself in that time.
        level.Frames(3);
        EXPECT_FALSE(level.controls->bodyPartHolded);  // waiting for a touch after the focus change

        // This is a press without any drag. It grabs immediately because the gesture is still a
        // hold, so the ten-pixel limit does not apply again.
        level.Press(c.secondTouchOnDoll ? level.Pixel(Part::Head) : level.PanelPixel(1.5f, -1.0f));
        EXPECT_FALSE(level.controls->hasChagedEnemy);
        EXPECT_TRUE(level.controls->bodyPartHolded);
        ASSERT_EQ(level.controls->holdTransPoints.size(), 1u);
        EXPECT_EQ(level.controls->holdTransPoints[0].get(), e.holdPoints[c.expectedPart]);
    }
}

TEST(PlayerControls, NewHoldWhileTheHandEasesBackGrabsWithoutAHand) {
    PlayerLevel level;
    TestEnemy e = level.AddEnemy({0, 0, 8});
    level.Begin();
    level.Select(Hold::HoldBodyPart);
    level.PressAndDrag(level.Pixel(Part::Head), 12);
    // The hand may appear a moment after the hold begins, so the test waits for it before it takes
    // the hand's clips.
    ASSERT_TRUE(level.RunUntil([&] { return level.hold->holdBoneControlHands[0]->gameObject().activeSelf(); }, 0.1));
    engine::Animation& clips = *level.hold->holdBoneControlHands[0]->gameObject().GetComponent<engine::Animation>();
    // The grab clip starts when the hand reaches its target, which makes it a usable sign of
    // arrival.
    ASSERT_TRUE(level.RunUntil([&] { return clips.IsPlaying("HoldGrab"); }, 1.0));  // arrived
    EXPECT_TRUE(Near(level.hold->holdBoneControlHands[0]->position(), level.hold->handTargetPoint[0]->position()));
    level.Release();
    EXPECT_TRUE(clips.IsPlaying("Idle"));
    EXPECT_FALSE(level.anyHoldHandShown());
    // The rig counts as moving although nothing is visible. This is the window the rest of the
    // test depends on.
    ASSERT_EQ(level.hold->movingStat, MovingStat::Moving);  // easing back, hidden

    level.PressAndDrag(level.Pixel(Part::RightArm), 12);
    EXPECT_TRUE(level.controls->bodyPartHolded);
    ASSERT_EQ(level.controls->holdTransPoints.size(), 1u);
    // Grabbing the enemy and showing a hand are independent. The controls take the new part, 3,
    // while the busy rig ignores the request and keeps hand number 0.
    EXPECT_EQ(level.controls->holdTransPoints[0].get(), e.holdPoints[3]);
    EXPECT_FALSE(level.anyHoldHandShown());
    EXPECT_EQ(level.hold->handNumber, 0);
    // The refused request must not restart anything: the rig finishes its way home and no hand
    // appears afterwards.
    EXPECT_TRUE(level.RunUntil([&] { return level.hold->movingStat == MovingStat::Idle; }, 2.0));
    EXPECT_FALSE(level.anyHoldHandShown());
}

TEST(PlayerControls, FireHoldBurnsUnderTheFingerAndTheFireHandFollowsItOnTheFireSurface) {
    PlayerLevel level;
    level.AddEnemy({0, 0, 8});
    level.Begin();
    level.Select(Hold::Fire);
    level.PressAndDrag(level.Pixel(Part::Spine), 12);
    ASSERT_TRUE(level.controls->bodyPartHolded);
    EXPECT_EQ(level.hold->handNumber, HoldHandMovement::kFireHand);

    // The point lies off the doll. A fire hold goes on there, because after the start it follows
    // the finger and no longer depends on the touched part.
    Vector2 off = level.PanelPixel(1.0f, 1.0f);
    level.Move(off);
    // The finger stays where it is for one more frame, so the hand has settled on the new point
    // before it is measured.
    level.Frame();
    Transform& fireHand = *level.hold->holdBoneControlHands[7];
    EXPECT_TRUE(fireHand.gameObject().activeSelf());
    // The finger's ray through the panel point meets the fire surface a little further out.
    const float out = 1.895f / 1.8f;  // the surface's near face
    // The finger's ray starts at the origin and passes (1, 1, 1.8). Stretched to depth 1.895 it
    // gives 1.895 / 1.8 = 1.053 for x and y, which is where the hand must be.
    EXPECT_TRUE(Near(fireHand.position(), {out, out, 1.895f}, 1e-3f));
    level.Release();
    EXPECT_FALSE(fireHand.gameObject().activeSelf());
}

// ---- Focus, camera, rig ----

TEST(PlayerControls, CameraEasesToTheFocusedEnemyAndBackToRestWithoutOne) {
    PlayerLevel level;
    TestEnemy e = level.AddEnemy({3, 0, 8});
    GameObject& camera = level.camera->gameObject();
    level.controls->cameraTransform = &camera.transform();
    level.Begin();

    level.RunFor(3);
    Vector3 forward = camera.transform().forward();
    // A straight line to the enemy at (3, 0, 8) has an x share of 3 / 8.54 = 0.35. A value above
    // 0.3 therefore means that most of the turn is done.
    EXPECT_GT(forward.x, 0.3f);  // turned towards the enemy on the right

    e.enemy->enemyStat = EnemyController::EnemyStat::Dead;
    level.controls->SetEnemyReference();  // nobody left to look at
    level.RunFor(3);
    // Without a focus the camera returns to looking along +Z. Keeping the last direction would
    // leave x well above the tolerance of 0.01.
    EXPECT_TRUE(Near(camera.transform().forward(), {0, 0, 1}, 0.01f));
}

TEST(PlayerControls, RigEasesAfterTheRouteFollowersEachFrame) {
    PlayerLevel level;
    GameObject& follower = level.scene.CreateGameObject("Follower");
    GameObject& lookFollower = level.scene.CreateGameObject("LookFollower");
    level.controls->playerSplineFolllower = &follower.transform();
    level.controls->secondarySplineFollower = &lookFollower.transform();
    level.Begin();
    // The follower jumps away after Begin, so the rig has a known gap to close in the one frame
    // that is measured.
    follower.transform().SetLocalPosition({10, 0, 0});
    Transform& rig = level.controls->transform();
    const float before = rig.localPosition().x;
    level.Frame();
    // The rig closes a fifth of the remaining gap per frame: starting from 0 with the follower at
    // 10, it stands at 2 after one frame.
    EXPECT_NEAR(rig.localPosition().x, before + (10 - before) * 0.2f, 1e-4f);
    level.RunFor(1);
    // A fifth per frame leaves 0.8 to the power of the frame count, so after a second practically
    // nothing of the gap is left.
    EXPECT_NEAR(rig.localPosition().x, 10, 1e-3f);
}

TEST(PlayerControls, NoInputWhileTheRigTravelsOrOutsideARun) {
    PlayerLevel level;
    level.AddEnemy({0, 0, 8});
    level.Begin();
    level.Select(Tap::Pin);

    level.controls->playerCanControl = false;
    level.TapAt(level.Pixel(Part::Head));
    // Control is given back before the state changes, so the second tap is stopped by the game
    // state alone.
    level.controls->playerCanControl = true;
    level.game->gameState = GameManager::GameState::GameOver;
    level.TapAt(level.Pixel(Part::Head));
    EXPECT_EQ(level.pulses(), 0);
    EXPECT_EQ(level.tap->movingStat, MovingStat::Idle);

    level.game->gameState = GameManager::GameState::Running;
    // The same tap works once both conditions hold, which shows that the silence before came from
    // those two gates and not from a missed touch.
    level.TapAt(level.Pixel(Part::Head));
    EXPECT_EQ(level.pulses(), 1);
}

// ---- Tutorials ----

TEST(PlayerControls, TutorialsCloseOnTheirOwnGesture) {
    struct Case {
        const char* name;
        Control tutorial;
        bool withEnemy;
    };
    // The tap case has no enemy, so the tutorial must close on the gesture itself and not on a
    // hit.
    for (const Case& c : {Case{"tap, no enemy", Control::Tap, false}, Case{"hold", Control::Hold, true},
                          Case{"swipe", Control::Swipe, true}}) {
        SCOPED_TRACE(c.name);
        PlayerLevel level;
        if (c.withEnemy) level.AddEnemy({0, 0, 8});
        GameObject& hint = level.scene.CreateGameObject("Hint");
        level.controls->tutorialList = {&hint};
        level.Begin();
        if (c.tutorial == Control::Tap) level.Select(Tap::Scissor);
        if (c.tutorial == Control::Hold) level.Select(Hold::HoldNeck);
        if (c.tutorial == Control::Swipe) level.Select(Swipe::Knife);
        level.controls->ActivePowerTutorial(0, c.tutorial, 0);
        ASSERT_TRUE(hint.activeSelf());

        if (c.tutorial == Control::Swipe) {
            // The stroke needs about 0.3 seconds. A check after 0.1 finds it still running, and
            // another 0.4 takes it safely past its end.
            level.Press(level.PanelPixel(-0.9f, 0));
            level.Move(level.PanelPixel(-0.8f, 0));
            level.RunFor(0.1);
            EXPECT_EQ(level.controls->tutorialType, Control::Swipe);  // only when the stroke ends
            level.RunFor(0.4);
        } else if (c.tutorial == Control::Hold) {
            // The finger is still down when the checks run, so a hold closes its tutorial as soon
            // as it begins.
            level.PressAndDrag(level.Pixel(Part::Head), 12);
        } else {
            level.TapAt(level.Pixel(Part::Head));
        }
        EXPECT_EQ(level.controls->tutorialType, Control::None);
        EXPECT_FALSE(hint.activeSelf());
        // The default of 0 would come back if nothing had been saved, so 100 shows that closing
        // the tutorial wrote its progress.
        EXPECT_EQ(level.runtime.system<engine::PlayerPrefs>().GetInt("tutorialNumber", 0), 100);
    }
}

// ---- Hand rigs switched off ----

TEST(HandRigs, SwitchedOffMidMoveTheyAreFreeAgainWhenShown) {
    PlayerLevel level;
    level.AddEnemy({0, 0, 8});
    level.Begin();

    // The three rigs are started directly, because one finger can perform just one gesture at a
    // time.
    level.swipe->MoveHand({-1, 1.1f, 1.8f}, {-0.5f, 1.1f, 1.8f}, Swipe::Knife);
    level.tap->MoveTapHand({0, 0, 2}, level.dollParts[1], Tap::Knuckle);
    level.hold->MoveHoldBodyPartHand(2);
    level.Frames(2);
    // The rigs have different types, and a braced list in a loop needs a single one, so they are
    // cast to their common base.
    for (auto* rig : {static_cast<engine::Component*>(level.swipe), static_cast<engine::Component*>(level.tap),
                      static_cast<engine::Component*>(level.hold)})
        rig->gameObject().SetActive(false);
    // A rig that is switched off gets no further frames to finish its move. It has to reset when
    // it is disabled, otherwise it would stay busy and refuse requests for good.
    EXPECT_EQ(level.swipe->movingStat, MovingStat::Idle);
    EXPECT_EQ(level.tap->movingStat, MovingStat::Idle);
    EXPECT_EQ(level.hold->movingStat, MovingStat::Idle);
    EXPECT_FALSE(level.swipe->hand->gameObject().activeSelf());
    EXPECT_FALSE(level.tapHands[1]->activeSelf());
    EXPECT_FALSE(level.anyHoldHandShown());
    // The hand is also put back at its resting place, so the next hold does not start from the
    // spot where this one was interrupted.
    EXPECT_TRUE(Near(level.hold->holdBoneControlHands[2]->localPosition(), level.hold->holdBoneControlHandsLocalPos[2]));

    // Requests while switched off are refused rather than left hanging.
    level.swipe->MoveHand({-1, 1.1f, 1.8f}, {-0.5f, 1.1f, 1.8f}, Swipe::Knife);
    level.hold->StartToMoveFireHand();
    EXPECT_EQ(level.swipe->movingStat, MovingStat::Idle);
    EXPECT_EQ(level.hold->movingStat, MovingStat::Idle);

    for (auto* rig : {static_cast<engine::Component*>(level.swipe), static_cast<engine::Component*>(level.tap),
                      static_cast<engine::Component*>(level.hold)})
        rig->gameObject().SetActive(true);
    level.Select(Swipe::Hammer);
    level.Press(level.PanelPixel(-1.0f, 1.1f));
    level.Move(level.PanelPixel(-0.9f, 1.1f));
    // A full stroke up to its strike shows that the rig works again, which the idle state by
    // itself would not prove.
    EXPECT_TRUE(level.RunUntil([&] { return level.pulses() == 1; }, 1.0));
}

// ---- Scripted pointer ----

TEST(PlayerControls, ScriptedTapWithinOneFrameAndAScriptedSwipeBothStrike) {
    PlayerLevel level;
    TestEnemy e = level.AddEnemy({0, 0, 8});
    e.health_->startHealth = 1000;
    level.Begin();
    level.Select(Tap::Pin);

    // Builds one event as a line of JSON. The line break at the end separates the events, so
    // scripts can be put together by adding strings.
    auto line = [](uint64_t frame, Vector2 p, bool down) {
        return "{\"frame\":" + std::to_string(frame) + ",\"x\":" + std::to_string(p.x) + ",\"y\":" +
               std::to_string(p.y) + ",\"down\":" + (down ? "true" : "false") + "}\n";
    };
    const uint64_t f = level.runtime.time().frameCount() + 1;
    // The finger goes down and up in the same frame. A frame that looked just at the final state
    // would miss this tap.
    std::string script = line(f, level.Pixel(Part::RightLeg), true) + line(f, level.Pixel(Part::RightLeg), false);
    auto& pointer = level.runtime.system<engine::ScriptedPointer>();
    pointer.Load(script);
    // The runtime is ticked directly because Frame would set the pointer from the rig's own finger
    // state and interfere with the script.
    level.runtime.Tick();
    EXPECT_EQ(e.PinsShown(5), 1);
    EXPECT_EQ(level.pulses(), 1);

    level.Select(Swipe::Knife);
    const uint64_t g = level.runtime.time().frameCount() + 1;
    script = line(g, level.PanelPixel(-0.9f, -0.6f), true);
    for (int i = 1; i <= 6; ++i) script += line(g + i, level.PanelPixel(-0.9f + 0.1f * i, -0.6f), true);
    // The finger is lifted 60 frames after the press, when a stroke of about 35 frames is over.
    // The 70 ticks below reach past that event.
    script += line(g + 60, level.PanelPixel(-0.3f, -0.6f), false);
    pointer.Load(script);
    for (int i = 0; i < 70; ++i) level.runtime.Tick();
    // At y = -0.6 the path meets the left leg, from -0.35 to -0.05, before the right one, and
    // passes below the arms, whose boxes end at -0.15.
    EXPECT_EQ(level.weapon->GetTriggeredBodyPartNumber(), 4);  // the left leg, first in the stroke's way
    EXPECT_EQ(level.pulses(), 2);
    EXPECT_EQ(level.controls->currentControl, Control::None);
}
