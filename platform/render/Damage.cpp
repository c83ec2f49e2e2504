/*
 * Finds the window rectangles that differ between successive frames and reduces them to a few.
 * update() pairs items by signature, gathers the rectangles of those that came or went, clips them
 * and hands them to mergeRects(). It compares against the frame stored by the previous call, so
 * each call must match a frame that really reached the window, or forget() must come first.
 */
#include "platform/render/Damage.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace ct {

bool PixelRect::intersects(const PixelRect& o) const { return !intersection(o).empty(); }

PixelRect PixelRect::intersection(const PixelRect& o) const {
    int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    int x1 = std::min(x + width, o.x + o.width), y1 = std::min(y + height, o.y + o.height);
    // Sharing only an edge is no overlap: spans 0..10 and 10..20 give x0 = x1 = 10.
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect PixelRect::united(const PixelRect& o) const {
    // An empty rectangle still has a position, which would stretch the bounds if it took part.
    if (empty()) return o;
    if (o.empty()) return *this;
    int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    int x1 = std::max(x + width, o.x + o.width), y1 = std::max(y + height, o.y + o.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

namespace {

bool touches(const PixelRect& a, const PixelRect& b) {
    // Unlike intersects(), shared edges and corners count here, so adjacent rectangles merge.
    return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}

} // namespace

std::vector<PixelRect> mergeRects(std::vector<PixelRect> rects, size_t maxRects) {
    std::erase_if(rects, [](const PixelRect& r) { return r.empty(); });
    // Overlapping or touching rectangles become their bounds, until no two touch.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects.size() && !merged; ++i)
            for (size_t j = i + 1; j < rects.size(); ++j)
                if (touches(rects[i], rects[j])) {
                    rects[i] = rects[i].united(rects[j]);
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    // The erase shifted the indices and the grown rectangle may now touch earlier
                    // ones, so the scan restarts. Each merge removes one rectangle, so this ends.
                    break;
                }
    }
    // A limit of 0 could never be met, and the loop below needs two rectangles to form a pair.
    maxRects = std::max<size_t>(maxRects, 1);
    while (rects.size() > maxRects) {
        size_t bi = 0, bj = 1;
        long long best = std::numeric_limits<long long>::max();
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                // The area added by joining: two 10 x 10 squares side by side, 5 apart, give 25 *
                // 10 - 200 = 50.
                long long grow = rects[i].united(rects[j]).area() - rects[i].area() - rects[j].area();
                if (grow < best) {
                    best = grow;
                    bi = i;
                    bj = j;
                }
            }
        rects[bi] = rects[bi].united(rects[bj]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bj));
        // A merge can make the bounds overlap a third rectangle; fold those in too.
        return mergeRects(std::move(rects), maxRects);
    }
    return rects;
}

std::vector<PixelRect> DamageTracker::update(uint64_t key, int width, int height, std::vector<DamageItem> items) {
    const PixelRect whole{0, 0, width, height};
    bool same = m_known && key == m_key && width == m_width && height == m_height;
    std::vector<PixelRect> damage;
    if (same) {
        // Each frame's items matched against the other frame's count of each signature: those
        // matched stayed, the rest came (this frame) or went (the last one).
        auto counts = [](const std::vector<DamageItem>& v) {
            std::unordered_map<uint64_t, int> n;
            for (const DamageItem& d : v) ++n[d.signature];
            return n;
        };
        // The budget is a copy that each match uses up, so duplicates are counted: three equal
        // items against two in the other frame keep two and damage the third's rectangle.
        auto match = [&](const std::vector<DamageItem>& v, std::unordered_map<uint64_t, int> budget,
                         std::vector<uint64_t>& kept) {
            for (const DamageItem& d : v) {
                int& left = budget[d.signature];
                if (left > 0) {
                    --left;
                    kept.push_back(d.signature);
                } else {
                    damage.push_back(d.rect);
                }
            }
        };
        std::vector<uint64_t> keptNow, keptThen;
        match(items, counts(m_last), keptNow);
        // The first pass finds what came, this one what went; a changed item fails in both, which
        // damages its new and its old rectangle.
        match(m_last, counts(items), keptThen);
        // The items that stayed must be drawn in the order they were, or what lies over what
        // may have changed anywhere they overlap.
        same = keptNow == keptThen;
    }
    m_known = true;
    m_key = key;
    m_width = width;
    m_height = height;
    // Moved only now, since both passes above read the items and the previous frame.
    m_last = std::move(items);
    if (!same) return whole.empty() ? std::vector<PixelRect>{} : std::vector<PixelRect>{whole};
    for (PixelRect& r : damage) r = r.intersection(whole);
    damage = mergeRects(std::move(damage), kMaxRects);
    long long area = 0;
    for (const PixelRect& r : damage) area += r.area();
    // Merged rectangles no longer overlap, so the sum counts no pixel twice. In a 100 x 100
    // window, more than 6000 damaged pixels repaint everything.
    if (static_cast<double>(area) > kWholeShare * static_cast<double>(whole.area())) return {whole};
    return damage;
}

} // namespace ct
