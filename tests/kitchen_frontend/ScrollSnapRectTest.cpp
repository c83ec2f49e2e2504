// The paged snap scroller on a real scroll view: page layout, swipes, buttons and page icons.
#include "kitchen_frontend/ScrollSnapRect.h"
#include "platform/ui/Ui.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace ct::test {
namespace {

// Three 800 x 400 pages on a 1280 x 720 canvas at one pixel per canvas unit.
struct Pager {
    TestScene t;
    ScrollSnapRect* snap = nullptr;
    ui::ScrollView* view = nullptr;
    ui::Element* content = nullptr;
    // Stays null when the case asks for no icon row, so check it before calling iconSprite().
    SceneObject* icons = nullptr;

    struct Options {
        bool horizontal = true, vertical = false;
        int startingPage = 0;
        bool sprites = false;
        int icons = -1; // -1: no icon row
        bool iconImages = true;
        bool buttons = false;
    };

    explicit Pager(Options o) {
        t.scene().screen().width = 1280;
        t.scene().screen().height = 720;
        // The view is built inside one batch because attach() comes before the starting page,
        // sprites, icons and buttons are set; all of them are in place by endBatch() and the first
        // step.
        t.scene().beginBatch();
        SceneObject& canvas = ui::makeCanvas(t.scene(), "Canvas");
        view = &ui::makeScrollView(canvas, "Levels", {0.5f, 0.5f}, {0, 0}, {800, 400}, {800, 400}, o.horizontal,
                                   o.vertical);
        content = view->content.get();
        for (int i = 0; i < 3; ++i)
            ui::makeImage(content->object(), fmt::format("Page-{}", i), {0.5f, 0.5f}, {}, {800, 400}, Color::white());
        snap = &ScrollSnapRect::attach(view->object(), *content, o.horizontal);
        // attach() sets one direction; put back what the case asks for.
        view->horizontal = o.horizontal;
        view->vertical = o.vertical;
        snap->startingPage = o.startingPage;
        if (o.sprites) {
            // Sizes that show in the icons' natural size.
            snap->selectedPage = std::make_shared<Texture>(24, 24, std::vector<unsigned char>(24 * 24 * 4, 255), "on");
            snap->unselectedPage =
                std::make_shared<Texture>(16, 16, std::vector<unsigned char>(16 * 16 * 4, 90), "off");
        }
        if (o.icons >= 0) {
            icons = &ui::makeElement(canvas, "Icons", {0.5f, 0.1f}, {}, {200, 40}).object();
            for (int i = 0; i < o.icons; ++i) {
                // Only icon 1 can lose its image, which is the position named in the warning the
                // icon test expects.
                if (o.iconImages || i != 1)
                    ui::makeImage(*icons, fmt::format("Icon-{}", i), {0.5f, 0.5f}, {}, {20, 20}, Color::white());
                else ui::makeElement(*icons, fmt::format("Icon-{}", i), {0.5f, 0.5f}, {}, {20, 20});
            }
            snap->pageSelectionIcons = icons;
        }
        if (o.buttons) {
            snap->prevButton = &ui::makeButton(canvas, "Prev", {0.1f, 0.5f}, {}, {80, 80}, "<").object();
            snap->nextButton = &ui::makeButton(canvas, "Next", {0.9f, 0.5f}, {}, {80, 80}, ">").object();
        }
        t.scene().endBatch();
        t.step();
    }

