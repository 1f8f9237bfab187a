/*
 * Builds scenes from JSON text and checks the objects that result, the dump written back out,
 * prefab instances, the wording of errors and the switch between scenes by build index.
 * TypedRuntime registers the component types up front, since a scene refers to them by name and
 * loading fails on an unknown one. The kScene text feeds both the load test and the round trip,
 * where Normalise makes two dumps comparable. Broken input is kept in a table whose rows run
 * against a fresh runtime.
 */
#include <gtest/gtest.h>

#include <functional>

#include "TestComponents.h"
#include "engine/core/Event.h"
#include "engine/core/SceneFile.h"

using namespace engine;
using coretest::Everything;
using nlohmann::json;

namespace {

// Wires by-name calls, as a button or a path trigger does.
class Wired : public Component {
    COMPONENT(Wired)
public:
    Event onHit;
    // Visiting the event as a field lets a scene file fill in its calls, and gives errors a path
    // such as W.Wired.onHit.
    void Fields(FieldVisitor& v) override { VISIT(v, onHit); }
};

struct TypedRuntime : Runtime {
    TypedRuntime() {
        types().Register<Everything>();
        types().Register<coretest::Recorder>();
        types().Register<Wired>();
    }
};

// Builds objects nested through "children" around an empty innermost one. A depth of 1 gives
// {"name": "n", "children": [{}]}, so there are depth + 1 objects in all, and a depth of 0 gives
// just {}.
std::string Nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += R"({"name": "n", "children": [)";
    text += "{}";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text;
}

// References come in three forms: a bare id ("cam"), an id followed by child names
// ("e1/Body/Head") and a path from a root's name ("/Enemy/Body"). Some point at the enemy's own
// children, so they can be resolved only once those exist.
const char* kScene = R"({
  "name": "Fixture",
  "objects": [
    {"name": "Camera", "id": "cam", "tag": "MainCamera", "position": [0, 1, -10]},
    {"name": "Enemy", "id": "e1", "layer": 9, "rotation": [0, 90, 0],
     "components": [{"type": "Everything", "number": 4, "speed": 2.5, "flag": true, "text": "hi",
                     "mode": 2, "slot": 3, "offset": [1, 2, 3], "tint": "#FF000080",
                     "fade": {"colorKeys": [[0, "red"], [1, [0, 0, 1]]], "alphaKeys": [[0, 1]]},
                     "curve": [[0, 0], [1, 2]],
                     "target": "cam", "anchor": "e1/Body/Head", "peer": "e1/Body",
                     "numbers": [1, 2], "targets": ["cam", "/Enemy/Body"],
                     "records": [{"count": 3, "label": "x"}], "argument": 1.5}],
     "children": [{"name": "Body", "components": [{"type": "Everything"}],
                   "children": [{"name": "Head", "active": false}]}]}
  ]
})";

// Instance ids differ between loads; compare dumps with ids renumbered in order of appearance.
json Normalise(json j) {
    std::map<std::string, std::string> ids;
    // Held in a std::function captured by reference, because a lambda has no name by which to call
    // itself.
    std::function<void(json&)> collect = [&](json& o) {
        // Having both keys marks a game object in the dump; an id elsewhere is left to the rename
        // pass.
        if (o.is_object() && o.contains("id") && o.contains("components")) {
            std::string old = o["id"];
            // The size is read before the insertion, so the first id becomes #0 and the next #1. A
            // repeated id keeps its first number.
            ids.emplace(old, "#" + std::to_string(ids.size()));
        }
        if (o.is_structured())
            for (auto& c : o) collect(c);
    };
    std::function<void(json&)> rename = [&](json& o) {
        // Only a string equal to a whole id is replaced. The count check comes first because
        // indexing the map with an unknown key would insert an empty entry.
        if (o.is_string() && ids.count(o.get<std::string>())) o = ids[o.get<std::string>()];
        if (o.is_structured())
            for (auto& c : o) rename(c);
    };
    // Collecting must finish before renaming starts, since a reference can come before the object
    // it names.
    collect(j);
    rename(j);
    return j;
}

}  // namespace

