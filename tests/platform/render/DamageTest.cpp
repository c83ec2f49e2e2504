/*
 * Checks which parts of a window must be repainted when one frame of items follows another. A
 * DamageTracker remembers the frame it was last given, so the tests feed it updates in sequence
 * and compare the rectangles returned by the later ones. The whole window is expected when the
 * remembered frame cannot be compared with the new one, or when repainting parts would not pay.
 * mergeRects is tested on its own: it has to keep a list within a limit and its rectangles apart.
 */
#include "platform/render/Damage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ct {
namespace {

constexpr int kW = 1000, kH = 500;
const PixelRect kWhole{0, 0, kW, kH};

// A frame of items, each a signature and where it is drawn.
using Items = std::vector<DamageItem>;

// The first frame, then `next` after `first`: what must be repainted.
std::vector<PixelRect> damageBetween(const Items& first, const Items& next, uint64_t nextKey = 1) {
    DamageTracker t;
    EXPECT_EQ(t.update(1, kW, kH, first), std::vector<PixelRect>{kWhole}) << "nothing is known of the window yet";
    return t.update(nextKey, kW, kH, next);
}

struct Case {
    const char* what;
    Items first, next;
    std::vector<PixelRect> damage;
};

TEST(DamageTest, RepaintsWhatCameWentOrChangedAndTheWholeWhenTheOrderChanged) {
    const DamageItem floor{1, kWhole}, cup{2, {100, 100, 20, 20}}, cupMoved{3, {300, 100, 20, 20}},
        cupRed{4, {100, 100, 20, 20}}, label{5, {700, 400, 50, 10}};
    // The vectors are compared in order, so a case also fixes the sequence: the place an item now
    // takes comes before the one it left, here x = 300 and then x = 100.
    const Case cases[] = {
        {"nothing changed", {floor, cup}, {floor, cup}, {}},
        {"a cup moved: where it was and where it is", {floor, cup}, {floor, cupMoved},
         {{300, 100, 20, 20}, {100, 100, 20, 20}}},
        {"a cup changed colour in place", {floor, cup, label}, {floor, cupRed, label}, {{100, 100, 20, 20}}},
        {"a label came", {floor, cup}, {floor, cup, label}, {{700, 400, 50, 10}}},
        {"a label went", {floor, cup, label}, {floor, cup}, {{700, 400, 50, 10}}},
        {"two items that stayed swapped their order", {floor, cup, label}, {floor, label, cup}, {kWhole}},
        {"the floor itself changed: more than the share worth parts", {floor, cup}, {{9, kWhole}, cup}, {kWhole}},
        {"one of two identical items went", {floor, cup, cup}, {floor, cup}, {{100, 100, 20, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(damageBetween(c.first, c.next), c.damage);
    }
}

TEST(DamageTest, ANewViewASizeOrAForgottenWindowIsRepaintedWhole) {
    const Items items{{1, {10, 10, 5, 5}}};
    EXPECT_EQ(damageBetween(items, items, 2), std::vector<PixelRect>{kWhole}) << "the camera or the light moved";
    DamageTracker t;
    t.update(1, kW, kH, items);
    // Key and items are as before, so the one row less in height is what forces the repaint; the
    // empty answer to the repeated call then shows that the new size was stored.
    EXPECT_EQ(t.update(1, kW, kH - 1, items), (std::vector<PixelRect>{{0, 0, kW, kH - 1}})) << "resized";
    EXPECT_TRUE(t.update(1, kW, kH - 1, items).empty());
    t.forget();
    EXPECT_EQ(t.update(1, kW, kH - 1, items), (std::vector<PixelRect>{{0, 0, kW, kH - 1}})) << "its pixels were lost";
}

TEST(DamageTest, RectanglesThatTouchMergeAndTooManyMergeWhereTheyGrowLeast) {
    EXPECT_EQ(mergeRects({{0, 0, 10, 10}, {10, 0, 10, 10}, {50, 50, 0, 10}}, 6),
              (std::vector<PixelRect>{{0, 0, 20, 10}}))
        << "side by side they become one; an empty one is dropped";
    std::vector<PixelRect> spread;
    for (int i = 0; i < 8; ++i) spread.push_back({i * 100, 0, 10, 10});
    spread.push_back({705, 0, 10, 10}); // overlaps the one at 700
    // Joining neighbours costs 900 pixels, but joining the ones at 0 and 200 would add 190 x 10 =
    // 1900, so a poor choice shows up in the total area.
    auto merged = mergeRects(spread, 6);
    ASSERT_EQ(merged.size(), 6u);
    long long area = 0;
    for (const PixelRect& r : merged) area += r.area();
    // Eight rectangles 100 apart once the overlap is folded (the last one 15 wide); each of the
    // two merges adds one gap of 90 x 10.
    EXPECT_EQ(area, 7 * 100 + 15 * 10 + 2 * 90 * 10);
    for (size_t i = 0; i < merged.size(); ++i)
        for (size_t j = i + 1; j < merged.size(); ++j) EXPECT_FALSE(merged[i].intersects(merged[j]));
}

} // namespace
} // namespace ct
