#pragma once
// Text drawn from one glyph atlas. Each glyph is rasterised once per (font, pixel size, outline)
// with the bundled DejaVu fonts into shared atlas pages (one coverage byte a pixel, drawn as white
// with that alpha and tinted, so a colour change or a fade never rasterises again; a page starts
// small and grows as it fills, and only the new glyph's pixels are uploaded again); a string is laid out into a
// run of glyph quads over those pages. Layouts are cached by their look; one unused for a while
// is dropped. Works without a window (the UI, the GUI layer and the 3D text of both backends
// share it). Main thread only.
#include "platform/render/DrawList.h"
#include "platform/render/Render.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace ct::text {

enum class Align { Left, Center, Right };

struct Style {
    int pixelSize = 32;
    bool bold = false;
    int wrapWidth = 0; // pixels; 0: lines break only at '\n'
    int outline = 0;   // pixels; > 0 lays out the outline ring only (drawn under the text)
    Align align = Align::Left;
    bool operator==(const Style&) const = default;
};

// One glyph of a laid-out string: where it goes in the string's box (pixels, origin at the
// box's lower left) and where it lies on its atlas page (pixels, rows from the bottom). Pages
// grow while they fill; a glyph keeps its pixels, so uv() is taken against the page as it is now.
struct GlyphQuad {
    Rect rect;
    Rect texels;
    TexturePtr page;
    Rect uv() const {
        const auto w = static_cast<float>(page->width()), h = static_cast<float>(page->height());
        return {texels.x / w, texels.y / h, texels.width / w, texels.height / h};
    }
};

struct TextLayout {
    Vec2 size; // the string's box in pixels
    std::vector<GlyphQuad> glyphs;
};
using LayoutPtr = std::shared_ptr<const TextLayout>;

// The laid-out string, or nullptr for an empty string or when no font can be opened (said once
// on standard error). A layout stays valid while it is held, even after the atlas is rebuilt.
LayoutPtr layout(std::string_view utf8, const Style& style);
// Size in pixels the string takes in that style (0, 0 for an empty one).
Vec2 measure(std::string_view utf8, const Style& style);
// Height of one line in pixels.
int lineHeight(int pixelSize, bool bold);

// Appends the layout's glyphs as screen quads (one run over its pages), the box's lower left
// at `origin` (pixels).
void addGlyphQuads(std::vector<DrawQuad>& out, const TextLayout& layout, Vec2 origin, Color color,
                   const std::optional<Rect>& clip = {});

// The layout drawn into one image of its box (rows bottom to top), as its quads would draw it.
TexturePtr compose(const TextLayout& layout);

// Drops layouts not used during the last `frames` calls of this (the 3D text draw source calls
// it once a drawn frame; see TextMeshes.h). When the atlas has grown past its page budget it is
// started afresh here, so a long run of changing sizes cannot grow it for ever.
void trimCache(int frames = 300);
size_t cacheSize();
size_t atlasPages();
// Counts every growth of an atlas page since the start: the glyphs on it keep their pixels but
// their uv() changes, so whoever keeps quads made from layouts makes them again when it moves.
uint64_t pageGrowths();

} // namespace ct::text