TEST(SceneFile, LoadsEveryFieldKindAndResolvesReferences) {
    TypedRuntime runtime;
    Scene& scene = runtime.activeScene();
    SceneFile::Load(scene, json::parse(kScene));
    GameObject* enemy = scene.Find("Enemy");
    ASSERT_NE(enemy, nullptr);
    auto* e = enemy->GetComponent<Everything>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(enemy->layer(), 9);
    // Compared with a tolerance, since the angle is read back from a rotation held as a
    // quaternion.
    EXPECT_NEAR(enemy->transform().eulerAngles().y, 90.0f, 1e-3);
    EXPECT_EQ(e->number, 4);
    EXPECT_FLOAT_EQ(e->speed, 2.5f);
    EXPECT_TRUE(e->flag);
    // The file gives the number 2, and the enum counts A, B, C from 0.
    EXPECT_EQ(e->mode, Everything::Mode::C);
    EXPECT_EQ(e->slot, 3);
    EXPECT_EQ(e->offset, Vector3(1, 2, 3));
    // The last two hex digits, 80, are the alpha: 128 of 255, about 0.502.
    EXPECT_NEAR(e->tint.a, 128.0f / 255.0f, 1e-6);
    EXPECT_EQ(e->fade.Evaluate(1).b, 1.0f);
    EXPECT_FLOAT_EQ(e->curve.Evaluate(1), 2.0f);
    EXPECT_EQ(e->target.get(), scene.FindWithTag("MainCamera"));
    // Fatal on failure, because the next lines dereference the reference.
    ASSERT_TRUE(e->anchor);
    EXPECT_EQ(e->anchor->gameObject().name(), "Head");
    // Head is inactive in the file and was still found, so references reach inactive objects.
    EXPECT_FALSE(e->anchor->gameObject().activeSelf());
    EXPECT_EQ(e->peer.get(), enemy->transform().Find("Body")->gameObject().GetComponent<Everything>());
    EXPECT_EQ(e->targets[1]->name(), "Body");
    EXPECT_EQ(e->records[0].count, 3);
    EXPECT_FLOAT_EQ(std::get<float>(e->argument), 1.5f);
}

TEST(SceneFile, DumpLoadsBackToTheSameState) {
    TypedRuntime runtime;
    SceneFile::Load(runtime.activeScene(), json::parse(kScene));
    json first = SceneFile::Dump(runtime.activeScene());

    // A second runtime loads the first dump, so nothing can be resolved through objects of the
    // first. Equal dumps mean that what Dump wrote survived a Load.
    TypedRuntime other;
    SceneFile::Load(other.activeScene(), first);
    json second = SceneFile::Dump(other.activeScene());
    EXPECT_EQ(Normalise(first), Normalise(second));
}

TEST(SceneFile, PrefabInstancesTakeOverrides) {
    TypedRuntime runtime;
    // Must be defined before the load, which refuses a prefab name it does not know.
    runtime.prefabs().Define("Enemy", json::parse(R"({"name": "Enemy",
        "components": [{"type": "Everything", "number": 1}],
        "children": [{"name": "Head", "components": [{"type": "Everything", "text": "head"}]}]})"));
    SceneFile::Load(runtime.activeScene(), json::parse(R"({"objects": [
        {"name": "Target", "id": "t"},
        {"prefab": "Enemy", "name": "Enemy A", "position": [1, 0, 5],
         "components": [{"type": "Everything", "number": 7, "target": "t"}],
         "overrides": [{"path": "Head", "components": {"Everything": {"text": "helmet"}}}]},
        {"prefab": "Enemy", "name": "Enemy B"}]})"));
    GameObject* a = runtime.activeScene().Find("Enemy A");
    GameObject* b = runtime.activeScene().Find("Enemy B");
    ASSERT_TRUE(a && b);
    // The instance lists an Everything of its own, yet one component remains: its values are laid
    // over the prefab's component, turning number 1 into 7, and no second one is added.
    EXPECT_EQ(a->GetComponents<Everything>().size(), 1u);
    EXPECT_EQ(a->GetComponent<Everything>()->number, 7);
    EXPECT_EQ(a->GetComponent<Everything>()->target->name(), "Target");
    EXPECT_EQ(a->transform().Find("Head")->gameObject().GetComponent<Everything>()->text, "helmet");
    // Enemy B still has the prefab's values, so the changes made for Enemy A went into that
    // instance and not into the shared definition.
    EXPECT_EQ(b->GetComponent<Everything>()->number, 1);
    EXPECT_EQ(b->transform().Find("Head")->gameObject().GetComponent<Everything>()->text, "head");
    EXPECT_EQ(a->transform().position(), Vector3(1, 0, 5));
}

