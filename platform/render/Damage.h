#pragma once
// Which parts of the window a new frame changes, so a window that keeps its pixels from one frame
// to the next repaints only those. A frame is a key (everything that changes the whole picture at
// once: the size, the camera, the light) and its items in draw order, each a signature of how it
// is drawn and the window rectangle it can touch. Between two frames with the same key, an item
// that came, went or changed damages its old and its new rectangle; an item that stayed covers
// what it covered. When items that stayed are drawn in another order, or nothing is known of the
// last frame, the whole window is damaged.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ct {

// Window pixels, origin at the lower left; the empty rectangle has no width or no height.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    long long area() const { return empty() ? 0 : static_cast<long long>(width) * height; }
    bool intersects(const PixelRect& o) const;
    PixelRect intersection(const PixelRect& o) const; // empty when apart
    PixelRect united(const PixelRect& o) const;       // the bounds of both
    bool operator==(const PixelRect&) const = default;
};

struct DamageItem {
    uint64_t signature = 0;
    PixelRect rect; // already within the window
};

class DamageTracker {
public:
    // At most this many rectangles come out; more are merged, the pairs that grow least first.
    static constexpr size_t kMaxRects = 6;
    // Past this share of the window, repainting parts costs more than repainting it whole.
    static constexpr double kWholeShare = 0.6;

    // The rectangles of `items` (this frame) that differ from the last frame handed in, merged;
    // one rectangle of the whole window when the whole must be repainted. Empty when nothing
    // changed. Remembers this frame for the next call.
    std::vector<PixelRect> update(uint64_t key, int width, int height, std::vector<DamageItem> items);
    // The next update() repaints the whole window (its pixels are not the last frame's).
    void forget() { m_known = false; }

private:
    bool m_known = false;
    uint64_t m_key = 0;
    int m_width = 0, m_height = 0;
    std::vector<DamageItem> m_last;
};

// Merges rectangles that overlap or touch, then the pairs whose bounds add the least area, until
// at most `maxRects` remain.
std::vector<PixelRect> mergeRects(std::vector<PixelRect> rects, size_t maxRects);

} // namespace ct
