#include <gtest/gtest.h>

#include "engine/ui/Image.h"

using namespace engine;

namespace {

// Images built outside a scene: only their geometry is under test.
struct Built {
    UiMesh mesh;
    Vector2 min{0}, max{0};
};

Built Fill(Image::FillMethod method, float amount, int origin = 0, bool clockwise = true,
           RectTransform::Rect rect = {{-50, -50}, {50, 50}}) {
    Image image;
    image.type = Image::Type::Filled;
    image.fillMethod = method;
    image.fillAmount = amount;
    image.fillOrigin = origin;
    image.fillClockwise = clockwise;
    Built b;
    image.PopulateMesh(b.mesh, rect, {});
    b.mesh.Bounds(b.min, b.max);
    return b;
}

TEST(ImageFill, HorizontalFillCoversItsShareWithMatchingUv) {
    // 200 x 40 bar with its pivot at the left edge.
    const RectTransform::Rect bar{{0, -20}, {200, 20}};
    Built left = Fill(Image::FillMethod::Horizontal, 0.3f, 0, true, bar);
    EXPECT_NEAR(left.min.x, 0, 1e-4);
    EXPECT_NEAR(left.max.x, 60, 1e-4);
    EXPECT_NEAR(left.min.y, -20, 1e-4);
    EXPECT_NEAR(left.max.y, 20, 1e-4);
    EXPECT_NEAR(left.mesh.Area(), 0.3f * 200 * 40, 1e-2);
    // The picture is cut, not squeezed: the right edge samples u = 0.3.
    for (const UiVertex& v : left.mesh.parts()[0].vertices)
        EXPECT_NEAR(v.uv.x, v.position.x / 200, 1e-4);

    Built right = Fill(Image::FillMethod::Horizontal, 0.3f, 1, true, bar);
    EXPECT_NEAR(right.min.x, 140, 1e-4);
    EXPECT_NEAR(right.max.x, 200, 1e-4);

    Built top = Fill(Image::FillMethod::Vertical, 0.25f, 1, true, bar);
    EXPECT_NEAR(top.min.y, 10, 1e-4);
    EXPECT_NEAR(top.max.y, 20, 1e-4);
}

TEST(ImageFill, AmountsOutsideZeroToOneAreClamped) {
    EXPECT_TRUE(Fill(Image::FillMethod::Horizontal, 0).mesh.empty());
    EXPECT_TRUE(Fill(Image::FillMethod::Radial360, -1).mesh.empty());
    EXPECT_NEAR(Fill(Image::FillMethod::Horizontal, 7).mesh.Area(), 100 * 100, 1e-2);
}

TEST(ImageFill, RadialFillsSweepTheirShare) {
    // On a square around its centre every eighth of a turn covers an eighth of the area.
    struct Case {
        Image::FillMethod method;
        float amount;
        int origin;
        bool clockwise;
        float area;  // of the 100 x 100 square
        Vector2 inside;  // a point the fill must cover
    };
    const Case cases[] = {
        {Image::FillMethod::Radial360, 0.125f, 0, true, 1250, {-10, -40}},   // from the bottom, towards the left
        {Image::FillMethod::Radial360, 0.125f, 0, false, 1250, {10, -40}},   // towards the right
        {Image::FillMethod::Radial360, 0.25f, 2, true, 2500, {30, 30}},      // from the top, towards the right
        {Image::FillMethod::Radial360, 0.5f, 1, true, 5000, {0, -30}},       // from the right, clockwise: the bottom half
        {Image::FillMethod::Radial360, 0.875f, 0, true, 8750, {40, -10}},
        {Image::FillMethod::Radial360, 1, 3, true, 10000, {45, 45}},
        {Image::FillMethod::Radial90, 1, 0, true, 10000, {45, 45}},
        {Image::FillMethod::Radial180, 0.5f, 0, true, 5000, {-40, 40}},      // from the left up to the top
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "method " << static_cast<int>(c.method) << " amount " << c.amount
                                        << " origin " << c.origin);
        Built b = Fill(c.method, c.amount, c.origin, c.clockwise);
        EXPECT_NEAR(b.mesh.Area(), c.area, 1.0);
        bool covered = false;
        const auto& v = b.mesh.parts()[0].vertices;
        for (size_t i = 0; i + 2 < v.size(); i += 3) {
            const Vector2 a = v[i].position, p = v[i + 1].position, q = v[i + 2].position;
            auto side = [](Vector2 o, Vector2 d, Vector2 x) { return (d.x - o.x) * (x.y - o.y) - (d.y - o.y) * (x.x - o.x); };
            const float s1 = side(a, p, c.inside), s2 = side(p, q, c.inside), s3 = side(q, a, c.inside);
            if ((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0)) covered = true;
            // Triangles wind counter-clockwise, so a renderer culling back faces still draws them.
            EXPECT_GE(side(a, p, q), -1e-3);
        }
        EXPECT_TRUE(covered);
    }
}

TEST(ImageFill, SlicedKeepsTheBorderAndPreserveAspectKeepsTheShape) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = "panel";
    sprite->texture = std::make_shared<Texture>(64, 32);
    sprite->border = {16, 8, 16, 8};

    Image sliced;
    sliced.type = Image::Type::Sliced;
    sliced.SetSprite(sprite);
    UiMesh mesh;
    sliced.PopulateMesh(mesh, {{0, 0}, {300, 100}}, {});
    const auto& v = mesh.parts()[0].vertices;
    ASSERT_EQ(v.size(), 9u * 6u);
    // The bottom-left cell is the border size and samples only the border of the texture.
    EXPECT_EQ(v[2].position, Vector2(16, 8));
    EXPECT_NEAR(v[2].uv.x, 16.0f / 64, 1e-5);
    EXPECT_NEAR(v[2].uv.y, 1 - 8.0f / 32, 1e-5);
    EXPECT_NEAR(mesh.Area(), 300 * 100, 1e-2);

    Image fitted;
    fitted.preserveAspect = true;
    fitted.SetSprite(sprite);
    UiMesh m2;
    fitted.PopulateMesh(m2, {{-100, -100}, {100, 100}}, {});
    Vector2 mn, mx;
    m2.Bounds(mn, mx);
    EXPECT_EQ(mn, Vector2(-100, -50));
    EXPECT_EQ(mx, Vector2(100, 50));
}

}  // namespace
