// The kitchen family's screens in a real window, driven by SDL's own mouse and finger events: the
// 3D buttons take a mouse click and a finger tap alike, each once, and the screens are drawn as
// the player reads them.
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneList.h"
#include "tests/platform/sdl/Xvfb.h"
#include "tests/support/TestScene.h"

#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ct {
namespace {

class KitchenScreensWindowTest : public test::WindowTest {
protected:
    void SetUp() override {
        if (!displayUp()) GTEST_SKIP() << whyNoDisplay();
        ts.store().setInt("PlayerMoney", 700);
        ts.load("Menu-tavo");
        auto opened = backend.open(ts.scene(), windowConfig());
        ASSERT_TRUE(opened) << opened.error().message;
        for (int i = 0; i < 3; ++i) frame();
    }

    // One frame of the window loop: SDL's events become the input of this frame.
    void frame() {
        backend.pollEvents();
        ts.scene().step(0.02f);
        backend.render();
        backend.present();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    std::string active() { return SceneList::of(ts.scene()).activeName(); }
    bool runUntilScene(const std::string& name, int maxFrames) {
        for (int i = 0; i < maxFrames && active() != name; ++i) frame();
        return active() == name;
    }

    Vec2 pixel(const std::string& name) {
        Vec3 p = Camera::main(ts.scene())->worldToScreenPoint(ts.find(name)->transform().position());
        return {p.x, p.y};
    }
    // Screen points have their origin at the lower left, SDL's window the upper left.
    void mouse(Vec2 p, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = static_cast<int>(p.x);
        e.button.y = ts.scene().screen().height - static_cast<int>(p.y);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // A finger as a phone sends it: the touch, and the mouse event SDL makes from it.
    void finger(Vec2 p, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = 3;
        e.tfinger.x = p.x / static_cast<float>(ts.scene().screen().width);
        e.tfinger.y = 1.0f - p.y / static_cast<float>(ts.scene().screen().height);
        e.tfinger.pressure = 1;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        SDL_Event m{};
        m.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        m.button.button = SDL_BUTTON_LEFT;
        m.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        m.button.which = SDL_TOUCH_MOUSEID;
        m.button.x = static_cast<int>(p.x);
        m.button.y = ts.scene().screen().height - static_cast<int>(p.y);
        ASSERT_EQ(SDL_PushEvent(&m), 1) << SDL_GetError();
    }
    void click(const std::string& name) {
        const Vec2 p = pixel(name);
        mouse(p, true);
        frame();
        mouse(p, false);
        frame();
    }
    void touch(const std::string& name) {
        const Vec2 p = pixel(name);
        finger(p, true);
        frame();
        finger(p, false);
        frame();
    }

    // The frame as the window shows it, bottom row first.
    Color drawnAt(Vec2 p) {
        backend.render();
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(backend.readPixels(px, w, h));
        size_t i = (static_cast<size_t>(p.y) * static_cast<size_t>(w) + static_cast<size_t>(p.x)) * 4;
        return {px[i] / 255.0f, px[i + 1] / 255.0f, px[i + 2] / 255.0f, 1};
    }

    test::TestScene ts{true};
    SdlBackend backend; // closed before the scene goes
};

TEST_F(KitchenScreensWindowTest, MouseClicksAndFingerTapsWorkEveryScreenOnce) {
    click("Button-03");
    ASSERT_TRUE(runUntilScene("Shop-tavo", 80));
    touch("shopItem-1"); // the first upgrade costs less than the 700 coins
    frames(2);
    EXPECT_EQ(ts.store().getInt("shopItem-1"), 1);
    const int left = ts.store().getInt("PlayerMoney");
    EXPECT_LT(left, 700);
    frames(60); // the shop reloads with the item bought
    EXPECT_EQ(ts.store().getInt("PlayerMoney"), left) << "one tap, one purchase";
    // A bought upgrade is drawn green.
    Color bought = drawnAt(pixel("shopItem-1") + Vec2{-100, 60});
    EXPECT_GT(bought.g, 0.9f);
    EXPECT_LT(bought.r + bought.b, 0.2f);

    touch("BackButton");
    ASSERT_TRUE(runUntilScene("Menu-tavo", 80));
    touch("Button-02");
    ASSERT_TRUE(runUntilScene("LevelSelection-tavo", 80));
    frames(2);
    // An open level is drawn in full colour, a locked one half seen over the backdrop.
    Color open = drawnAt(pixel("CareerLevel-1") + Vec2{-50, 0});
    Color locked = drawnAt(pixel("CareerLevel-2") + Vec2{-50, 0});
    EXPECT_GT(open.r + open.g + open.b, locked.r + locked.g + locked.b + 0.1f);
    click("CareerLevel-2");
    frames(30);
    EXPECT_EQ(active(), "LevelSelection-tavo") << "a locked level lets the tap through";
    click("CareerLevel-1");
    ASSERT_TRUE(runUntilScene("Game-tavo", 40));
    EXPECT_EQ(ts.store().getInt("careerLevelID"), 1);
}

} // namespace
} // namespace ct
