/*
 * Exercises calls that name their method by a string: delayed and repeating invokes, messages sent
 * to a whole object, and the stored calls of an Event. The tests share a fixture with one
 * Everything component, and read its counters and last values after running frames. Frames last
 * 1/120 s, so delays translate directly into frame counts.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "engine/core/Event.h"

using namespace engine;
using coretest::Everything;

namespace {
// The members depend on their order: go is created in the runtime's scene, and e is added to go.
struct Fixture {
    Runtime runtime{coretest::MakeRuntime()};
    GameObject& go = runtime.activeScene().CreateGameObject("e");
    Everything& e = go.AddComponent<Everything>();
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) runtime.Tick();
    }
};
}  // namespace

TEST(ByNameCalls, InvokeFiresOnceAfterItsDelayAndCanBeCancelled) {
    Fixture f;
    f.e.Invoke("Ping", 0.5f);
    EXPECT_TRUE(f.e.IsInvoking("Ping"));
    // 0.5 s is 60 frames. 59 frames stop just short of it, and two more leave a frame to spare for
    // rounding.
    f.Run(59);
    EXPECT_EQ(f.e.calls, 0);
    f.Run(2);
    EXPECT_EQ(f.e.calls, 1);
    EXPECT_FALSE(f.e.IsInvoking("Ping"));
    f.Run(120);
    EXPECT_EQ(f.e.calls, 1);

    f.e.Invoke("Ping", 0.1f);
    f.e.CancelInvoke("Ping");
    f.Run(30);
    EXPECT_EQ(f.e.calls, 1);
}

TEST(ByNameCalls, InvokeFollowsScaledTimeAndRepeats) {
    Fixture f;
    f.runtime.time().SetTimeScale(0.5f);
    // At half speed the calls fall due at 0.25 and 0.5 scaled seconds, which is after 60 and 120
    // frames.
    f.e.InvokeRepeating("Ping", 0.25f, 0.25f);
    f.Run(120);  // 0.5 scaled seconds
    EXPECT_EQ(f.e.calls, 2);
    f.e.CancelInvoke();
    f.Run(120);
    EXPECT_EQ(f.e.calls, 2);
}

TEST(ByNameCalls, InvokeOnDestroyedOwnerIsDropped) {
    Fixture f;
    f.e.Invoke("Ping", 0.1f);
    // The object goes while its invoke is still pending. From the first frame on f.e dangles, so
    // the test reads nothing from it.
    f.runtime.activeScene().Destroy(f.go);
    f.Run(30);  // must not touch the freed component
    SUCCEED();
}

TEST(ByNameCalls, SendMessageReachesEveryComponentWithTheMethodAndIgnoresUnknownNames) {
    Fixture f;
    Everything& second = f.go.AddComponent<Everything>();
    f.go.SendMessage("Ping");
    f.go.SendMessage("SetNumber", 7);
    f.go.SendMessage("NoSuchMethod");
    EXPECT_EQ(f.e.calls, 1);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(f.e.lastInt, 7);
    f.go.SendMessage("SetNumber", std::string("12"));  // arguments convert
    EXPECT_EQ(f.e.lastInt, 12);
}

TEST(ByNameCalls, PersistentCallsReachTheirTargetUntilItIsGone) {
    Fixture f;
    Event ev;
    ev.calls.push_back({Ref<GameObject>(&f.go), "", "Say", std::string("hello")});
    int listened = 0;
    ev.AddListener([&] { ++listened; });
    ev.Invoke();
    EXPECT_EQ(f.e.lastText, "hello");
    EXPECT_EQ(listened, 1);
    f.runtime.activeScene().Destroy(f.go);
    // Destruction waits for the end of a frame, so one has to pass before the target counts as
    // gone.
    f.Run(1);
    ev.Invoke();  // target gone: quietly nothing
    EXPECT_EQ(listened, 2);
}