    // Where the content must sit to show a page. The pages lie around the content's centre, so the
    // content moves opposite to the page: horizontally 800, 0 and -800 for pages 0, 1 and 2,
    // vertically -400, 0 and 400. With both directions or neither set, the horizontal answer
    // applies, as the scroller itself falls back to horizontal.
    Vec2 pagePosition(int page) const {
        return view->horizontal && !view->vertical   ? Vec2{800.0f - 800.0f * page, 0}
               : view->vertical && !view->horizontal ? Vec2{0, -400.0f + 400.0f * page}
                                                     : Vec2{800.0f - 800.0f * page, 0};
    }
    // A drag as the event system delivers it: begin, a first move, the content carried `by`
    // over `seconds` of real time, the end.
    void drag(Vec2 by, double seconds) {
        // The event stays at its defaults throughout; the movement is given by the content's
        // position, which the loop below sets by hand.
        ui::PointerEvent e;
        snap->onBeginDrag(e);
        snap->onDrag(e);
        // Adding a half rounds to the nearest frame instead of cutting off, so 0.2 s gives 10
        // frames and 0.32 s gives 16 even if the division lands slightly low.
        const int frames = static_cast<int>(seconds / 0.02 + 0.5);
        const Vec2 from = content->anchoredPosition;
        for (int i = 1; i <= frames; ++i) {
            t.step();
            // Each position is worked out from the start rather than added to the last one, so the
            // final frame lands on exactly from + by.
            content->anchoredPosition = from + by * (static_cast<float>(i) / static_cast<float>(frames));
            snap->onDrag(e);
        }
        snap->onEndDrag(e);
    }
    // Long enough for a glide to end; the swipe test checks this through gliding().
    void settle() { t.stepSeconds(1.5); }
    // Finds the icon by child order, which is the order of creation. Null means either that the
    // icon has no image or that its image has no sprite yet.
    TexturePtr iconSprite(int i) const {
        auto* image = icons->transform().child(i)->object().getComponent<ui::Image>();
        return image ? image->sprite : nullptr;
    }
};

TEST(ScrollSnapRectTest, LaysThePagesOutEdgeToEdgeAndShowsTheStartingPage) {
    Pager p({.startingPage = 1});
    EXPECT_EQ(p.snap->pageCount(), 3);
    EXPECT_EQ(p.snap->currentPage(), 1);
    // Three pages of 800 units side by side; the content was created only 800 wide, so the
    // scroller has widened it.
    EXPECT_EQ(p.content->sizeDelta.x, 2400);
    for (int i = 0; i < 3; ++i) {
        auto* page = p.content->object().transform().child(i)->object().getComponent<ui::Element>();
        EXPECT_EQ(page->anchoredPosition, (Vec2{-800.0f + 800.0f * i, 0})) << i;
    }
    EXPECT_EQ(p.content->anchoredPosition, p.pagePosition(1));
    // The page in view fills the viewport exactly.
    auto* page = p.content->object().transform().child(1)->object().getComponent<ui::Element>();
    Rect shown = page->screenRect(), viewport = p.view->object().getComponent<ui::Element>()->screenRect();
    EXPECT_NEAR(shown.x, viewport.x, 0.01f);
    EXPECT_NEAR(shown.width, viewport.width, 0.01f);
}

TEST(ScrollSnapRectTest, FastShortSwipesTurnOnePageOtherDragsSettleOnTheNearest) {
    struct Row {
        const char* name;
        int start;
        float px; // content moved toward negative x: the next page comes in from the right
        double seconds;
        int page;
    };
    // From page 0 the content starts at 800. A slow 500 px drag leaves it at 300, nearer to page 1
    // at 0 than to page 0, while a slow 150 px drag leaves it at 650 and falls back. The fast 1300
    // px drag ends at -500, which is 300 from page 2 and 500 from page 1, so it settles on page 2
    // instead of turning a single page.
    const Row rows[] = {
        {"fast 150 px forward", 0, -150, 0.2, 1},
        {"fast 150 px back", 1, 150, 0.2, 0},
        {"fast but a page long", 0, -800, 0.2, 1},
        {"fast and longer than a page", 0, -1300, 0.2, 2},
        {"slow 150 px", 0, -150, 0.4, 0},
        {"slow 500 px", 0, -500, 0.4, 1},
        {"just over the threshold time", 0, -150, 0.32, 0},
        {"fast but only 100 px", 0, -100, 0.2, 0},
        {"fast back on the first page", 0, 150, 0.2, 0},
        {"fast forward on the last page", 2, -150, 0.2, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Pager p({.startingPage = row.start});
        p.drag({row.px, 0}, row.seconds);
        EXPECT_EQ(p.snap->currentPage(), row.page);
        // A glide starts after every drag in the table, even when the page stays the same or the
        // content already sits on its target.
        EXPECT_TRUE(p.snap->gliding());
        // Gives the scroll view a speed in the middle of the glide, so the last check proves that
        // the end of the glide clears it.
        p.view->velocity = {123, 0};
        p.settle();
        EXPECT_FALSE(p.snap->gliding());
        EXPECT_EQ(p.content->anchoredPosition, p.pagePosition(row.page));
        EXPECT_EQ(p.view->velocity, Vec2{}) << "a finished glide stops the scroll view";
    }
}

TEST(ScrollSnapRectTest, ARealPointerSwipeThroughTheEventSystemTurnsAPage) {
    Pager p({});
    const Vec2 at{640, 360};
    p.t.press(at);
    // Ten moves of 15 px carry the pointer 150 px left of the canvas centre in about 0.2 s, the
    // same swipe as the first row of the table test. The step after the loop gives the last move a
    // frame of its own before the release.
    for (int i = 1; i <= 10; ++i) {
        p.t.step();
        p.t.move(at + Vec2{-15.0f * i, 0});
    }
    p.t.step();
    p.t.release();
    p.t.step();
    EXPECT_EQ(p.snap->currentPage(), 1);
    p.settle();
    EXPECT_EQ(p.content->anchoredPosition, p.pagePosition(1));
}

TEST(ScrollSnapRectTest, VerticalPagesComeInFromBelow) {
    Pager p({.horizontal = false, .vertical = true});
    EXPECT_FALSE(p.snap->horizontalPaging());
    EXPECT_EQ(p.content->sizeDelta.y, 1200);
    EXPECT_EQ(p.content->anchoredPosition, p.pagePosition(0));
    // Moving the content up by 150 takes it from -400 to -250, still nearer to page 0, so it is
    // the quick swipe that turns the page here.
    p.drag({0, 150}, 0.2);
    EXPECT_EQ(p.snap->currentPage(), 1);
    p.settle();
    EXPECT_EQ(p.content->anchoredPosition, p.pagePosition(1));
}

TEST(ScrollSnapRectTest, AConfusingDirectionPagesHorizontallyAndSaysSoOnce) {
    for (bool both : {true, false}) {
        SCOPED_TRACE(both ? "both directions" : "neither");
        // Pager writes both direction flags back after attach(), which is what lets the unclear
        // settings reach the scroller.
        Pager p({.horizontal = both, .vertical = both});
        EXPECT_TRUE(p.snap->horizontalPaging());
        EXPECT_EQ(p.t.log().count("Confusing setting of horizontal/vertical direction. Default set to horizontal."),
                  1u);
    }
}

TEST(ScrollSnapRectTest, ButtonsGlideOnePageAndClampAtTheEnds) {
    Pager p({.buttons = true});
    auto click = [&](const char* name) {
        auto pt = ui::clickPoint(p.t.scene(), name);
        // A failed assertion leaves only this lambda, not the test, so the page checks after it
        // still run.
        ASSERT_TRUE(pt);
        p.t.press(*pt);
        p.t.step();
        p.t.release();
        p.t.step();
    };
    click("Prev");
    EXPECT_EQ(p.snap->currentPage(), 0);
    // Three clicks from page 0 would lead to page 3; the scroller has to stop at page 2. Each
    // click takes two frames, so the later ones arrive while the earlier glide is still under way.
    click("Next");
    click("Next");
    click("Next");
    EXPECT_EQ(p.snap->currentPage(), 2);
    p.settle();
    EXPECT_EQ(p.content->anchoredPosition, p.pagePosition(2));
}

TEST(ScrollSnapRectTest, PageIconsMarkThePageInViewWhenEverythingIsThere) {
    struct Row {
        const char* name;
        Pager::Options options;
        bool shown;
        // Null means that no message containing "selection" may appear in the log at all.
        const char* warning;
    };
    const Row rows[] = {
        {"sprites and three icons", {.sprites = true, .icons = 3}, true, nullptr},
        {"no sprites", {.sprites = false, .icons = 3}, false, nullptr},
        {"no sprites, wrong count", {.sprites = false, .icons = 2}, false, nullptr},
        {"two icons for three pages",
         {.sprites = true, .icons = 2},
         false,
         "Different count of pages and selection icons - will not show page selection"},
        {"no icon row",
         {.sprites = true, .icons = -1},
         false,
         "Different count of pages and selection icons - will not show page selection"},
        {"an icon without an image",
         {.sprites = true, .icons = 3, .iconImages = false},
         true,
         "Page selection icon at position 1 is missing Image component"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Pager p(row.options);
        EXPECT_EQ(p.snap->showsPageSelection(), row.shown);
        if (row.warning) {
            EXPECT_EQ(p.t.log().count(row.warning), 1u);
        } else {
            EXPECT_FALSE(p.t.log().contains("selection"));
        }
        // The sprite checks below read children 0 to 2, so rows with no icon row or with only two
        // icons end here.
        if (!p.icons || row.options.icons != 3) continue;
        if (!row.shown) {
            for (int i = 0; i < 3; ++i) EXPECT_EQ(p.iconSprite(i), nullptr) << "untouched";
            continue;
        }
        // Icon 1 is left out of the sprite checks because one row builds it without an image; the
        // other two must still be marked in that row.
        EXPECT_EQ(p.iconSprite(0), p.snap->selectedPage);
        p.snap->LerpToPage(2);
        p.settle();
        EXPECT_EQ(p.iconSprite(0), p.snap->unselectedPage);
        EXPECT_EQ(p.iconSprite(2), p.snap->selectedPage);
        // The icons were made 20 x 20, so 24 and 16 show that each one took the size of its new
        // sprite.
        EXPECT_EQ(p.icons->transform().child(2)->object().getComponent<ui::Element>()->sizeDelta, (Vec2{24, 24}));
        EXPECT_EQ(p.icons->transform().child(0)->object().getComponent<ui::Element>()->sizeDelta, (Vec2{16, 16}));
    }
}

} // namespace
} // namespace ct::test
