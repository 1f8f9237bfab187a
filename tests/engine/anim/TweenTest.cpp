/*
 * These tests drive tweens on the transforms of a small scene and read the result back from the
 * transform, the handle and the completion count. Each test builds its own AnimScene, starts
 * tweens, then moves time on with Frames or Run, since a tween changes nothing until time passes.
 * The times are picked against the tween's duration and delay, so changing one number means
 * working out the others again.
 */
#include "engine/anim/Tween.h"

#include <gtest/gtest.h>

#include "AnimTestScene.h"
#include "engine/anim/TweenSystem.h"
#include "engine/math/Mathf.h"

using namespace engine;
using animtest::AnimScene;

TEST(Ease, EveryEaseStartsAtZeroAndLandsOnOne) {
    // OutBounce has to stay the last enumerator, because an ease added after it would not be
    // covered here.
    for (int e = 0; e <= static_cast<int>(Ease::OutBounce); ++e) {
        EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 0), 0, 1e-6) << "ease " << e;
        EXPECT_EQ(EaseValue(static_cast<Ease>(e), 1), 1) << "ease " << e;
        EXPECT_EQ(EaseValue(static_cast<Ease>(e), 7), 1) << "ease " << e;  // clamped
    }
    EXPECT_FLOAT_EQ(EaseValue(Ease::Linear, 0.3f), 0.3f);
    EXPECT_FLOAT_EQ(EaseValue(Ease::InOutSine, 0.5f), 0.5f);
    EXPECT_GT(EaseValue(Ease::OutQuad, 0.5f), 0.5f);
}

TEST(Tween, OutBackScaleOvershootsThenSettlesExactlyAndCompletesOnce) {
    AnimScene s;
    Transform& card = s.Make("Card").transform();
    card.SetLocalScale({0, 0, 0});
    int completed = 0;
    TweenScale(card, {2, 2, 2}, 0.5f).SetEase(Ease::OutBack).OnComplete([&] { ++completed; });

    // The overshoot is over by the time the tween ends, so the largest scale is gathered frame by
    // frame.
    float peak = 0;
    for (int i = 0; i < 60; ++i) {
        s.Frames(1);
        peak = std::max(peak, card.localScale().x);
    }
    EXPECT_GT(peak, 2.1f);  // the back ease goes about 10% past its target
    EXPECT_LT(peak, 2.3f);
    EXPECT_EQ(card.localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(completed, 1);
    s.Run(0.5f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(s.runtime.system<TweenSystem>().activeCount(), 0u);
}

TEST(Tween, DelayedTweenStartsFromTheValueAtItsStart) {
    AnimScene s;
    Transform& card = s.Make("Card").transform();
    Tween t = TweenScale(card, {1, 1, 1}, 0.5f).SetDelay(0.2f).SetEase(Ease::Linear);
    s.Run(0.1f);
    // The untouched scale equals the target. A tween that took its start value when created would
    // run from 1 to 1 and read 1, not 0.5, further down.
    EXPECT_EQ(card.localScale(), Vector3(1, 1, 1));
    card.SetLocalScale({0, 0, 0});  // set during the delay, as a panel hides its part first
    s.Run(0.35f);                   // 0.25 s into the tween
    EXPECT_NEAR(card.localScale().x, 0.5f, 0.02f);
    EXPECT_TRUE(t.IsActive());
    s.Run(0.5f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(card.localScale(), Vector3(1, 1, 1));
}

TEST(Tween, DiesWithItsObjectAndKillStopsOrCompletes) {
    AnimScene s;
    GameObject& doomed = s.Make("Doomed");
    int completed = 0;
    Tween dying = TweenLocalMove(doomed.transform(), {10, 0, 0}, 1.0f).OnComplete([&] { ++completed; });
    s.Run(0.2f);
    s.scene().Destroy(doomed);
    // This runs past the tween's full second, so a tween that outlived its object would have
    // completed by now.
    s.Run(1.5f);
    EXPECT_FALSE(dying.IsActive());
    EXPECT_EQ(completed, 0);
    dying.SetEase(Ease::OutBack).Kill(true);  // a handle to a dead tween is harmless

    Transform& a = s.Make("A").transform();
    Transform& b = s.Make("B").transform();
    Tween ta = TweenLocalMove(a, {10, 0, 0}, 1.0f).SetEase(Ease::Linear);
    Tween tb = TweenLocalMove(b, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    s.Run(0.5f);
    // Both tweens are halfway, near 5. A plain Kill leaves the object there, while Kill(true)
    // jumps to 10 and runs the callback.
    ta.Kill();
    tb.Kill(true);
    float stoppedAt = a.localPosition().x;
    s.Run(1.0f);
    EXPECT_NEAR(stoppedAt, 5, 0.1f);
    EXPECT_FLOAT_EQ(a.localPosition().x, stoppedAt);
    EXPECT_FLOAT_EQ(b.localPosition().x, 10);
    EXPECT_EQ(completed, 1);
}

TEST(Tween, UnscaledTweenRunsWhileTheGameIsPaused) {
    AnimScene s;
    Transform& ui = s.Make("UI").transform();
    Transform& world = s.Make("World").transform();
    float value = 0;
    TweenFloat(ui, 0, 1, 0.5f, [&](float v) { value = v; }).SetUnscaled().SetEase(Ease::Linear);
    TweenScale(world, {3, 3, 3}, 0.5f).SetEase(Ease::Linear);
    s.runtime.time().SetTimeScale(0);
    s.Run(1.0f);
    EXPECT_FLOAT_EQ(value, 1);
    EXPECT_EQ(world.localScale(), Vector3(1, 1, 1));
}

TEST(Tween, CompletionCallbackMayStartTheNextTween) {
    AnimScene s;
    Transform& t = s.Make("Card").transform();
    // The callback adds a tween to the same transform while the first one is just finishing. Both
    // last 0.1 s, so 0.5 s covers the pair.
    TweenScale(t, {2, 2, 2}, 0.1f).OnComplete([&] { TweenScale(t, {0, 0, 0}, 0.1f).SetEase(Ease::Linear); });
    s.Run(0.5f);
    EXPECT_EQ(t.localScale(), Vector3(0, 0, 0));
}
