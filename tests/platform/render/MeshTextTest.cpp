#include "platform/render/Meshes.h"
#include "platform/text/Text.h"

#include <gtest/gtest.h>

namespace ct {
namespace {

TEST(MeshTest, BuiltinShapesHaveTheirSizesAndFaceOutwards) {
    struct Case {
        MeshKind kind;
        const char* name;
        Vec3 min, max;
    };
    const Case cases[] = {
        {MeshKind::Box, "box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {MeshKind::Quad, "quad", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
        {MeshKind::Cylinder, "cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {MeshKind::Sphere, "sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {MeshKind::Capsule, "capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {MeshKind::Cone, "cone", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {MeshKind::Disc, "disc", {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MeshData& m = builtinMesh(c.kind);
        ASSERT_GT(m.triangleCount(), 0u);
        ASSERT_EQ(m.vertices.size() % 3, 0u);
        Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (const MeshVertex& v : m.vertices) {
            lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
            hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
            EXPECT_NEAR(v.normal.length(), 1.0f, 1e-4f);
            EXPECT_GE(v.uv.x, -1e-5f);
            EXPECT_LE(v.uv.x, 1 + 1e-5f);
        }
        const float got[6] = {lo.x, lo.y, lo.z, hi.x, hi.y, hi.z};
        const float want[6] = {c.min.x, c.min.y, c.min.z, c.max.x, c.max.y, c.max.z};
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(got[k], want[k], 1e-4f) << "bound " << k;
        // Winding: every face turns its front out (for the flat shapes: towards their normal).
        for (size_t i = 0; i < m.vertices.size(); i += 3) {
            const MeshVertex &a = m.vertices[i], &b = m.vertices[i + 1], &cc = m.vertices[i + 2];
            Vec3 face = Vec3::cross(b.position - a.position, cc.position - a.position);
            ASSERT_GT(Vec3::dot(face, a.normal + b.normal + cc.normal), 0) << "triangle " << i / 3;
            Vec3 centre = (a.position + b.position + cc.position) / 3;
            if (c.kind != MeshKind::Quad && c.kind != MeshKind::Disc) {
                ASSERT_GE(Vec3::dot(face, centre), -1e-6f) << "triangle " << i / 3;
            }
        }
    }
    EXPECT_LT(builtinMesh(MeshKind::Quad).vertices[0].normal.z, 0) << "a quad faces a camera looking along +z";
}

TEST(TextTest, RasterisesCachedWhiteGlyphsWithCoverageInAlpha) {
    text::Style st;
    st.pixelSize = 32;
    TexturePtr t = text::rasterize("Hello, Countertop!", st);
    ASSERT_TRUE(t);
    EXPECT_GT(t->width(), t->height() * 4);
    EXPECT_GE(t->height(), 32);
    int covered = 0;
    for (int y = 0; y < t->height(); ++y)
        for (int x = 0; x < t->width(); ++x) {
            Color c = t->pixel(x, y);
            EXPECT_EQ(c.r, 1.0f);
            covered += c.a > 0.5f;
        }
    EXPECT_GT(covered, 200);
    EXPECT_EQ(text::rasterize("Hello, Countertop!", st), t) << "cached";

    st.bold = true;
    EXPECT_NE(text::rasterize("Hello, Countertop!", st), t);
    // Wrapping stacks lines; a newline breaks too.
    st.wrapWidth = t->width() / 2;
    EXPECT_GT(text::measure("Hello, Countertop!", st).y, 1.5f * static_cast<float>(t->height()));
    st.wrapWidth = 0;
    EXPECT_GT(text::measure("Line one\nLine two", st).y, 1.5f * static_cast<float>(t->height()));
    EXPECT_EQ(text::rasterize("", st), nullptr);
    EXPECT_EQ(text::measure("", st), (Vec2{0, 0}));
}

} // namespace
} // namespace ct
