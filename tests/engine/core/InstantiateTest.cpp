/*
 * Copies object trees and checks what the copies share with their source. One test fills a
 * component with plain values, lists, records and references, then compares the copy field by
 * field. The others follow activation: a copy of an inactive object sleeps until it is switched
 * on, while a prefab's copies come out active although the template they are made from stays
 * asleep.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"

using namespace engine;
using coretest::Everything;

TEST(Instantiate, ReferencesInsideTheCopyPointAtCopiesOutsideStay) {
    Runtime runtime = coretest::MakeRuntime();
    Scene& scene = runtime.activeScene();
    GameObject& outside = scene.CreateGameObject("outside");
    GameObject& root = scene.CreateGameObject("root");
    GameObject& child = scene.CreateGameObject("child", &root.transform());
    child.transform().SetLocalPosition({1, 2, 3});
    child.SetTag("Hand");
    child.SetLayer(9);
    // The root's component gets a value for each kind of field while the child's keeps its
    // defaults, so values carried from one to the other would show.
    auto& e = root.AddComponent<Everything>();
    auto& childE = child.AddComponent<Everything>();
    e.number = 5;
    e.numbers = {1, 2, 3};
    e.records = {{2, "two"}};
    e.target = Ref<GameObject>(&outside);
    e.anchor = Ref<Transform>(&child.transform());
    e.peer = Ref<Everything>(&childE);
    // One reference into the tree and one out of it in the same list: remapping has to be decided
    // per element, not per field.
    e.targets = {Ref<GameObject>(&child), Ref<GameObject>(&outside)};
    e.fade.colorKeys = {{Color::Red(), 0}, {Color::Blue(), 1}};

    GameObject& copy = scene.Instantiate(root);
    auto* ce = copy.GetComponent<Everything>();
    ASSERT_NE(ce, nullptr);
    GameObject* copyChild = &copy.transform().GetChild(0)->gameObject();
    EXPECT_NE(copyChild, &child);
    // A scene copy gets the suffix, while a prefab copy further down keeps the plain name.
    EXPECT_EQ(copy.name(), "root(Clone)");
    EXPECT_EQ(copyChild->tag(), "Hand");
    EXPECT_EQ(copyChild->layer(), 9);
    EXPECT_EQ(copyChild->transform().localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(ce->number, 5);
    EXPECT_EQ(ce->numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ce->records[0].label, "two");
    EXPECT_EQ(ce->fade, e.fade);
    EXPECT_EQ(ce->target.get(), &outside);
    // References to components follow the same rule as those to objects: they lead to the matching
    // component on the copied child.
    EXPECT_EQ(ce->anchor.get(), &copyChild->transform());
    EXPECT_EQ(ce->peer.get(), copyChild->GetComponent<Everything>());
    EXPECT_EQ(ce->targets[0].get(), copyChild);
    EXPECT_EQ(ce->targets[1].get(), &outside);
    // Each component of the tree gets its own values, not those of the one copied before it.
    auto* cce = copyChild->GetComponent<Everything>();
    ASSERT_NE(cce, nullptr);
    EXPECT_EQ(cce->number, childE.number);
    EXPECT_EQ(cce->numbers, childE.numbers);
    EXPECT_EQ(cce->records.size(), childE.records.size());
    EXPECT_EQ(cce->fade, childE.fade);
    // The child's target was never set. A value leaking over from the root would show here as
    // outside.
    EXPECT_EQ(cce->target.get(), nullptr);
    EXPECT_EQ(cce->targets.size(), childE.targets.size());
}

TEST(Instantiate, AwakensCopiesOnlyWhenActive) {
    Runtime runtime = coretest::MakeRuntime();
    Scene& scene = runtime.activeScene();
    GameObject& proto = scene.CreateGameObject("proto");
    // Switched off before the component is added, so the prototype never wakes it. The copy
    // inherits the inactive state.
    proto.SetActive(false);
    proto.AddComponent<coretest::Recorder>();
    GameObject& copy = scene.Instantiate(proto);
    auto* r = copy.GetComponent<coretest::Recorder>();
    EXPECT_FALSE(r->isActiveAndEnabled());
    copy.SetActive(true);
    EXPECT_TRUE(r->isActiveAndEnabled());
    runtime.Tick();
    EXPECT_EQ(r->updates, 1);
}

TEST(Instantiate, PrefabsFromCodeAreCopiedWithoutWakingTheTemplate) {
    Runtime runtime = coretest::MakeRuntime();
    // Counts runs of the builder. Two copies but one run show that the template is built once and
    // then copied.
    int built = 0;
    runtime.prefabs().Define("Thing", [&](GameObject& root) {
        ++built;
        auto& e = root.AddComponent<Everything>();
        e.number = 3;
    });
    GameObject& a = runtime.prefabs().Instantiate("Thing", runtime.activeScene());
    GameObject& b = runtime.prefabs().Instantiate("Thing", runtime.activeScene());
    EXPECT_EQ(built, 1);
    EXPECT_EQ(a.name(), "Thing");
    EXPECT_EQ(b.GetComponent<Everything>()->number, 3);
    EXPECT_TRUE(b.GetComponent<Everything>()->isActiveAndEnabled());
    // The template must stay inactive, or it would take part in frames like an ordinary object.
    EXPECT_FALSE(runtime.prefabs().Get("Thing").GetComponent<Everything>()->isActiveAndEnabled());
}
