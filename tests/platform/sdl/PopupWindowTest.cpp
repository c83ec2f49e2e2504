// The popup in a real window: the screen behind is dimmed to its corners, the card is light and
// centred, its heading and buttons are drawn. COUNTERTOP_SHOT_DIR, when set, keeps a screenshot
// of each layout there for a look by eye.
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/scene/SceneList.h"
#include "shell/Manager_popup.h"
#include "tests/platform/sdl/Xvfb.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace ct {
namespace {

// The fixture loads the scene first, opens the window on it, and steps twice before it looks up
// the popup, so the tests start with a settled scene and no layout asked for.
class PopupWindowTest : public test::WindowTest {
protected:
    void SetUp() override {
        if (!displayUp()) GTEST_SKIP() << whyNoDisplay();
        SceneList::of(ts.scene()).loadNow("Game_loading1");
        auto opened = backend.open(ts.scene(), windowConfig());
        ASSERT_TRUE(opened) << opened.error().message;
        backend.pollEvents();
        ts.step(2);
        popup = ts.find("PopupCanvas")->getComponent<Manager_popup>();
        ASSERT_NE(popup, nullptr);
    }
    // Renders once, then takes both the optional screenshot and the returned pixels from that same
    // picture. The size is checked here because pixelAt is given no width, and the test's sample
    // points are fixed for 1280 x 720.
    std::vector<uint8_t> draw(const char* shotName) {
        backend.render();
        if (const char* dir = std::getenv("COUNTERTOP_SHOT_DIR")) {
            auto saved = backend.saveScreenshot(std::string(dir) + "/" + shotName + ".png");
            EXPECT_TRUE(saved) << (saved ? "" : saved.error().message);
        }
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(backend.readPixels(px, w, h));
        EXPECT_EQ(w, 1280);
        EXPECT_EQ(h, 720);
        return px;
    }
    // The plain mean of red, green and blue from 0 to 1; alpha plays no part.
    static float brightness(const std::vector<uint8_t>& px, Vec2 p) {
        Color c = pixelAt(px, p.x, p.y);
        return (c.r + c.g + c.b) / 3;
    }
    // Pixels clearly darker than the card inside a rectangle (texts on the light card).
    static int inkPixels(const std::vector<uint8_t>& px, Rect r) {
        int n = 0;
        // Edges are cut down to whole pixels and the far edge is left out: x 10.6 with width 5
        // covers columns 10 to 14. The rectangle must lie inside the picture, as nothing is
        // clipped here.
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
                if (brightness(px, {static_cast<float>(x), static_cast<float>(y)}) < 0.5f) ++n;
        return n;
    }

    test::TestScene ts{true};
    SdlBackend backend; // closed before the scene goes
    Manager_popup* popup = nullptr;
};

TEST_F(PopupWindowTest, EachLayoutDimsTheScreenAndDrawsAReadableCard) {
    // The undimmed picture must be taken before a layout is shown, since every case is measured
    // against it.
    std::vector<uint8_t> before = draw("popup-none");
    struct Case {
        const char* name;
        std::function<void(Manager_popup&)> show;
        std::vector<const char*> buttons;
    };
    const Case cases[] = {
        {"popup-rating", [](Manager_popup& p) { p.showRatingPopup(); }, {"RateYes", "RateLater", "RateNever"}},
        {"popup-quit", [](Manager_popup& p) { p.displayApplicationQuitPopup(); }, {"QuitYes", "QuitNo"}},
        {"popup-notice", [](Manager_popup& p) { p.DisplayPopUp(); }, {"PopupOK"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.show(*popup);
        ts.step();
        std::vector<uint8_t> px = draw(c.name);
        // Dimming is relative to the same point before: 0.5 must fall below 0.6 * 0.5 + 0.02 =
        // 0.32. The added 0.02 lets a point that was already black pass the strict comparison.
        for (Vec2 p : {Vec2{1, 1}, Vec2{1278, 1}, Vec2{1, 718}, Vec2{1278, 718}, Vec2{100, 360}})
            EXPECT_LT(brightness(px, p), 0.6f * brightness(before, p) + 0.02f) << p.x << "," << p.y;
        EXPECT_GT(brightness(px, {640, 300}), 0.85f) << "the card is light";
        auto* card = ts.find("PopupCard")->getComponent<ui::Element>();
        Rect cr = card->screenRect();
        EXPECT_NEAR(cr.x + cr.width / 2, 640, 1);
        EXPECT_NEAR(cr.y + cr.height / 2, 360, 1);
        Rect heading = ts.find("PopupHeading")->getComponent<ui::Element>()->screenRect();
        Rect message = ts.find("PopupMessage")->getComponent<ui::Element>()->screenRect();
        EXPECT_GT(inkPixels(px, heading), 200) << "the heading is drawn";
        EXPECT_GT(inkPixels(px, message), 200) << "the message is drawn";
        for (const char* b : c.buttons) {
            // The button must fit the card's width. Its colour is sampled at mid-width, 6 pixels
            // above its lower edge, to keep clear of the label; the limit of 0.8 lies below the
            // 0.85 asked of the card.
            Rect br = ts.find(b)->getComponent<ui::Element>()->screenRect();
            EXPECT_GE(br.x, cr.x) << b;
            EXPECT_LE(br.x + br.width, cr.x + cr.width) << b;
            EXPECT_LT(brightness(px, {br.x + br.width / 2, br.y + 6}), 0.8f) << b << " is coloured, not card";
        }
        // Ends this layout before the loop asks for the next one.
        popup->OKPressed();
    }
}

} // namespace
} // namespace ct
