/*
 * Checks the built-in meshes for size and winding, then compares the text renderer with SDL_ttf.
 * For text, referenceRender lets the library draw a whole string, while text::layout places glyph
 * quads that refer to atlas pages and text::compose turns such a layout into one image, so that
 * both results can be compared by alpha. The remaining tests look at the atlas: layouts share the
 * glyphs in it, and a layout made earlier must still show the same picture after more glyphs have
 * been added.
 */
#include "platform/render/Meshes.h"
#include "platform/core/AssetFiles.h"
#include "platform/text/Text.h"

#include <SDL.h>
#include <SDL_ttf.h>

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
        // Vertices are read as plain triples without an index list, so a count that is a multiple
        // of 3 also keeps i + 2 in range in the winding loop below.
        ASSERT_EQ(m.vertices.size() % 3, 0u);
        // The bounds start inside out, so the first vertex replaces both of them; this relies on
        // the mesh not being empty, which is asserted above.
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
            // The direction of this product depends on the order of a, b and c: swapping two of
            // them flips its sign. A positive dot product with the summed normals therefore means
            // that winding and normals agree, and a triangle without area fails too, because it
            // gives 0.
            Vec3 face = Vec3::cross(b.position - a.position, cc.position - a.position);
            ASSERT_GT(Vec3::dot(face, a.normal + b.normal + cc.normal), 0) << "triangle " << i / 3;
            Vec3 centre = (a.position + b.position + cc.position) / 3;
            // The solid shapes are convex around the origin, so an outward face points the same
            // way as its centre seen from there. The quad and the disc lie in a plane through the
            // origin, where this product is about 0 and tells nothing. The small negative limit
            // leaves room for rounding.
            if (c.kind != MeshKind::Quad && c.kind != MeshKind::Disc) {
                ASSERT_GE(Vec3::dot(face, centre), -1e-6f) << "triangle " << i / 3;
            }
        }
    }
    EXPECT_LT(builtinMesh(MeshKind::Quad).vertices[0].normal.z, 0) << "a quad faces a camera looking along +z";
}

// The font library's own rendering of a whole string, as alpha rows from the top.
struct Reference {
    int w = 0, h = 0;
    std::vector<uint8_t> alpha;
};
// Returns an empty Reference, with width and height 0, when the font cannot be opened. SDL_ttf
// must be initialised before the call. Both surfaces and the font are released here, and the
// result holds its own copy of the alpha values.
Reference referenceRender(const std::string& s, const text::Style& st) {
    Reference out;
    std::string file = st.bold ? "fonts/DejaVuSans-Bold.ttf" : "fonts/DejaVuSans.ttf";
    TTF_Font* f = TTF_OpenFont(findAssetFile(file).string().c_str(), st.pixelSize);
    if (!f) return out;
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    if (st.outline > 0) TTF_SetFontOutline(f, st.outline);
    TTF_SetFontWrappedAlign(f, st.align == text::Align::Center  ? TTF_WRAPPED_ALIGN_CENTER
                               : st.align == text::Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                : TTF_WRAPPED_ALIGN_LEFT);
    // The wrapping call is used even for unwrapped text because it also breaks lines at newlines;
    // with a wrap width of 0 it breaks nowhere else.
    SDL_Surface* surf = TTF_RenderUTF8_Blended_Wrapped(f, s.c_str(), SDL_Color{255, 255, 255, 255},
                                                       static_cast<Uint32>(st.wrapWidth));
    // RGBA32 means the byte order R, G, B, A on any platform, which is why alpha can be read at
    // offset 3 of each pixel.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_RGBA32, 0);
    out.w = rgba->w;
    out.h = rgba->h;
    // Rows in the surface are pitch bytes apart, which may be more than 4 * w. The copy has no
    // such padding, so a pixel is later found at y * w + x.
    for (int y = 0; y < rgba->h; ++y)
        for (int x = 0; x < rgba->w; ++x)
            out.alpha.push_back(static_cast<const uint8_t*>(rgba->pixels)[y * rgba->pitch + x * 4 + 3]);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(surf);
    TTF_CloseFont(f);
    return out;
}

