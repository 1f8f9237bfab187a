// Which components a frame phase reaches when the calls themselves switch components on or
// off, add new ones or destroy others.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "TestComponents.h"

using namespace engine;

namespace {

// Notes its Updates and LateUpdates in a shared journal and runs a hook in Update.
class Step : public Component {
    COMPONENT(Step)
public:
    // May stay null, in which case nothing is noted.
    std::vector<std::string>* journal = nullptr;
    std::string label;
    // Runs after the component's own note, so whatever the hook causes shows up later in the
    // journal.
    std::function<void()> onUpdate;

    void Start() override { Note("start"); }
    void Update() override {
        Note("");
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { Note("late"); }

private:
    // An empty text writes the bare label, so an Update reads "a" and a LateUpdate "a.late".
    void Note(const std::string& what) {
        if (journal) journal->push_back(what.empty() ? label : label + "." + what);
    }
};

struct Fixture {
    std::vector<std::string> journal;
    Runtime runtime{coretest::MakeRuntime()};
    Scene& scene() { return runtime.activeScene(); }
    // Journal and label are set after the component exists. That is early enough, because the
    // first note comes from Start, inside a frame.
    Step& Add(const std::string& label) {
        Step& s = scene().CreateGameObject(label).AddComponent<Step>();
        s.journal = &journal;
        s.label = label;
        return s;
    }
    // Returns the calls of this one frame only, in the order they happened.
    std::vector<std::string> Frame() {
        journal.clear();
        runtime.Tick();
        return journal;
    }
};

using Calls = std::vector<std::string>;

}  // namespace

TEST(FramePhases, CallsThatSwitchOthersOnReachOnlyThoseStillAhead) {
    Fixture f;
    Step& a = f.Add("a");
    Step& b = f.Add("b");
    Step& c = f.Add("c");
    Step& d = f.Add("d");
    // Uses up the Starts, so the lists expected below hold only updates.
    f.Frame();
    b.SetEnabled(false);
    d.SetEnabled(false);
    EXPECT_EQ(f.Frame(), (Calls{"a", "c", "a.late", "c.late"}));

    // c switches b (already passed) and d (still ahead) back on and adds e.
    Step* e = nullptr;
    // The flag lives in the mutable lambda and makes the hook act once. Without it every later
    // frame would add another e.
    c.onUpdate = [&, done = false]() mutable {
        if (std::exchange(done, true)) return;
        b.SetEnabled(true);
        d.SetEnabled(true);
        e = &f.Add("e");
    };
    // The Update walk had already passed b, so b gets only its LateUpdate, while d, still ahead,
    // gets both. The new e waits for the next frame entirely, LateUpdate included.
    EXPECT_EQ(f.Frame(), (Calls{"a", "c", "d", "a.late", "b.late", "c.late", "d.late"}));
    ASSERT_NE(e, nullptr);
    // The Start of e comes before the Update of a, although e is last in line: a scene's pending
    // Starts run ahead of its Updates.
    EXPECT_EQ(f.Frame(), (Calls{"e.start", "a", "b", "c", "d", "e", "a.late", "b.late", "c.late", "d.late", "e.late"}));

    // Switched off and on again within a frame: called once, not twice.
    a.onUpdate = [&, done = false]() mutable {
        if (std::exchange(done, true)) return;
        // c is still ahead of a in the walk and keeps its place there, neither lost nor entered a
        // second time.
        c.SetEnabled(false);
        c.SetEnabled(true);
    };
    EXPECT_EQ(f.Frame(), (Calls{"a", "b", "c", "d", "e", "a.late", "b.late", "c.late", "d.late", "e.late"}));
}

TEST(FramePhases, DestroyingImmediatelyDuringUpdateKeepsTheWalkGoing) {
    Fixture f;
    Step& a = f.Add("a");
    f.Add("b");
    Step& c = f.Add("c");
    f.Add("d");
    f.Frame();
    c.onUpdate = [&, done = false]() mutable {
        if (std::exchange(done, true)) return;
        // Both victims lie behind the walk and have had their Update. Removing them must not shift
        // the rest, or d would be skipped; they get no LateUpdate.
        f.scene().DestroyImmediate(a.gameObject());
        f.scene().DestroyImmediate(*f.scene().Find("b"));
    };
    EXPECT_EQ(f.Frame(), (Calls{"a", "b", "c", "d", "c.late", "d.late"}));
    EXPECT_EQ(f.Frame(), (Calls{"c", "d", "c.late", "d.late"}));
}

TEST(FramePhases, ObjectsKeptAcrossLoadsStillRun) {
    Fixture f;
    Step& kept = f.Add("kept");
    f.Add("other");
    f.runtime.DontDestroyOnLoad(kept.gameObject());
    // The kept object now lives in another scene. That scene does its Starts and Updates first,
    // then the active scene does its own, and the LateUpdates of both follow.
    EXPECT_EQ(f.Frame(), (Calls{"kept.start", "kept", "other.start", "other", "kept.late", "other.late"}));
    kept.SetEnabled(false);
    f.Frame();
    kept.SetEnabled(true);
    // Switching back on brings the updates back but no second Start.
    EXPECT_EQ(f.Frame(), (Calls{"kept", "other", "kept.late", "other.late"}));
}

namespace {

// Phases it has from a base class, or only a Start: each must still be reached.
class Walker : public Component {
public:
    // Not checked for null, so it must be set before the first frame.
    std::vector<std::string>* journal = nullptr;
    void FixedUpdate() override { journal->push_back("walker.fixed"); }
    void Update() override { journal->push_back("walker"); }
};
class SlowWalker final : public Walker {
    COMPONENT(SlowWalker)
};
class StartsOnly final : public Component {
    COMPONENT(StartsOnly)
public:
    std::vector<std::string>* journal = nullptr;
    void Start() override { journal->push_back("starts-only.start"); }
};

}  // namespace

TEST(FramePhases, PhasesComeFromTheTypeOrItsBasesAndStartWaitsForTheFirstEnabledFrame) {
    Fixture f;
    f.Add("a");
    GameObject& w = f.scene().CreateGameObject("w");
    w.AddComponent<SlowWalker>().journal = &f.journal;
    StartsOnly& s = f.scene().CreateGameObject("s").AddComponent<StartsOnly>();
    s.journal = &f.journal;
    s.SetEnabled(false);
    Calls first = f.Frame();
    std::erase(first, "walker.fixed");  // as many as the frame's fixed steps
    EXPECT_EQ(first, (Calls{"a.start", "a", "walker", "a.late"}));
    EXPECT_EQ(f.Frame().back(), "a.late");
    // Toggling before the frame must not queue the Start twice: the next frame runs it once, and
    // the one after not at all.
    s.SetEnabled(true);
    s.SetEnabled(false);
    s.SetEnabled(true);
    Calls later = f.Frame();
    EXPECT_EQ(std::count(later.begin(), later.end(), "starts-only.start"), 1);
    Calls again = f.Frame();
    EXPECT_EQ(std::count(again.begin(), again.end(), "starts-only.start"), 0);
    // The walker itself stays enabled. Its inactive object alone takes it out of the fixed updates
    // and the updates.
    w.SetActive(false);
    EXPECT_EQ(f.Frame(), (Calls{"a", "a.late"}));
}
