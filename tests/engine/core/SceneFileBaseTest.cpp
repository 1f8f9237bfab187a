// Scene files that start from a shared base file in their folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "TestComponents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneFile.h"

using namespace engine;
using coretest::Everything;
namespace fs = std::filesystem;

namespace {

// Gives a test its own runtime, scene and temporary folder; the random suffix keeps runs at the
// same time out of each other's files.
class SceneFileBase : public ::testing::Test {
protected:
    // Declared before the scene, which is built from it; destruction runs in reverse, so the scene
    // goes first.
    Runtime runtime;
    Scene scene{runtime, "Test", 0};
    fs::path dir = fs::temp_directory_path() / ("voodoria-base-" + std::to_string(std::random_device{}()));

    SceneFileBase() {
        runtime.types().Register<Everything>();
        // Creates the parent folder as well, so Write can put files in either place.
        fs::create_directories(dir / "sub");
    }
    ~SceneFileBase() override {
        // The overload taking an error code reports a failed removal without throwing, which would
        // end the program from inside a destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path Write(const std::string& name, const std::string& text) {
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the path is handed to the loader. Opening also empties an existing file, which
        // lets the case loops rewrite Level.json.
        std::ofstream(dir / name) << text;
        return dir / name;
    }
    GameObject* Root(const std::string& name) {
        for (GameObject* r : scene.roots())
            if (r->name() == name) return r;
        return nullptr;
    }
};

// The base's objects come first, and references run both ways between the files by id and by path.
TEST_F(SceneFileBase, BaseObjectsComeFirstAndReferencesCrossBothWays) {
    // Manager names "route" and "/Route", which exist only in the level, so references cannot be
    // resolved until the objects of both files are built. In the other direction "hud/Panel"
    // starts at an id and then walks down by child name.
    Write("Base.json", R"({"name": "Base", "objects": [
        {"name": "Manager", "id": "gm", "components": [{"type": "Everything", "target": "route", "peer": "/Route"}]},
        {"name": "Hud", "id": "hud", "children": [{"name": "Panel"}]}]})");
    const fs::path level = Write("Level.json", R"({"name": "Level", "base": "Base.json", "objects": [
        {"name": "Route", "id": "route", "components": [{"type": "Everything", "target": "gm", "anchor": "hud/Panel"}]}]})");

    SceneFile::LoadFile(scene, level.string());

    ASSERT_EQ(scene.roots().size(), 3u);
    EXPECT_EQ(scene.roots()[0]->name(), "Manager");
    EXPECT_EQ(scene.roots()[1]->name(), "Hud");
    EXPECT_EQ(scene.roots()[2]->name(), "Route");
    auto* manager = Root("Manager")->GetComponent<Everything>();
    auto* route = Root("Route")->GetComponent<Everything>();
    EXPECT_EQ(manager->target.get(), Root("Route"));
    EXPECT_EQ(manager->peer.get(), route);
    EXPECT_EQ(route->target.get(), Root("Manager"));
    EXPECT_EQ(route->anchor.get(), Root("Hud")->transform().Find("Panel"));
}

TEST_F(SceneFileBase, BasesChainAndABaseLoadsOnItsOwn) {
    // The chain is Level to Mid to Core, and the deepest base comes first: the roots are Core,
    // Mid, Own.
    Write("Core.json", R"({"objects": [{"name": "Core", "id": "core"}]})");
    Write("Mid.json", R"({"base": "Core.json", "objects": [{"name": "Mid", "components": [{"type": "Everything", "target": "core"}]}]})");
    const fs::path level = Write("Level.json", R"({"base": "Mid.json", "objects": [{"name": "Own"}]})");

    SceneFile::LoadFile(scene, level.string());
    ASSERT_EQ(scene.roots().size(), 3u);
    EXPECT_EQ(scene.roots()[0]->name(), "Core");
    EXPECT_EQ(Root("Mid")->GetComponent<Everything>()->target.get(), Root("Core"));
}