TEST(SceneFile, BrokenFilesNameTheProblem) {
    struct Case {
        const char* text;
        // A fragment that must occur in the error text. In paths such as
        // E.Everything.records.{}.cont, the braces stand for an element of a list.
        const char* message;
    };
    const Case cases[] = {
        {R"({"objects": [{"components": [{"type": "Nope"}]}]})", "unknown component type 'Nope'"},
        {R"({"objects": [{"components": [{"type": "Everything", "number": "x"}]}]})", "expected a number"},
        {R"({"objects": [{"components": [{"type": "Everything", "target": "missing"}]}]})", "no object 'missing'"},
        {R"({"objects": [{"layer": 40}]})", "layer must be an integer 0..31"},
        {R"({"objects": [{"prefab": "Ghost"}]})", "unknown prefab 'Ghost'"},
        {R"({"things": []})", "a scene file is"},
        // Misspellings that would otherwise be ignored without a word.
        {R"({"objects": [{"name": "E", "components": [{"type": "Everything", "numbr": 1}]}]})", "E.Everything.numbr: unknown field"},
        {R"({"objects": [{"name": "E", "components": [{"type": "Everything", "records": [{"cont": 3}]}]}]})",
         "E.Everything.records.{}.cont: unknown field"},
        {R"({"objects": [{"prefab": "Enemy", "overrides": [{"path": "Head", "components": {"Everything": {"txt": "x"}}}]}]})",
         "Head.Everything.txt: unknown field"},
        {R"({"objects": [{"id": "t", "components": [{"type": "Everything"}]},
                         {"name": "W", "components": [{"type": "Wired", "onHit": {"calls": [{"target": "t", "method": "Pong"}]}}]}]})",
         "W.Wired.onHit.calls.{}.method': no method 'Pong' on object 't'"},
        {R"({"objects": [{"id": "t", "components": [{"type": "Everything"}]},
                         {"components": [{"type": "Wired", "onHit": {"calls": [{"target": "t", "component": "Recorder", "method": "Ping"}]}}]}]})",
         "object 't' has no component 'Recorder'"},
        {R"({"objects": [{"components": [{"type": "Wired", "onHit": {"calls": [{"target": "gone", "method": "Ping"}]}}]}]})",
         "no object 'gone'"},
        // Values of the wrong kind or range name the object and the key, never a raw library error.
        {R"({"objects": [{"name": "E", "components": [{"type": "Everything", "number": 1e20}]}]})", "E.Everything.number: 1e+20 is out of the int range"},
        {R"({"objects": [{"name": "E", "components": [{"type": "Everything", "mode": 77}]}]})",
         "E.Everything.mode: 77 is not a value of the field (0..2)"},
        {R"({"objects": [{"name": "E", "components": [{"type": "Everything", "mode": -1}]}]})",
         "E.Everything.mode: -1 is not a value of the field (0..2)"},
        {R"({"objects": [{"name": "E", "components": [{"type": "Everything", "slot": -1}]}]})",
         "E.Everything.slot: -1 is not an index"},
        {R"({"objects": [{"name": 7}]})", "name must be a string"},
        {R"({"objects": [{"prefab": "Enemy", "overrides": [{"path": 3}]}]})", "override path must be a string"},
        {R"({"objects": [{"prefab": "Enemy", "overrides": [{"path": "Head", "active": "no"}]}]})", "active must be true or false"},
        // Structures that would run the stack out.
        {R"({"objects": [{"prefab": "Self"}]})", "prefab 'Self' contains itself"},
        {R"({"objects": [{"prefab": "Ping"}]})", "prefab 'Ping' contains itself"},
        {R"({"objects": [{"prefab": "../scenes/Boot"}]})", "expected a prefab name, not a path"},
    };
    for (const Case& c : cases) {
        TypedRuntime runtime;
        // The root has no name of its own, and Head carries an Everything, so the override rows
        // get as far as the fault they are meant to show.
        runtime.prefabs().Define("Enemy", json::parse(R"({"children": [{"name": "Head", "components": [{"type": "Everything"}]}]})"));
        // Defining a prefab that contains itself is accepted; the error comes when a scene uses
        // it. Self repeats directly, while Ping does so by way of Pong, so comparing a prefab with
        // its immediate parent would not be enough to find it.
        runtime.prefabs().Define("Self", json::parse(R"({"children": [{"prefab": "Self"}]})"));
        runtime.prefabs().Define("Ping", json::parse(R"({"children": [{"prefab": "Pong"}]})"));
        runtime.prefabs().Define("Pong", json::parse(R"({"children": [{"prefab": "Ping"}]})"));
        try {
            // Parsing happens here too, but a JSON syntax error has another exception type and
            // would fail the test instead of passing for a scene error.
            SceneFile::Load(runtime.activeScene(), json::parse(c.text));
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const SceneFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what() << " for " << c.text;
        }
    }
}

