/*
 * Checks how a Texture is decoded from PNG bytes and how it reports its changes to someone holding
 * an older copy. Encoded input is made in memory by encodePng. The change tests note version()
 * before an edit and later pass it to changedSince, which answers with an empty rectangle for no
 * change, a box around the edits, or nullopt when the whole image must be taken again.
 */
#include "platform/render/Render.h"

#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <string>
#include <vector>

namespace ct {
namespace {

std::vector<uint8_t> encodePng(int w, int h, const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> out;
    // Appends instead of assigning, so the result is complete even if the writer delivers its
    // output in several pieces.
    auto sink = [](void* ctx, void* data, int size) {
        auto* bytes = static_cast<const uint8_t*>(data);
        static_cast<std::vector<uint8_t>*>(ctx)->insert(static_cast<std::vector<uint8_t>*>(ctx)->end(), bytes,
                                                        bytes + size);
    };
    stbi_write_png_to_func(sink, &out, w, h, 4, rgba.data(), w * 4);
    return out;
}

TEST(TextureTest, FromPngDecodesRowsBottomToTop) {
    // Top row red, bottom row blue, as a PNG stores them (top first).
    std::vector<uint8_t> rgba = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    auto t = Texture::fromPng(encodePng(2, 2, rgba));
    ASSERT_TRUE(t) << t.error().message;
    EXPECT_EQ((*t)->width(), 2);
    EXPECT_EQ((*t)->height(), 2);
    EXPECT_EQ((*t)->pixel(0, 0), Color(0, 0, 1, 1)) << "row 0 is the bottom";
    EXPECT_EQ((*t)->pixel(1, 1), Color(1, 0, 0, 1));
}

TEST(TextureTest, FromPngSaysWhyBytesAreNoImage) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message; // nullptr: any reason will do, as long as there is one
    };
    const Case cases[] = {
        {"empty", {}, "image data is empty or too large"},
        {"garbage", std::vector<uint8_t>(64, 0x5a), nullptr},
        {"truncated",
         [] {
             auto png = encodePng(2, 2, std::vector<uint8_t>(16, 200));
             // Half of a valid file still begins with a proper PNG signature, so this fails later
             // in decoding than the garbage case does.
             png.resize(png.size() / 2);
             return png;
         }(),
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto t = Texture::fromPng(c.bytes);
        ASSERT_FALSE(t);
        EXPECT_FALSE(t.error().message.empty());
        if (c.message) {
            EXPECT_EQ(t.error().message, c.message);
        }
    }
}

TEST(TextureTest, RegionEditsAreRememberedUntilAWholeChange) {
    Texture t(16, 8, {}, "page", PixelFormat::Coverage8);
    ASSERT_EQ(t.pixels().size(), 16u * 8u);
    const uint64_t start = t.version();
    EXPECT_EQ(t.changedSince(start), PixelRect{}) << "nothing changed yet";
    EXPECT_EQ(t.changedSince(0), std::nullopt) << "a copy older than the texture takes it whole";
    // The returned pixels are indexed over the whole image, not from the region's corner: one byte
    // each, row 1 of width 16, column 2, hence 18.
    t.editRegion({2, 1, 3, 2})[static_cast<size_t>(1 * 16 + 2)] = 200;
    const uint64_t afterFirst = t.version();
    t.editRegion({10, 5, 20, 20}); // clipped to the image
    // Clipping leaves 6 x 3 of the second edit. The box then runs from x = 2 to 16 and from y = 1
    // to 8, which gives 14 x 7.
    EXPECT_EQ(t.changedSince(start), (PixelRect{2, 1, 14, 7})) << "both, as one box";
    EXPECT_EQ(t.changedSince(afterFirst), (PixelRect{10, 5, 6, 3})) << "only the later one";
    EXPECT_EQ(t.pixel(2, 1), Color(1, 1, 1, 200 / 255.0f)) << "coverage reads as white with that alpha";

    // Growing keeps every pixel where it was; then only a whole upload will do.
    t.grow(32, 16);
    EXPECT_EQ(t.width(), 32);
    EXPECT_EQ(t.height(), 16);
    EXPECT_EQ(t.pixel(2, 1), Color(1, 1, 1, 200 / 255.0f));
    EXPECT_EQ(t.pixel(20, 10), Color(1, 1, 1, 0));
    EXPECT_EQ(t.changedSince(afterFirst), std::nullopt);
    const uint64_t grown = t.version();
    t.editRegion({0, 0, 1, 1});
    EXPECT_EQ(t.changedSince(grown), (PixelRect{0, 0, 1, 1}));
    t.editPixels();
    EXPECT_EQ(t.changedSince(grown), std::nullopt);

    // Past the edits it remembers, an old copy is taken whole again.
    const uint64_t before = t.version();
    for (int i = 0; i < 100; ++i) t.editRegion({i % 32, 0, 1, 1});
    EXPECT_EQ(t.changedSince(before), std::nullopt);
    // An edit raises the version by one, so one version back covers just the last edit, at x = 99
    // % 32 = 3.
    EXPECT_EQ(t.changedSince(t.version() - 1), (PixelRect{99 % 32, 0, 1, 1}));
}

} // namespace
} // namespace ct
