#include "platform/render/Render.h"

#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <string>
#include <vector>

namespace ct {
namespace {

std::vector<uint8_t> encodePng(int w, int h, const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> out;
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

} // namespace
} // namespace ct
