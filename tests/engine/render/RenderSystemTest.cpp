/*
 * Checks which renderers and overlay quads the render system puts in a frame and what then reaches
 * the screen. The headless tests build a small scene, call BuildFrame and compare the meshes or
 * overlay batches it returns; one works on a bare DrawList2D. The GlScene tests open a 240 x 320
 * window, switch the render system to GL, run frames with Tick and read the result back as a PNG
 * or as raw pixels. Without a display, a window or GL they are skipped. Apart from the DrawList2D
 * test, each test has its own runtime, so objects, materials and overlay providers do not carry
 * over.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "RenderTestScene.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderBackend.h"
#include "engine/render/ParticleSystem.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

using namespace engine;

namespace {

// Each box stands at its own x, so the x values tell which renderers are in the frame. Child is
// enabled itself but hangs below Off, so it must vanish with its parent.
TEST(RenderSystem, DrawsOnlyActiveEnabledRenderersOnTheCameraLayers) {
    rendertest::RenderScene s;
    Camera& cam = s.MainCamera();
    s.materials().Define("Grey");
    auto& shown = s.Box("Shown", {0, 0, 0}, "Grey");
    auto& off = s.Box("Off", {1, 0, 0}, "Grey");
    auto& disabled = s.Box("Disabled", {2, 0, 0}, "Grey");
    auto& hiddenLayer = s.Box("Layer9", {3, 0, 0}, "Grey");
    auto& child = s.Make("Child", {0, 1, 0}, &off.gameObject()).AddComponent<MeshRenderer>();
    off.gameObject().SetActive(false);
    disabled.SetEnabled(false);
    hiddenLayer.gameObject().SetLayer(9);
    // Clears bit 9 alone, so layer 9 is culled and the other layers still pass. The -1 further
    // down sets all bits again.
    cam.cullingMask = ~(1 << 9);

    auto names = [&] {
        std::vector<float> xs;
        // world[3] is the translation column of the world matrix, so its x is the position the box
        // was made with.
        for (auto& m : s.render().BuildFrame().meshes) xs.push_back(m.world[3].x);
        return xs;
    };
    EXPECT_EQ(names(), (std::vector<float>{0}));
    off.gameObject().SetActive(true);
    disabled.SetEnabled(true);
    cam.cullingMask = -1;
    // Four boxes and Child make five; the count would also show a renderer listed twice after
    // coming back.
    EXPECT_EQ(names().size(), 5u) << "switched on again, each renderer is drawn once";
    (void)shown;
    (void)child;

    // Without any camera only the overlay is drawn.
    cam.gameObject().SetActive(false);
    RenderFrame frame = s.render().BuildFrame();
    EXPECT_FALSE(frame.hasCamera);
    EXPECT_TRUE(frame.meshes.empty());
}

// Renderers switched off leave the draw list and come back after the others when switched on
// again, however they went off (disabled, their object or a parent switched off, destroyed) and
// whether the frames between were drawn or not; a destroyed one is gone for good.
TEST(RenderSystem, RenderersSwitchedOffAndOnAgainAreDrawnAfterTheOthers) {
    rendertest::RenderScene s;
    s.MainCamera();
    s.materials().Define("Grey");
    auto& parent = s.Make("Parent", {0, 0, 0});
    std::vector<MeshRenderer*> boxes;
    for (int i = 0; i < 5; ++i) boxes.push_back(&s.Box("Box" + std::to_string(i), {float(i), 0, 0}, "Grey"));
    // Parent stands at the origin, so box 3 keeps x = 3 and can still be told by it in the lists
    // below.
    boxes[3]->transform().SetParent(&parent.transform(), true);
    auto order = [&] {
        std::vector<float> xs;
        for (auto& m : s.render().BuildFrame().meshes) xs.push_back(m.world[3].x);
        return xs;
    };
    s.runtime.Tick();
    EXPECT_EQ(order(), (std::vector<float>{0, 1, 2, 3, 4}));

    boxes[1]->SetEnabled(false);
    s.runtime.Tick();
    s.runtime.Tick();  // frames nobody draws
    // Box 1 does not return to its old place but joins at the end: 0, 2, 3, 4, 1.
    boxes[1]->SetEnabled(true);
    EXPECT_EQ(order(), (std::vector<float>{0, 2, 3, 4, 1}));

    // Box 3 goes off through its parent and box 0 through its own object, which leaves 2, 4, 1.
    parent.SetActive(false);
    boxes[0]->gameObject().SetActive(false);
    s.runtime.Tick();
    EXPECT_EQ(order(), (std::vector<float>{2, 4, 1}));
    // These two calls set the expected order: box 0 comes back first, then Parent brings box 3,
    // giving 2, 4, 1, 0, 3.
    boxes[0]->gameObject().SetActive(true);
    parent.SetActive(true);
    EXPECT_EQ(order(), (std::vector<float>{2, 4, 1, 0, 3}));

    s.scene().Destroy(boxes[2]->gameObject());
    s.runtime.Tick();
    EXPECT_EQ(order(), (std::vector<float>{4, 1, 0, 3}));
    s.runtime.Tick();
    EXPECT_EQ(order(), (std::vector<float>{4, 1, 0, 3}));
}

TEST(RenderSystem, OverlayProvidersFillTheListInOrderUntilRemoved) {
    rendertest::RenderScene s;
    std::vector<int> calls;
    // Declared ahead of the provider so the lambda can capture it by reference. The id is only
    // known once AddOverlayProvider returns, which is before the first frame runs the lambda.
    RenderSystem::OverlayId second = 0;
    s.render().AddOverlayProvider([&](DrawList2D& list) {
        calls.push_back(1);
        list.AddQuad({0, 0}, {10, 10}, Color::Red());
    });
    second = s.render().AddOverlayProvider([&](DrawList2D& list) {
        calls.push_back(2);
        list.AddQuad({10, 0}, {20, 10}, Color::Blue());
        s.render().RemoveOverlayProvider(second);  // removing itself while drawn is fine
    });
    RenderFrame frame = s.render().BuildFrame();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    ASSERT_EQ(frame.overlay.batches.size(), 1u) << "untextured quads share a batch";
    // Two quads of two triangles, three vertices each, give 12.
    EXPECT_EQ(frame.overlay.batches[0].vertices.size(), 12u);
    s.runtime.Tick();  // headless: providers still run, nothing is drawn
    // The second provider took itself out during BuildFrame, so this frame adds only another 1.
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 1}));
    std::string error;
    // UseGl was not called on this scene, so Screenshot has to return false and give the reason in
    // error.
    EXPECT_FALSE(s.render().Screenshot("/tmp/never.png", &error));
    EXPECT_NE(error.find("GL renderer"), std::string::npos);
}

// The quads fall into four batches: two plain, one with the icon, two with icon and clip, one with
// the icon again. The last matches the second batch in texture and clip but stays apart, because
// joining them would draw it below the clipped quads added in between.
TEST(DrawList2D, QuadsMergeOnlyWithTheSameTextureAndClip) {
    auto icon = std::make_shared<Texture>(2, 2, Color::White());
    DrawList2D list;
    list.AddQuad({0, 0}, {1, 1}, Color::White());
    list.AddQuad({0, 0}, {1, 1}, Color::White());
    list.AddQuad({0, 0}, {1, 1}, Color::White(), icon);
    list.SetClip({0, 0, 50, 50});
    list.AddQuad({0, 0}, {1, 1}, Color::White(), icon);
    list.AddQuad({0, 0}, {1, 1}, Color::White(), icon);
    list.ClearClip();
    list.AddQuad({0, 0}, {1, 1}, Color::White(), icon);
    ASSERT_EQ(list.batches.size(), 4u);
    EXPECT_EQ(list.batches[0].vertices.size(), 12u);
    EXPECT_FALSE(list.batches[1].clip);
    EXPECT_TRUE(list.batches[2].clip);
    EXPECT_EQ(list.batches[2].vertices.size(), 12u);
    EXPECT_EQ(list.batches[2].clipRect, Vector4(0, 0, 50, 50));
    EXPECT_FALSE(list.batches[3].clip);
    // The quad's top left corner takes uv (0, 0), the texture's top left.
    const auto& v = list.batches[0].vertices;
    // y points up in the list, so the top left of the unit quad is (0, 1), while v counts from the
    // top of the texture.
    auto topLeft = std::find_if(v.begin(), v.end(), [](const Vertex2D& x) { return x.position == Vector2(0, 1); });
    ASSERT_NE(topLeft, v.end());
    EXPECT_EQ(topLeft->uv, Vector2(0, 0));
}

// ---- drawing under a display ----------------------------------------------------------------

struct Image {
    int width = 0, height = 0;
    // Four bytes per pixel, top row first, as stb_image delivers them.
    std::vector<uint8_t> rgba;
    // Pixel at (x, y) with y counted from the bottom, as screen points are.
    Color At(float x, float y) const {
        // Fractions are cut off and y is flipped: with height 320, y = 10 reads row 309. The point
        // must lie inside the image, with x below width and y below height.
        int px = static_cast<int>(x), py = height - 1 - static_cast<int>(y);
        size_t i = (static_cast<size_t>(py) * width + px) * 4;
        return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
    }
};

// Asks for four channels whatever the PNG holds, since At steps through the data in fours. A file
// that cannot be read gives an image without pixels, so assert the size before sampling.
Image LoadPng(const std::filesystem::path& path) {
    Image img;
    int channels = 0;
    unsigned char* data = stbi_load(path.string().c_str(), &img.width, &img.height, &channels, 4);
    if (data) {
        img.rgba.assign(data, data + static_cast<size_t>(img.width) * img.height * 4);
        stbi_image_free(data);
    }
    return img;
}

// Compares red, green and blue one by one and ignores alpha. The default tolerance allows about 10
// of 255 steps, 0.01 allows 2.
bool Near(const Color& a, const Color& b, float tolerance = 0.04f) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string Describe(const Color& c) { return c.ToHex(); }

class GlScene : public ::testing::Test {
protected:
    // Opens the window before UseGl, and skips the test with the reason when either step fails. A
    // skip here keeps the test body from running.
    void SetUp() override {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
        WindowOptions options;
        // The tests compare screenshot sizes and fixed sample points with this size, so change
        // them together.
        options.width = 240;
        options.height = 320;
        // SetUp runs on the finished fixture, so an override in a derived class takes effect here.
        options.hidden = hiddenWindow();
        options.vsync = false;
        if (!window().Open(options)) GTEST_SKIP() << window().error();
        std::string error;
        if (!s.render().UseGl(&error)) GTEST_SKIP() << error;
    }
    virtual bool hiddenWindow() const { return true; }
    Window& window() { return s.runtime.system<Window>(); }
    rendertest::RenderScene s;
};

// A shown window is drawn into straight; its screenshots draw the last frame again offscreen.
class GlShownWindow : public GlScene {
protected:
    bool hiddenWindow() const override { return false; }
};

TEST_F(GlShownWindow, ScreenshotIsTheLastFrameDrawnEvenAfterFramesNobodySaw) {
    Camera& cam = s.MainCamera({0, 0, -5});
    cam.backgroundColor = {0, 0, 1, 1};
    s.materials().Define("Red")->SetColor({1, 0, 0, 1});
    s.Box("Box", {0, 0, 0}, "Red").size = {1.5f, 1.5f, 1.5f};
    s.render().AddOverlayProvider([](DrawList2D& list) { list.AddQuad({0, 0}, {20, 20}, {1, 0, 1, 1}); });
    s.runtime.Tick();
    s.runtime.Tick(Runtime::kHeadlessFrameTime, false);  // a frame run but not shown

    // The process id keeps runs at the same time from writing the same file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("voodoria_shown_window_" + std::to_string(::getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(s.render().Screenshot(path, &error)) << error;
    Image img = LoadPng(path);
    std::filesystem::remove(path);
    ASSERT_EQ(img.width, 240);
    ASSERT_EQ(img.height, 320);
    const Vector3 centre = cam.WorldToScreenPoint({0, 0, 0});
    // The wide tolerance leaves room for shading: a red of 0.5 or more passes, the blue background
    // does not.
    EXPECT_TRUE(Near(img.At(centre.x, centre.y), {1, 0, 0}, 0.5f)) << Describe(img.At(centre.x, centre.y));
    EXPECT_TRUE(Near(img.At(230, 300), {0, 0, 1})) << "background";
    EXPECT_TRUE(Near(img.At(10, 10), {1, 0, 1}, 0.01f)) << "the overlay of the last drawn frame";
}

// A small fixture scene: a red outlined box before a blue background, a green puff of
// particles up and left, and two overlay quads (plain magenta; a two-row texture).
TEST_F(GlScene, ScreenshotShowsEachObjectWhereItStands) {
    ASSERT_EQ(s.runtime.screen().width, 240);
    Camera& cam = s.MainCamera({0, 0, -5});
    cam.backgroundColor = {0, 0, 1, 1};
    auto red = s.materials().Define("Red");
    red->SetColor({1, 0, 0, 1});
    red->SetColor("_OutlineColor", {1, 1, 0, 1});
    red->SetFloat("_OutlineWidth", 3);
    auto& box = s.Box("Box", {0, 0, 0}, "Red");
    box.size = {1.5f, 1.5f, 1.5f};

    GameObject& puffObject = s.Make("Puff", {-1.2f, 1.4f, 0});
    // Switched off while it is configured, so the settings are in place before the particle system
    // first becomes active.
    puffObject.SetActive(false);
    auto& puff = puffObject.AddComponent<ParticleSystem>();
    // No steady emission, one burst of 20 at time 0, no speed and a box of size zero: the
    // particles all stay on the object's position, where the test samples them.
    puff.rateOverTime = 0;
    puff.bursts = {{0, 20}};
    puff.startSpeed = {0, 0};
    puff.startSize = {0.6f, 0.6f};
    puff.startColor = {0, 1, 0, 1};
    puff.shape = ParticleSystem::ShapeType::Box;
    puff.boxSize = {0, 0, 0};
    puffObject.SetActive(true);

    auto rows = std::make_shared<Texture>(1, 2);
    rows->SetPixel(0, 0, {1, 0, 0, 1});  // top row
    rows->SetPixel(0, 1, {0, 1, 0, 1});
    // Without filtering the two rows do not blend, so each half of the quad shows one pure colour.
    rows->linearFilter = false;
    s.render().AddOverlayProvider([rows](DrawList2D& list) {
        list.AddQuad({0, 0}, {20, 20}, {1, 0, 1, 1});
        list.AddQuad({40, 0}, {60, 40}, Color::White(), rows);
    });

    s.runtime.Tick();
    s.runtime.Tick();
    const auto path = std::filesystem::temp_directory_path() / "voodoria_render_fixture.png";
    std::string error;
    ASSERT_TRUE(s.render().Screenshot(path, &error)) << error;
    Image img = LoadPng(path);
    ASSERT_EQ(img.width, 240);
    ASSERT_EQ(img.height, 320);

    // Screen points count y from the bottom, as At does, so they can be passed on unchanged.
    const Vector3 centre = cam.WorldToScreenPoint({0, 0, 0});
    const Color body = img.At(centre.x, centre.y);
    EXPECT_GT(body.r, 0.6f) << Describe(body);
    EXPECT_LT(body.g, 0.1f) << Describe(body);
    EXPECT_LT(body.b, 0.1f) << Describe(body);
    // The outline rings the body's silhouette (its near face) and stops a few pixels out.
    const float edge = cam.WorldToScreenPoint({0.75f, 0, -0.75f}).x;
    // The edge is taken on the near face, z = -0.75, which is closer to the camera and so appears
    // wider than the middle of the box. With an outline width of 3, 1.5 pixels out is still yellow
    // and 8 pixels out is background.
    EXPECT_TRUE(Near(img.At(edge + 1.5f, centre.y), {1, 1, 0})) << Describe(img.At(edge + 1.5f, centre.y));
    EXPECT_TRUE(Near(img.At(edge + 8, centre.y), {0, 0, 1})) << Describe(img.At(edge + 8, centre.y));
    EXPECT_TRUE(Near(img.At(230, 300), {0, 0, 1})) << "background";

    const Vector3 puffAt = cam.WorldToScreenPoint({-1.2f, 1.4f, 0});
    EXPECT_TRUE(Near(img.At(puffAt.x, puffAt.y), {0, 1, 0})) << Describe(img.At(puffAt.x, puffAt.y));

    EXPECT_TRUE(Near(img.At(10, 10), {1, 0, 1}, 0.01f)) << Describe(img.At(10, 10));
    // The quad is 40 pixels high with two rows of 20, so y = 30 lies in the upper row and y = 10
    // in the lower.
    EXPECT_TRUE(Near(img.At(50, 30), {1, 0, 0}, 0.01f)) << "texture top row on top";
    EXPECT_TRUE(Near(img.At(50, 10), {0, 1, 0}, 0.01f)) << "texture bottom row below";
    std::filesystem::remove(path);
}

TEST_F(GlScene, TextureChangesReachTheScreenAndClosingTheWindowStopsDrawing) {
    s.MainCamera().backgroundColor = {0, 0, 0, 1};
    auto tex = std::make_shared<Texture>(1, 1, Color::Red());
    // The quad covers the whole window, so the first pixel read back shows the texture whichever
    // corner it comes from. The lambda shares ownership of the texture.
    s.render().AddOverlayProvider([tex](DrawList2D& list) { list.AddQuad({0, 0}, {240, 320}, Color::White(), tex); });
    auto* gl = dynamic_cast<GlRenderBackend*>(&s.render().backend());
    ASSERT_TRUE(gl);
    int w = 0, h = 0;
    s.runtime.Tick();
    auto pixels = gl->ReadPixels(w, h);
    ASSERT_FALSE(pixels.empty());
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ(pixels[1], 0);
    // Changes the texture after it has been drawn once, so the next frame must pick up the new
    // pixel instead of the earlier red.
    tex->SetPixel(0, 0, Color::Green());
    s.runtime.Tick();
    pixels = gl->ReadPixels(w, h);
    EXPECT_EQ(pixels[0], 0);
    EXPECT_EQ(pixels[1], 255);

    window().Close();
    s.runtime.Tick();  // no context any more: nothing drawn, nothing crashes
    std::string error;
    EXPECT_FALSE(s.render().Screenshot("/tmp/voodoria_never.png", &error));
}

}  // namespace