TEST(TextTest, GlyphRunsLookLikeTheWholeStringRasterised) {
    ASSERT_TRUE(text::layout("x", {})) << "the font opens";
    // referenceRender calls the library directly, so it has to be running. TTF_Init is called just
    // when no earlier user has started it, since the library counts its initialisations.
    ASSERT_EQ(TTF_WasInit() > 0 || TTF_Init() == 0, true);
    auto style = [](int px, bool bold, int wrap = 0, int outline = 0, text::Align a = text::Align::Left) {
        text::Style st;
        st.pixelSize = px;
        st.bold = bold;
        st.wrapWidth = wrap;
        st.outline = outline;
        st.align = a;
        return st;
    };
    struct Case {
        const char* text;
        text::Style style;
    };
    const Case cases[] = {
        {"Hello, Countertop!", style(32, false)},
        {"AVATAR Toy Wave: LT, Ty, Yo", style(48, true)},
        {"$1,234.50 / 00:59", style(24, true)},
        {"Café – naïve ★", style(20, false)},
        {"Line one\nLine two, longer", style(32, true, 0, 0, text::Align::Center)},
        {"Right\naligned lines", style(26, false, 0, 0, text::Align::Right)},
        {"The quick brown fox jumps over the lazy dog again and again", style(28, false, 260)},
        {"Centred words that wrap inside the panel", style(22, true, 180, 0, text::Align::Center)},
        {"Level 3", style(40, true, 0, 3)},
        {"Tip: 12%", style(36, true, 0, 2, text::Align::Center)},
    };
    // How much is compared depends on the style: the height in each case, the width when the text
    // is not wrapped, and single pixels when it has no outline either.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        text::LayoutPtr l = text::layout(c.text, c.style);
        ASSERT_TRUE(l);
        Reference ref = referenceRender(c.text, c.style);
        ASSERT_EQ(static_cast<int>(l->size.y), ref.h) << "as many lines";
        // Wrapped lines keep their count, but a line may end a word apart from where the font
        // library broke it; an outline ring's box may differ by up to its width.
        if (c.style.wrapWidth > 0) continue;
        // Without an outline the tolerance is 0, so the widths must be equal; the pixel loop below
        // needs that, as it walks both images with ref.w and ref.h.
        ASSERT_NEAR(l->size.x, static_cast<float>(ref.w), static_cast<float>(c.style.outline));
        if (c.style.outline > 0) continue;
        TexturePtr img = text::compose(*l);
        int off = 0, worst = 0, covered = 0;
        for (int y = 0; y < ref.h; ++y)
            for (int x = 0; x < ref.w; ++x) {
                // The composed image has its bottom row first and the reference its top row first,
                // so y is mirrored: with a height of 38, reference row 0 is compared with image
                // row 37.
                Color p = img->pixel(x, ref.h - 1 - y);
                EXPECT_EQ(p.r, 1.0f);
                int a = static_cast<int>(std::lround(p.a * 255));
                int d = std::abs(a - ref.alpha[static_cast<size_t>(y * ref.w + x)]);
                worst = std::max(worst, d);
                // A difference of up to 8 of 255 levels counts as equal, and the limit further
                // down allows four pixels per text to exceed it.
                off += d > 8;
                covered += a > 128;
            }
        // Two blank images would match perfectly, so a minimum of well covered pixels proves that
        // something was drawn.
        EXPECT_GT(covered, 100);
        // Glyphs that overlap (a kerned pair) blend where the whole string took the larger coverage.
        EXPECT_LE(off, 4) << "worst " << worst;
    }
    EXPECT_EQ(text::layout("Hello, Countertop!", style(32, false)), text::layout("Hello, Countertop!", style(32, false)))
        << "cached";
    // Empty text yields a null layout rather than one without glyphs, so callers have to test the
    // pointer before using it.
    EXPECT_EQ(text::layout("", {}), nullptr);
    EXPECT_EQ(text::measure("", {}), (Vec2{0, 0}));
}

TEST(TextTest, GlyphsAreRasterisedOnceIntoSharedPages) {
    text::Style st;
    st.pixelSize = 30;
    text::LayoutPtr a = text::layout("Order 12", st), b = text::layout("Order 21", st);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->glyphs.size(), 7u) << "no quad for the space";
    const TexturePtr page = a->glyphs[0].page;
    uint64_t version = page->version();
    for (const text::GlyphQuad& g : b->glyphs) EXPECT_EQ(g.page, page);
    // The same glyphs in another order add nothing to the atlas.
    EXPECT_EQ(page->version(), version);
    EXPECT_EQ(b->glyphs[0].texels, a->glyphs[0].texels);
    // The space has no quad, so the digits sit at indices 5 and 6: "12" in the first layout and
    // "21" in the second, which is why the indices cross.
    EXPECT_EQ(b->glyphs[5].texels, a->glyphs[6].texels) << "the 2";
    EXPECT_EQ(b->glyphs[6].texels, a->glyphs[5].texels) << "the 1";
}

TEST(TextTest, AFillingPageGrowsUnderTheLayoutsThatUseIt) {
    auto style = [](int px, bool bold) {
        text::Style st;
        st.pixelSize = px;
        st.bold = bold;
        return st;
    };
    text::LayoutPtr held = text::layout("Grow 42", style(26, true));
    ASSERT_TRUE(held);
    const TexturePtr page = held->glyphs[0].page;
    const int side = page->width();
    const size_t pages = text::atlasPages();
    // Composed before the atlas is filled, so that it records what the layout showed with the page
    // at its first size.
    TexturePtr before = text::compose(*held);
    // Large glyphs until the page has grown or another one opened.
    for (int size = 60; size <= 400 && page->width() == side && text::atlasPages() == pages; size += 20)
        ASSERT_TRUE(text::layout("ABCDEFGHIJKLMNOPQRSTUVWXYZ", style(size, false)));
    ASSERT_TRUE(page->width() > side || text::atlasPages() > pages);
    TexturePtr after = text::compose(*held);
    ASSERT_EQ(after->pixels(), before->pixels()) << "the held layout shows the same glyphs";
    const text::GlyphQuad& g = held->glyphs[0];
    // Texel positions stay fixed while uv() is relative to the page's present size: texel 128 is
    // 0.25 on a page 512 wide and 0.125 once it is 1024 wide. Storing uv values in the layout
    // would break it on growth.
    EXPECT_FLOAT_EQ(g.uv().x * static_cast<float>(page->width()), g.texels.x);
    EXPECT_FLOAT_EQ(g.uv().height * static_cast<float>(page->height()), g.texels.height);
}

} // namespace
} // namespace ct
