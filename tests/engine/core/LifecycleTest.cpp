/*
 * Pins down when components are woken, enabled, started, updated and destroyed, and how that shows
 * in lookups, handles and the scene's lists. Recorders write their callbacks to a journal that the
 * tests compare with the expected order, and count their updates separately. Destroy takes an
 * object or component out of lookups at once, but the object itself lives until the frame ends, so
 * many tests run a Tick between the call and the check. A plain Tick advances 1/120 s.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "TestComponents.h"

using namespace engine;
using coretest::Recorder;

namespace {

struct Fixture {
    std::vector<std::string> journal;  // outlives the runtime: OnDestroy writes to it
    Runtime runtime{coretest::MakeRuntime()};
    // Journal and label go in through the constructor, because Awake and OnEnable already run
    // inside AddComponent and need them.
    Recorder& Add(GameObject& go, const std::string& label) {
        return go.AddComponent<Recorder>(&journal, label);
    }
};

}  // namespace

TEST(Lifecycle, AwakeAndEnableAtCreationStartBeforeFirstUpdateDestroyAtEndOfFrame) {
    Fixture f;
    GameObject& go = f.runtime.activeScene().CreateGameObject("a");
    Recorder& r = f.Add(go, "a");
    EXPECT_EQ(f.journal, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    f.runtime.Tick();
    // Updates are counted but not journaled, so Start stays the last entry even though an update
    // followed it.
    EXPECT_EQ(f.journal.back(), "a.Start");
    EXPECT_EQ(r.updates, 1);
    EXPECT_EQ(r.lateUpdates, 1);

    Ref<Recorder> handle(&r);
    f.runtime.activeScene().Destroy(go);
    EXPECT_TRUE(handle);  // deferred to the end of the frame
    f.runtime.Tick();
    EXPECT_FALSE(handle);
    EXPECT_EQ(f.journal[f.journal.size() - 2], "a.OnDisable");
    EXPECT_EQ(f.journal.back(), "a.OnDestroy");
}

TEST(Lifecycle, InactiveObjectIsAwokenOnFirstActivationOnly) {
    Fixture f;
    Scene& scene = f.runtime.activeScene();
    GameObject& parent = scene.CreateGameObject("parent");
    // The child's own switch stays on; it is inactive only through its parent. Adding a component
    // to it therefore wakes nothing.
    parent.SetActive(false);
    GameObject& child = scene.CreateGameObject("child", &parent.transform());
    Recorder& r = f.Add(child, "c");
    EXPECT_TRUE(f.journal.empty());
    f.runtime.Tick();
    EXPECT_EQ(r.updates, 0);

    parent.SetActive(true);
    parent.SetActive(false);
    parent.SetActive(true);
    // Awake comes with the first activation only, while OnEnable and OnDisable follow every
    // change. Start is still missing because no frame has run since.
    EXPECT_EQ(f.journal, (std::vector<std::string>{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable"}));
    f.runtime.Tick();
    f.runtime.Tick();
    EXPECT_EQ(f.journal.back(), "c.Start");
    EXPECT_EQ(r.updates, 2);
}

TEST(Lifecycle, DisabledComponentIsAwokenButNotEnabledOrUpdated) {
    Fixture f;
    GameObject& go = f.runtime.activeScene().CreateGameObject("a");
    // Adding to an active object would enable the component at once. Switching the object off
    // first lets SetEnabled(false) come before Awake.
    go.SetActive(false);
    Recorder& r = f.Add(go, "a");
    r.SetEnabled(false);
    go.SetActive(true);
    f.runtime.Tick();
    EXPECT_EQ(f.journal, (std::vector<std::string>{"a.Awake"}));
    EXPECT_EQ(r.updates, 0);
    r.SetEnabled(true);
    f.runtime.Tick();
    // OnEnable and Start were only postponed: both arrive once the component is enabled, without a
    // second Awake.
    EXPECT_EQ(f.journal, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start"}));
    EXPECT_EQ(r.updates, 1);
}

TEST(Lifecycle, FixedStepsFollowScaledTime) {
    struct Case {
        float timeScale;
        int frames;
        int expectedFixed;
    };
    // 120 frames of 1/120 s = 1 s of real time: 50 fixed steps at scale 1, 5 at scale 0.1.
    for (Case c : {Case{1.0f, 120, 50}, Case{0.1f, 120, 5}}) {
        Fixture f;
        f.runtime.time().SetTimeScale(c.timeScale);
        GameObject& go = f.runtime.activeScene().CreateGameObject("a");
        Recorder& r = f.Add(go, "a");
        for (int i = 0; i < c.frames; ++i) f.runtime.Tick();
        EXPECT_EQ(r.updates, c.frames) << "scale " << c.timeScale;
        // One step of slack, since the accumulated frame times may round to either side of a step
        // boundary.
        EXPECT_NEAR(r.fixedUpdates, c.expectedFixed, 1) << "scale " << c.timeScale;
        EXPECT_NEAR(f.runtime.time().time(), c.timeScale * 1.0, 1e-4);
        EXPECT_NEAR(f.runtime.time().unscaledTime(), 1.0, 1e-4);
    }
}

TEST(Lifecycle, DeltaTimeIsCappedAndScaled) {
    Fixture f;
    f.runtime.time().SetTimeScale(0.5f);
    f.runtime.Tick(2.0f);
    // The 2 s frame is capped first and scaled second. The unscaled delta below keeps the full 2
    // s.
    EXPECT_FLOAT_EQ(f.runtime.time().deltaTime(), Time::kMaximumDeltaTime * 0.5f);
    EXPECT_FLOAT_EQ(f.runtime.time().unscaledDeltaTime(), 2.0f);
}

TEST(Lifecycle, DestroyedChildrenGoWithTheirParentAndHandlesReadNull) {
    Fixture f;
    Scene& scene = f.runtime.activeScene();
    GameObject& parent = scene.CreateGameObject("parent");
    GameObject& child = scene.CreateGameObject("child", &parent.transform());
    Ref<GameObject> childRef(&child);
    // A handle to a component has to turn null just like one to the object itself.
    Ref<Transform> childTransform(&child.transform());
    scene.Destroy(parent);
    f.runtime.Tick();
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(childTransform);
    EXPECT_EQ(childRef.get(), nullptr);
    EXPECT_EQ(scene.objectCount(), 0u);
}

TEST(Lifecycle, DestroyWithDelayWaitsScaledSeconds) {
    Fixture f;
    Scene& scene = f.runtime.activeScene();
    // Held through a handle, because a plain reference would dangle once the delay has run out.
    Ref<GameObject> go(&scene.CreateGameObject("a"));
    scene.Destroy(*go, 0.5f);
    // 50 frames are 0.42 s, short of the delay; 20 more make 0.58 s, past it.
    for (int i = 0; i < 50; ++i) f.runtime.Tick();
    EXPECT_TRUE(go);
    for (int i = 0; i < 20; ++i) f.runtime.Tick();
    EXPECT_FALSE(go);
}

TEST(Lifecycle, LookupsFollowHierarchyOrderAndSkipInactive) {
    Fixture f;
    Scene& scene = f.runtime.activeScene();
    GameObject& root = scene.CreateGameObject("root");
    GameObject& a = scene.CreateGameObject("a", &root.transform());
    GameObject& a1 = scene.CreateGameObject("a1", &a.transform());
    GameObject& b = scene.CreateGameObject("b", &root.transform());
    Recorder& ra1 = f.Add(a1, "a1");
    Recorder& rb = f.Add(b, "b");
    auto all = root.GetComponentsInChildren<Recorder>();
    ASSERT_EQ(all.size(), 2u);
    // The search goes depth first: a1 comes before b, although b sits nearer to the root.
    EXPECT_EQ(all[0], &ra1);
    EXPECT_EQ(all[1], &rb);
    a.SetActive(false);
    // Switching a off hides a1 below it too. Passing true brings inactive objects back into the
    // search.
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(), &rb);
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(true), &ra1);
    // The search upwards begins at the object itself, so a1 finds its own transform and not its
    // parent's.
    EXPECT_EQ(a1.GetComponentInParent<Transform>(), &a1.transform());
    EXPECT_EQ(scene.Find("root/b"), &b);
    EXPECT_EQ(scene.Find("a1"), nullptr);  // inactive
    b.SetTag("Enemy");
    EXPECT_EQ(scene.FindWithTag("Enemy"), &b);
}

namespace {

// Not a Component, so a lookup for it has to recognise the interface on the component's actual
// type.
struct Listener {
    virtual ~Listener() = default;
    virtual int Heard() const = 0;
};
class Shape : public Component {};
class Ball final : public Shape, public Listener {
    COMPONENT(Ball)
public:
    int Heard() const override { return 7; }
};
class Crate final : public Shape {
    COMPONENT(Crate)
};

}  // namespace

TEST(Lifecycle, LookupsByTypeFindBasesAndInterfacesEveryTime) {
    Fixture f;
    Scene& scene = f.runtime.activeScene();
    GameObject& a = scene.CreateGameObject("a");
    GameObject& b = scene.CreateGameObject("b");
    Crate& crate = a.AddComponent<Crate>();
    Ball& ball = a.AddComponent<Ball>();
    b.AddComponent<Crate>();
    // Asked twice: the second answer comes from what the first worked out.
    for (int round = 0; round < 2; ++round) {
        // Both components are Shapes. The crate was added first, so it is the answer.
        EXPECT_EQ(a.GetComponent<Shape>(), &crate);
        EXPECT_EQ(a.GetComponent<Ball>(), &ball);
        ASSERT_NE(a.GetComponent<Listener>(), nullptr);
        EXPECT_EQ(a.GetComponent<Listener>()->Heard(), 7);
        EXPECT_EQ(b.GetComponent<Listener>(), nullptr);
        EXPECT_EQ(b.GetComponent<Ball>(), nullptr);
        EXPECT_EQ(a.GetComponents<Shape>().size(), 2u);
        // The crate and the ball on a, plus the crate on b.
        EXPECT_EQ(scene.FindObjectsOfType<Shape>().size(), 3u);
        EXPECT_EQ(scene.FindObjectsOfType<Listener>().size(), 1u);
        // The transform counts as a component and comes before those added later.
        EXPECT_EQ(a.GetComponent<Component>(), &a.transform());
    }
    scene.Destroy(ball);
    EXPECT_EQ(a.GetComponent<Listener>(), nullptr);  // at once, as before the end of the frame
    f.runtime.Tick();
    EXPECT_EQ(scene.FindObjectsOfType<Listener>().size(), 0u);
    EXPECT_EQ(scene.FindObjectsOfType<Shape>().size(), 2u);
}

// A list found by type may be kept while the scene's components version holds: every way a
// component comes or goes moves it, and frames that change nothing keep it.
TEST(Lifecycle, ComponentsVersionMovesWheneverASearchWouldFindOtherwise) {
    Fixture f;
    Scene& scene = f.runtime.activeScene();
    GameObject& a = scene.CreateGameObject("a");
    a.AddComponent<Crate>();
    Ball* ball = nullptr;
    GameObject* spare = nullptr;
    // The order matters: the copy is made while a holds both crate and ball, and the destroying
    // entries use pointers that earlier entries filled in.
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"component added", [&] { ball = &a.AddComponent<Ball>(); }},
        {"object created", [&] { spare = &scene.CreateGameObject("spare"); }},
        {"object copied", [&] { scene.Instantiate(a); }},
        {"component destroyed", [&] { scene.Destroy(*ball); }},
        {"object destroyed", [&] { scene.Destroy(*spare); }},
        {"object moved to another scene", [&] { f.runtime.DontDestroyOnLoad(a); }},
    };
    for (const auto& [what, change] : changes) {
        const uint64_t kept = scene.componentsVersion();
        const std::vector<Shape*> found = scene.FindObjectsOfType<Shape>(true);
        f.runtime.Tick();
        // A frame without changes must leave the version alone, or a kept list would be searched
        // for again for nothing.
        ASSERT_EQ(scene.componentsVersion(), kept) << "a quiet frame before: " << what;
        EXPECT_EQ(scene.FindObjectsOfType<Shape>(true), found) << what;
        change();
        // Lets a deferred destruction finish, so the comparison sees the change completed.
        f.runtime.Tick();
        EXPECT_NE(scene.componentsVersion(), kept) << what;
    }
    // The crate left on a moved to the other scene with it.
    EXPECT_EQ(scene.FindObjectsOfType<Shape>(true).size(), 2u) << "only the copy's crate and ball are left";
}

TEST(Lifecycle, RootsFollowCreationParentingAndDestruction) {
    Fixture f;
    Scene& scene = f.runtime.activeScene();
    auto names = [&] {
        std::string out;
        for (GameObject* r : scene.roots()) out += r->name() + " ";
        return out;
    };
    GameObject& a = scene.CreateGameObject("a");
    GameObject& b = scene.CreateGameObject("b");
    EXPECT_EQ(names(), "a b ");
    GameObject& c = scene.CreateGameObject("c", &a.transform());
    EXPECT_EQ(names(), "a b ");
    // A child that loses its parent joins the end of the roots rather than returning to its place
    // by creation.
    c.transform().SetParent(nullptr);
    EXPECT_EQ(names(), "a b c ");
    b.transform().SetParent(&c.transform());
    EXPECT_EQ(names(), "a c ");
    // A root's sibling index is its place among the roots, so c follows a at 1.
    EXPECT_EQ(c.transform().GetSiblingIndex(), 1);
    scene.Destroy(a);
    EXPECT_EQ(names(), "c ");  // at once, though the object lives to the end of the frame
    scene.Instantiate(c);
    // The copy includes b, but only its top object becomes a root.
    EXPECT_EQ(names(), "c c(Clone) ");
    f.runtime.Tick();
    EXPECT_EQ(names(), "c c(Clone) ");
    f.runtime.DontDestroyOnLoad(c);
    EXPECT_EQ(names(), "c(Clone) ");
    // Fatal on failure, since back() on an empty list is undefined.
    ASSERT_FALSE(f.runtime.persistentScene().roots().empty());
    EXPECT_EQ(f.runtime.persistentScene().roots().back(), &c);
}
