/*
 * Tests how materials are loaded, named, shared and copied, and that the drawn frame follows them.
 * The library turns JSON into materials that renderers look up by name and then share; asking a
 * renderer for its own material puts a private copy in its slot. BuildFrame reads whatever the
 * slots hold at that moment, so a change shows only in a frame built after it. The later tests
 * take the same names through scene files and through a content directory with several material
 * files.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "RenderTestScene.h"
#include "engine/core/SceneFile.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SkinnedMeshRenderer.h"

using namespace engine;

namespace {

const Color kYellow{1, 0.92156863f, 0.015686275f, 1};

// Both boxes name the same material, so they start out sharing the one held in body. Each test
// builds its own set, so changes to it don't carry over.
struct Enemies : rendertest::RenderScene {
    MaterialPtr body;
    MeshRenderer* a = nullptr;
    MeshRenderer* b = nullptr;
    Enemies() {
        // The material is loaded before the boxes that name it, so the name can be found as soon
        // as a box looks it up.
        materials().Load(nlohmann::json::parse(R"({"materials": {
            "EnemyBody": {"_Color": "#804020", "_OutlineColor": [0, 0, 0, 1], "_OutlineWidth": 2}}})"));
        body = materials().Find("EnemyBody");
        a = &Box("EnemyA", {0, 0, 0}, "EnemyBody");
        b = &Box("EnemyB", {2, 0, 0}, "EnemyBody");
    }
};

// Outlining one enemy goes through its own copy: the others keep the shared look.
TEST(Material, PerRendererCopyLeavesTheSharedMaterialAlone) {
    Enemies s;
    ASSERT_TRUE(s.body);
    EXPECT_EQ(s.a->sharedMaterial(), s.body);

    // This call makes the copy and puts it in the slot of a, while b goes on using body. To read
    // without splitting the two, use sharedMaterial() instead.
    MaterialPtr own = s.a->material();
    ASSERT_TRUE(own);
    EXPECT_NE(own, s.body);
    own->SetColor("_OutlineColor", kYellow);
    own->SetFloat("_OutlineWidth", 3);

    EXPECT_EQ(s.body->GetColor("_OutlineColor"), Color(0, 0, 0, 1));
    EXPECT_EQ(s.body->GetFloat("_OutlineWidth"), 2);
    EXPECT_EQ(s.b->sharedMaterial(), s.body);
    // The copy is made once: asking again gives the same one, now also the renderer's shared one.
    EXPECT_EQ(s.a->material(), own);
    EXPECT_EQ(s.a->sharedMaterial(), own);

    // What the frame draws follows the same split.
    RenderFrame frame = s.render().BuildFrame();
    ASSERT_EQ(frame.meshes.size(), 0u);  // no camera yet: nothing 3D
    s.MainCamera();
    frame = s.render().BuildFrame();
    // ASSERT stops the test here, since the indexing below would run past the end of a shorter
    // list. Entry 0 is EnemyA and entry 1 is EnemyB, the order in which they were made.
    ASSERT_EQ(frame.meshes.size(), 2u);
    EXPECT_EQ(frame.meshes[0].outlineColor, kYellow);
    EXPECT_EQ(frame.meshes[0].outlineWidth, 3);
    EXPECT_EQ(frame.meshes[1].outlineColor, Color(0, 0, 0, 1));
    EXPECT_EQ(frame.meshes[1].outlineWidth, 2);

    // Changing the shared material shows on every renderer that still shares it.
    s.body->SetColor({0, 1, 0, 1});
    // A frame keeps the values read when it was built, so a new one is needed to see the colour
    // change.
    frame = s.render().BuildFrame();
    EXPECT_EQ(frame.meshes[1].color, Color(0, 1, 0, 1));
    EXPECT_NE(frame.meshes[0].color, Color(0, 1, 0, 1)) << "the copy keeps its own colour";
}

TEST(Material, AssigningASlotReplacesTheCopyAndKeepsOtherSlots) {
    Enemies s;
    auto head = s.materials().Define("DollHead");
    auto skin = s.materials().Define("SkinBody");
    // "Extra" is not in the library. Its slot stays in the list as null, so the count is still
    // three and the other slots keep their indices.
    s.a->SetSharedMaterials(std::vector<MaterialRef>{"EnemyBody", "DollHead", "Extra"});
    // This puts a private copy of EnemyBody in slot 0, which the assignment further down has to
    // replace.
    MaterialPtr own = s.a->material();
    // The doll's skin change: copy the array, replace slots 0 and 1, assign it back.
    auto slots = s.a->sharedMaterials();
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots[2], nullptr) << "an unknown name resolves to nothing";
    EXPECT_TRUE(s.runtime.log().Contains("no material named 'Extra'"));
    // The slots variable is a copy of the renderer's list, so these writes reach the renderer only
    // through SetSharedMaterials.
    slots[0] = skin;
    slots[1] = head;
    s.a->SetSharedMaterials(slots);
    EXPECT_EQ(s.a->sharedMaterial(), skin);
    EXPECT_EQ(s.a->MaterialAt(1), head);
    EXPECT_NE(s.a->material(), own) << "a new copy of the new material";
    // White is the colour that Define gave it: making the renderer's copy left the library's
    // material as it was.
    EXPECT_EQ(skin->GetColor("_Color"), Color::White());
}

TEST(Material, LibraryLoadsPropertiesAndRejectsBadDocumentsWhole) {
    rendertest::RenderScene s;
    s.materials().Load(nlohmann::json::parse(
        R"({"materials": {"Lava": {"_Color": [1, 0.3, 0], "_Glow": 0.5}, "Acid": {"_Color": "green"}}})"));
    auto lava = s.materials().Find("Lava");
    ASSERT_TRUE(lava);
    // Three numbers are enough for a colour; [1, 0.3, 0] gets an alpha of 1.
    EXPECT_EQ(lava->GetColor("_Color"), Color(1, 0.3f, 0, 1));
    EXPECT_FLOAT_EQ(lava->GetFloat("_Glow"), 0.5f);
    EXPECT_TRUE(lava->HasProperty("_Glow"));
    // A property that the document did not give is reported as absent.
    EXPECT_FALSE(lava->HasProperty("_OutlineWidth"));

    struct Bad {
        const char* json;
        const char* mentions;
    };
    // The first case is valid JSON without the outer "materials" object. The second puts a good
    // material, Ok, beside a bad one, which is what gives the Has("Ok") check below its meaning.
    const Bad cases[] = {
        {R"({"Lava": {}})", "expected {\"materials\""},
        {R"({"materials": {"Mud": {"_Color": "#zzzzzz"}, "Ok": {}}})", "material 'Mud', property '_Color'"},
        {R"({"materials": {"Mud": {"_Color": [1, "x", 0]}}})", "material 'Mud', property '_Color'"},
        {R"({"materials": {"Mud": {"_Tex": true}}})", "property '_Tex'"},
        {R"({"materials": {"Mud": 3}})", "material 'Mud'"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            // The exceptions of nlohmann::json don't derive from std::runtime_error, so one that
            // escaped from Load unwrapped would miss the catch and fail the test.
            s.materials().Load(nlohmann::json::parse(c.json));
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
        EXPECT_FALSE(s.materials().Has("Ok")) << "nothing of a bad document is kept";
    }
    // Lava came from the first document and must survive every refused one with its colour
    // unchanged.
    EXPECT_EQ(s.materials().Find("Lava")->GetColor("_Color"), Color(1, 0.3f, 0, 1));
}

// Scene files name materials and mesh kinds; bone shapes follow their bones.
TEST(Material, SceneFilesConfigureRenderersByName) {
    rendertest::RenderScene s;
    // Scene files name component types by string, so the types have to be registered before the
    // scene is loaded.
    RegisterRenderTypes(s.runtime.types());
    s.materials().Define("DollBody")->SetColor({1, 0, 0, 1});
    s.materials().Define("DollHead")->SetColor({0, 0, 1, 1});
    // Shapes pair with bones by position in the list: the sphere comes second, so it goes with
    // Head, and "material": 1 gives it DollHead. The capsule comes third, has no bone to match and
    // is drawn all the same.
    SceneFile::Load(s.scene(), nlohmann::json::parse(R"({"name": "t", "objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -5], "components": [{"type": "Camera"}]},
        {"name": "Doll", "id": "doll", "components": [{"type": "SkinnedMeshRenderer",
            "sharedMaterials": ["DollBody", "DollHead"], "bones": ["doll/Hips", "doll/Hips/Head"],
            "boneShapes": [{"mesh": "box", "size": [0.4, 0.3, 0.2]},
                           {"mesh": "sphere", "size": [0.3, 0.3, 0.3], "material": 1},
                           {"mesh": "capsule", "size": [0.1, 0.5, 0.1]}]}],
         "children": [{"name": "Hips", "position": [0, 1, 0], "children": [{"name": "Head", "position": [0, 0.5, 0]}]}]}
    ]})"));
    auto* doll = s.scene().Find("Doll")->GetComponent<SkinnedMeshRenderer>();
    ASSERT_TRUE(doll);
    RenderFrame frame = s.render().BuildFrame();
    ASSERT_EQ(frame.meshes.size(), 3u);
    EXPECT_EQ(frame.meshes[0].mesh, PrimitiveType::Box);
    EXPECT_EQ(frame.meshes[0].color, Color(1, 0, 0, 1));
    EXPECT_EQ(frame.meshes[1].color, Color(0, 0, 1, 1));
    EXPECT_EQ(frame.meshes[2].mesh, PrimitiveType::Capsule);
    // The proportion is height over width: 0.5 / 0.1 = 5.
    EXPECT_FLOAT_EQ(frame.meshes[2].capsuleProportion, 5);
    // Column 3 of the world matrix holds the position. Hips at 1 plus Head's local 0.5 makes 1.5.
    EXPECT_NEAR(frame.meshes[1].world[3].y, 1.5f, 1e-5) << "the head shape stands on the head bone";

    // Only Hips moves, but Head is its child, so the sphere must rise with it to 2 + 0.5 = 2.5.
    s.scene().Find("Doll/Hips")->transform().SetLocalPosition({0, 2, 0});
    frame = s.render().BuildFrame();
    EXPECT_NEAR(frame.meshes[1].world[3].y, 2.5f, 1e-5);
    // A destroyed bone takes its shape with it; the others stay.
    s.scene().Destroy(*s.scene().Find("Doll/Hips/Head"));
    s.runtime.Tick();
    EXPECT_EQ(s.render().BuildFrame().meshes.size(), 2u);

    // A copy of the renderer keeps its materials (a per-renderer copy is found by name).
    MaterialPtr own = doll->material();
    own->SetColor({0, 1, 0, 1});
    GameObject& clone = s.scene().Instantiate(doll->gameObject());
    EXPECT_EQ(clone.GetComponent<SkinnedMeshRenderer>()->sharedMaterial(), own);

    // "cub" is no known mesh kind, and loading has to throw instead of falling back to some
    // default shape.
    EXPECT_THROW(SceneFile::Load(s.scene(), nlohmann::json::parse(R"({"name": "t", "objects": [
        {"name": "Bad", "components": [{"type": "MeshRenderer", "mesh": "cub"}]}]})")),
                 SceneFileError);
}

}  // namespace

// Each level theme keeps its materials in a file of its own beside materials.json; a name given
// twice is an error naming both files, not a silent repaint.
TEST(Material, ThemeFilesAddToTheContentMaterialsAndMayNotRedefineAName) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("voodoria-materials-" + std::to_string(::getpid()));
    fs::create_directories(dir / "materials");
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before the runtime reads them.
    std::ofstream(dir / "materials.json") << R"({"materials": {"Road": {"_Color": "#808080"}}})";
    std::ofstream(dir / "materials" / "snow.json") << R"({"materials": {"Snow": {"_Color": "#ffffff"}}})";
    // Snow appears again here with another colour. Only that entry is refused; Brick from the same
    // file must still load.
    std::ofstream(dir / "materials" / "town.json") << R"({"materials": {"Brick": {"_Color": "#a04030"}, "Snow": {"_Color": "#102030"}}})";
    std::ofstream(dir / "materials" / "notes.txt") << "not a material file";

    engine::RuntimeOptions options;
    options.contentDirectory = dir;
    engine::Runtime runtime{options};
    // Silent stops the log from being echoed, but its messages are still kept for the Contains
    // check below.
    runtime.log().SetEchoLevel(Log::Level::Silent);
    // Nothing here calls Load: asking the runtime for the library is enough to have the content
    // files read.
    auto& materials = runtime.system<MaterialLibrary>();
    EXPECT_TRUE(materials.Has("Road"));
    EXPECT_TRUE(materials.Has("Brick"));
    EXPECT_TRUE(runtime.log().Contains("'Snow' is defined in both snow.json and town.json"));
    EXPECT_EQ(materials.Find("Snow")->color(), Color::White());  // the second file did not repaint it
    fs::remove_all(dir);
}