TEST(SceneFile, ATypeNameTakenByAnotherClassIsAnError) {
    TypedRuntime runtime;
    runtime.types().Register<Everything>();  // the same class again: nothing changes
    // The name is taken, and this factory makes a different class, so registering must throw.
    EXPECT_THROW(runtime.types().Register("Everything", [] { return std::make_unique<Wired>(); }), std::logic_error);
    // The refused registration left the first one in place: the name still creates an Everything.
    // The temporary owner lives until the end of the statement, long enough for the cast.
    EXPECT_NE(dynamic_cast<Everything*>(runtime.types().Create("Everything").get()), nullptr);
}

TEST(SceneFile, ChildrenNestedTooDeeplyAreRefusedNotOverflowed) {
    TypedRuntime runtime;
    // Far beyond the limit of 100, deep enough that a loader recursing without a check would be
    // likely to exhaust the stack.
    const json deep = json::parse(R"({"objects": [)" + Nested(100000) + "]}");
    try {
        SceneFile::Load(runtime.activeScene(), deep);
        ADD_FAILURE() << "accepted";
    } catch (const SceneFileError& e) {
        EXPECT_NE(std::string(e.what()).find("nested over 100 deep"), std::string::npos) << e.what();
    }
    TypedRuntime fine;
    // Fifty levels are within the limit; the check is simply that nothing is thrown.
    SceneFile::Load(fine.activeScene(), json::parse(R"({"objects": [)" + Nested(50) + "]}"));
}

TEST(SceneFile, ScenesLoadByBuildIndexAtTheEndOfTheFrameAndPersistentObjectsStay) {
    TypedRuntime runtime;
    runtime.sceneManager().Register(0, "Boot", [](Scene& s) { s.CreateGameObject("BootThing"); });
    runtime.sceneManager().Register(1, "Level", [](Scene& s) { s.CreateGameObject("LevelThing"); });
    // Takes effect at once, so the objects of Boot can be used on the next line; LoadScene below
    // waits for the end of the frame.
    runtime.LoadSceneNow(0);
    GameObject& keeper = runtime.activeScene().CreateGameObject("Keeper");
    runtime.DontDestroyOnLoad(keeper);
    // A Ref turns false once its object is destroyed, so it can be tested after the switch, where
    // a plain pointer would dangle.
    Ref<GameObject> keep(&keeper);
    Ref<GameObject> boot(runtime.activeScene().Find("BootThing"));
    runtime.sceneManager().LoadScene(1);
    EXPECT_TRUE(boot);  // still there until the frame ends
    runtime.Tick();
    EXPECT_FALSE(boot);
    EXPECT_TRUE(keep);
    EXPECT_EQ(runtime.activeScene().buildIndex(), 1);
    EXPECT_NE(runtime.activeScene().Find("LevelThing"), nullptr);
}
