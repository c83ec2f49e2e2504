#pragma once
// Text rasterised with the bundled DejaVu fonts into textures: white glyphs whose alpha is the
// coverage, tinted when drawn, so a colour change or a fade never rasterises again. Strings are
// cached by their look; an entry unused for a while is dropped. Works without a window (the UI
// and the 3D text of both backends share it). Main thread only.
#include "platform/render/Render.h"

#include <string_view>

namespace ct::text {

enum class Align { Left, Center, Right };

struct Style {
    int pixelSize = 32;
    bool bold = false;
    int wrapWidth = 0; // pixels; 0: lines break only at '\n'
    int outline = 0;   // pixels; > 0 rasterises the outline ring only (drawn under the text)
    Align align = Align::Left;
    bool operator==(const Style&) const = default;
};

// The rendered string, or nullptr for an empty string or when no font can be opened (said once
// on standard error). Rows run bottom to top like every Texture.
TexturePtr rasterize(std::string_view utf8, const Style& style);
// Size in pixels the string takes in that style (0, 0 for an empty one).
Vec2 measure(std::string_view utf8, const Style& style);
// Height of one line in pixels.
int lineHeight(int pixelSize, bool bold);

// Drops cache entries not used during the last `frames` calls of this (the 3D text draw source
// calls it once a drawn frame; see TextMeshes.h).
void trimCache(int frames = 300);
size_t cacheSize();

} // namespace ct::text
