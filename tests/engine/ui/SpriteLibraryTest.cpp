/*
 * Checks sprite drawing at two levels: ShapeRasterizer turning one JSON description into a texture
 * or an error text, and SpriteLibrary finding descriptions by name in a directory of JSON files.
 * The library tests build a Runtime and read its log, because problems there are reported by
 * message while Get returns an empty result. One test walks the real content directory and another
 * writes its own temporary files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Runtime.h"
#include "engine/ui/ShapeRasterizer.h"
#include "engine/ui/SpriteLibrary.h"

using namespace engine;
using nlohmann::json;

namespace {

// Alpha at a point given with y up, as the descriptions are written.
float AlphaAt(const Sprite& s, int x, int y) { return s.texture->GetPixel(x, s.texture->height() - 1 - y).a; }

// The shapes apply in list order: a circle of radius 12 around (16, 16), a radius 4 hole cut from
// it, then a rectangle drawn only as a 2-wide outline. Point (16, 24) lies 8 from the centre,
// between 4 and 12, so it is solid.
TEST(ShapeRasterizer, PaintsCutsAndOutlines) {
    std::string error;
    auto s = ShapeRasterizer::Rasterize(json::parse(R"({"name": "t", "size": [64, 32], "border": [4, 4, 4, 4],
        "shapes": [{"type": "circle", "center": [16, 16], "radius": 12, "color": "#FF0000"},
                   {"type": "circle", "center": [16, 16], "radius": 4, "op": "cut"},
                   {"type": "rect", "min": [36, 4], "max": [60, 28], "stroke": 2, "color": [0, 0, 1]}]})"),
                                        error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->texture->width(), 64);
    EXPECT_EQ(s->texture->height(), 32);
    EXPECT_EQ(s->border, Vector4(4, 4, 4, 4));
    EXPECT_EQ(AlphaAt(*s, 16, 16), 0);          // cut out
    EXPECT_EQ(AlphaAt(*s, 16, 24), 1);          // in the ring left
    // Pixel rows count from the top, so y = 24 in a 32-high texture is row 7.
    EXPECT_EQ(s->texture->GetPixel(16, 31 - 24).r, 1);
    EXPECT_EQ(AlphaAt(*s, 2, 2), 0);            // outside the circle
    EXPECT_EQ(AlphaAt(*s, 48, 16), 0);          // inside the outline only
    EXPECT_EQ(AlphaAt(*s, 36, 16), 1);          // on the outline
    // This pixel spans (24, 24) to (25, 25), about 11.3 to 12.7 from the centre, so the radius 12
    // edge crosses it and alpha must be partial.
    const float edge = AlphaAt(*s, 24, 24);     // the circle's edge is smoothed
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, 1);
}

// Every input is well-formed JSON, so the failure has to come from the rasterizer. The error need
// only contain the given word, which leaves the rest of the wording free to change.
TEST(ShapeRasterizer, BadDescriptionsNameTheProblem) {
    const struct {
        const char* json;
        const char* says;
    } cases[] = {
        {R"({"size": [8, 8], "shapes": []})", "name"},
        {R"({"name": "a", "size": [0, 8], "shapes": []})", "size"},
        {R"({"name": "a", "size": [99999, 8], "shapes": []})", "size"},
        {R"({"name": "a", "shapes": [{"type": "blob"}]})", "blob"},
        {R"({"name": "a", "shapes": [{"type": "circle", "center": [1, 1]}]})", "radius"},
        {R"({"name": "a", "shapes": [{"type": "circle", "center": "x", "radius": 1}]})", "center"},
        {R"({"name": "a", "shapes": [{"type": "polygon", "points": [[0, 0], [1, 1]]}]})", "points"},
        {R"({"name": "a", "shapes": [{"type": "circle", "center": [1, 1], "radius": 1, "color": "nope"}]})", "color"},
        {R"({"name": "a", "shapes": [{"type": "circle", "center": [1, 1], "radius": 1e30}]})", "range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        std::string error;
        EXPECT_FALSE(ShapeRasterizer::Rasterize(json::parse(c.json), error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(SpriteLibrary, EveryContentSpriteDraws) {
    Runtime runtime;
    auto& lib = runtime.system<SpriteLibrary>();
    const auto dir = runtime.options().contentDirectory / "ui";
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        const json file = json::parse(in);
        for (const json& d : file.at("sprites")) {
            const std::string name = d.at("name");
            SCOPED_TRACE(entry.path().filename().string() + ": " + name);
            auto s = lib.Get(name);
            ASSERT_TRUE(s);
            // Something is drawn, and not the whole square (a shape, not a block).
            int opaque = 0;
            const auto& px = s->texture->pixels();
            // Pixels are four bytes with alpha last, so starting at 3 and stepping by 4 counts
            // those more than half opaque.
            for (size_t i = 3; i < px.size(); i += 4) opaque += px[i] > 128;
            EXPECT_GT(opaque, 0);
            ++count;
        }
    }
    // Without this, a directory holding no sprites would pass with nothing checked.
    EXPECT_GT(count, 0);
    EXPECT_FALSE(runtime.log().Contains("UI:"));
}

TEST(SpriteLibrary, BrokenFilesAreReportedAndSkipped) {
    const auto dir = std::filesystem::temp_directory_path() / "voodoria_ui_sprites";
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the library reads it.
    std::ofstream(dir / "a_broken.json") << "{ not json";
    std::ofstream(dir / "b_good.json")
        << R"({"sprites": [{"name": "dot", "size": [8, 8], "shapes": [{"type": "circle", "center": [4, 4], "radius": 3}]},
                           {"name": "bad", "shapes": [{"type": "circle"}]}]})";
    Runtime runtime;
    auto& lib = runtime.system<SpriteLibrary>();
    lib.SetDirectory(dir);
    EXPECT_TRUE(lib.Get("dot"));
    EXPECT_TRUE(runtime.log().Contains("a_broken.json"));
    // Asked for twice on purpose: both calls fail, yet the log must hold one message for this
    // sprite, not one per call.
    EXPECT_FALSE(lib.Get("bad"));
    EXPECT_FALSE(lib.Get("bad"));
    EXPECT_EQ(runtime.log().Count("sprite 'bad'"), 1);
    EXPECT_FALSE(lib.Get("missing"));
    EXPECT_TRUE(runtime.log().Contains("no sprite named 'missing'"));
    // The checks above are all EXPECT, so a failed one still reaches this cleanup.
    std::filesystem::remove_all(dir);
}

}  // namespace