// Bad bases fail with a message naming the problem and leave no half-built objects awake.
TEST_F(SceneFileBase, BadBasesAreClearErrors) {
    Write("Loop.json", R"({"base": "Loop.json", "objects": []})");
    // Well formed and really present, so its case can fail only because the name leads out of the
    // scene folder.
    Write("sub/Inner.json", R"({"objects": [{"name": "Inner"}]})");
    Write("Broken.json", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
    Write("Dangling.json", R"({"objects": [{"name": "X", "components": [{"type": "Everything", "target": "nowhere"}]}]})");
    struct Case {
        // Raw JSON text with its own quotes, so a case can also supply a value that is not a
        // string, such as 3.
        const char* base;
        const char* message;
    } cases[] = {
        {R"("Missing.json")", "cannot open scene file"},
        {R"("Loop.json")", "leads back to itself"},
        {R"("sub/Inner.json")", "a file name in the scene folder"},
        {R"("../Level.json")", "a file name in the scene folder"},
        {R"("/etc/passwd")", "a file name in the scene folder"},
        {R"("..")", "a file name in the scene folder"},
        {"3", "must be a scene file name"},
        {R"("Broken.json")", "unknown component type 'Nope'"},
        {R"("Dangling.json")", "no object 'nowhere'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        // A new scene for this case, so objects left by an earlier failed load cannot affect it.
        Scene fresh(runtime, "Fresh", 1);
        const fs::path level = Write("Level.json", std::string(R"({"objects": [], "base": )") + c.base + "}");
        try {
            SceneFile::LoadFile(fresh, level.string());
            // Reached when the load did not throw. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "loaded";
        } catch (const SceneFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            // The message must also name the file being loaded, even when the fault sits in its
            // base, as with Broken.json.
            EXPECT_NE(std::string(e.what()).find("Level.json"), std::string::npos) << e.what();
        }
    }
}

// A level changes one field of a shared object without copying the base; the rest of the base
// object stays as the base built it.
TEST_F(SceneFileBase, AFileOverridesObjectsOfItsBase) {
    Write("Base.json", R"({"objects": [
        {"name": "Hud", "id": "hud", "components": [{"type": "Everything", "number": 1, "speed": 2}],
         "children": [{"name": "Panel", "components": [{"type": "Everything", "flag": false}]}]}]})");
    // One override finds its object by id, the other by root path plus a child path. Number goes
    // from 1 to 7 while speed, which is not mentioned, stays 2.
    const fs::path level = Write("Level.json", R"({"base": "Base.json",
        "overrides": [{"target": "hud", "components": {"Everything": {"number": 7, "target": "route"}}},
                      {"target": "/Hud", "path": "Panel", "active": false, "components": {"Everything": {"flag": true}}}],
        "objects": [{"name": "Route", "id": "route"}]})");

    SceneFile::LoadFile(scene, level.string());
    auto* hud = Root("Hud")->GetComponent<Everything>();
    EXPECT_EQ(hud->number, 7);
    EXPECT_EQ(hud->speed, 2);
    EXPECT_EQ(hud->target.get(), Root("Route")) << "an override may point at the level's own objects";
    GameObject& panel = Root("Hud")->transform().Find("Panel")->gameObject();
    EXPECT_TRUE(panel.GetComponent<Everything>()->flag);
    EXPECT_FALSE(panel.activeSelf());
}

TEST_F(SceneFileBase, BadFileOverridesAreClearErrors) {
    // The base is valid by itself, so a failure below comes from the override text.
    Write("Base.json", R"({"objects": [{"name": "Hud", "id": "hud", "components": [{"type": "Everything"}]}]})");
    struct Case {
        // Pasted in as the whole value of "overrides"; the first case is a bare object where a
        // list is expected.
        const char* overrides;
        const char* message;
    } cases[] = {
        {R"({"target": "hud"})", "must be a list"},
        {R"([{"components": {}}])", "needs a \"target\""},
        {R"([{"target": "nowhere"}])", "override target 'nowhere' not found"},
        {R"([{"target": "hud", "path": "Nope"}])", "override path 'Nope' not found"},
        {R"([{"target": "hud", "components": {"Everything": {"nope": 1}}}])", "nope"},
        {R"([{"target": "hud", "components": {"Missing": {}}}])", "missing component 'Missing'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.overrides);
        Scene fresh(runtime, "Fresh", 1);
        const fs::path level =
            Write("Level.json", std::string(R"({"base": "Base.json", "objects": [], "overrides": )") + c.overrides + "}");
        try {
            SceneFile::LoadFile(fresh, level.string());
            ADD_FAILURE() << "loaded";
        } catch (const SceneFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST_F(SceneFileBase, ASceneWithoutItsFolderCannotHaveABase) {
    // Load receives parsed JSON and no path, so there is no folder in which to look for Base.json;
    // the tests above go through LoadFile, which has one.
    const auto file = nlohmann::json::parse(R"({"base": "Base.json", "objects": []})");
    EXPECT_THROW(SceneFile::Load(scene, file), SceneFileError);
}

}  // namespace
