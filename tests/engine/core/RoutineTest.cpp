/*
 * Checks when a component's coroutines resume, stop and get refused, by ticking a headless runtime
 * by hand. Waiter's routines append to its log, so the order and frame of a resumption can be
 * compared afterwards. Fixture builds the runtime, one object and one Waiter, and Run moves time
 * on by whole frames; nothing advances between ticks except the part of a routine that
 * StartCoroutine runs itself.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"

using namespace engine;

namespace {

class Waiter : public Component {
    COMPONENT(Waiter)
public:
    std::vector<std::string> log;
    bool flag = false;

    // The tag is taken by value because a coroutine keeps such parameters in its own frame; a
    // reference to the caller's temporary string would dangle after the first wait.
    Routine Seconds(double s, std::string tag) {
        co_await WaitForSeconds(s);
        log.push_back(tag);
    }
    Routine Real(double s, std::string tag) {
        co_await WaitForSecondsRealtime(s);
        log.push_back(tag);
    }
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            log.push_back("frame " + std::to_string(time().frameCount()));
            co_await NextFrame();
        }
    }
    Routine EndOfFrame() {
        log.push_back("before");
        co_await WaitForEndOfFrame();
        log.push_back("end " + std::to_string(time().frameCount()));
    }
    Routine Fixed() {
        co_await WaitForFixedUpdate();
        log.push_back("fixed " + std::to_string(time().fixedStepCount()));
    }
    Routine Until() {
        co_await WaitUntil([this] { return flag; });
        log.push_back("until");
    }
    Routine Forever() {
        for (;;) {
            log.push_back("tick");
            co_await NextFrame();
        }
    }
};

struct Fixture {
    // Members initialise in declaration order, so the runtime must stay first: go comes from its
    // active scene and w from go.
    Runtime runtime{coretest::MakeRuntime()};
    GameObject& go = runtime.activeScene().CreateGameObject("w");
    Waiter& w = go.AddComponent<Waiter>();
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) runtime.Tick();
    }
};

}  // namespace

TEST(Routines, ScaledSecondsSlowDownWithTimeScaleRealSecondsDoNot) {
    Fixture f;
    f.runtime.time().SetTimeScale(0.1f);
    f.w.StartCoroutine(f.w.Seconds(0.5, "scaled"));
    f.w.StartCoroutine(f.w.Real(0.5, "real"));
    // By these counts a tick is 1/120 s: 62 ticks make about 0.52 real seconds but 0.052 scaled
    // ones. After 600 more the scaled clock reads about 0.55 and passes the wait.
    f.Run(62);  // a little over 0.5 real seconds
    EXPECT_EQ(f.w.log, (std::vector<std::string>{"real"}));
    f.Run(600);  // 5 more real seconds: 0.5 scaled seconds
    EXPECT_EQ(f.w.log, (std::vector<std::string>{"real", "scaled"}));
}

TEST(Routines, RunsSynchronouslyToFirstWaitThenOncePerFrame) {
    Fixture f;
    f.w.StartCoroutine(f.w.Frames(3));
    EXPECT_EQ(f.w.log, (std::vector<std::string>{"frame 0"}));
    f.Run(3);
    EXPECT_EQ(f.w.log, (std::vector<std::string>{"frame 0", "frame 1", "frame 2"}));
}

TEST(Routines, EndOfFrameResumesInTheSameFrameFixedStepAfterTheNextStep) {
    Fixture f;
    f.Run(1);
    f.w.StartCoroutine(f.w.EndOfFrame());
    f.w.StartCoroutine(f.w.Fixed());
    f.Run(1);
    EXPECT_EQ(f.w.log[0], "before");
    EXPECT_EQ(f.w.log[1], "end 2");  // started between frames: ends with the next frame
    f.Run(3);
    ASSERT_EQ(f.w.log.size(), 3u);
    EXPECT_EQ(f.w.log[2], "fixed 1");
}

TEST(Routines, WaitUntilChecksThePredicateEachFrame) {
    Fixture f;
    f.w.StartCoroutine(f.w.Until());
    f.Run(5);
    EXPECT_TRUE(f.w.log.empty());
    f.w.flag = true;
    f.Run(1);
    EXPECT_EQ(f.w.log, (std::vector<std::string>{"until"}));
}

TEST(Routines, StopOneStopAllAndHaltOnDeactivation) {
    Fixture f;
    RoutineId a = f.w.StartCoroutine(f.w.Forever());
    f.Run(2);
    f.w.StopCoroutine(a);
    EXPECT_FALSE(f.w.IsRunning(a));
    size_t ticks = f.w.log.size();
    f.Run(2);
    EXPECT_EQ(f.w.log.size(), ticks);

    f.w.StartCoroutine(f.w.Forever());
    f.w.StartCoroutine(f.w.Seconds(0.1, "late"));
    f.go.SetActive(false);
    // Taken after deactivation, because starting Forever has already logged one tick
    // synchronously.
    ticks = f.w.log.size();
    f.go.SetActive(true);
    // Thirty ticks are about 0.25 s, well beyond the 0.1 s wait, so a surviving "late" routine
    // would have logged by now.
    f.Run(30);
    EXPECT_EQ(f.w.log.size(), ticks);  // halted routines do not come back on reactivation
    EXPECT_EQ(f.runtime.routines().count(), 0u);

    EXPECT_FALSE(f.w.StartCoroutine(f.w.Forever()) == RoutineId{});
    f.w.StopAllCoroutines();
    EXPECT_EQ(f.runtime.routines().count(), 0u);
}

TEST(Routines, DestroyedWithTheirOwner) {
    Fixture f;
    f.w.StartCoroutine(f.w.Forever());
    f.runtime.activeScene().Destroy(f.go);
    f.Run(3);
    EXPECT_EQ(f.runtime.routines().count(), 0u);
}

TEST(Routines, StartOnInactiveObjectIsRefused) {
    Fixture f;
    f.go.SetActive(false);
    EXPECT_FALSE(f.w.StartCoroutine(f.w.Forever()));
}
