// The stand-alone kitchen drawn in a real window: what the player must see to play it.
#include "kitchen/SideRequestMover.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "tests/platform/sdl/Xvfb.h"
#include "tests/support/TestScene.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace ct {
namespace {

class KitchenWindowTest : public test::WindowTest {
protected:
    void SetUp() override {
        if (!displayUp()) GTEST_SKIP() << whyNoDisplay();
        ts.load("Game-tavo");
        ASSERT_EQ(SceneList::of(ts.scene()).activeName(), "Game-tavo");
        auto opened = backend.open(ts.scene(), windowConfig());
        ASSERT_TRUE(opened) << opened.error().message;
        backend.pollEvents();
    }

    Vec2 pixel(const std::string& name) {
        Vec3 p = Camera::main(ts.scene())->worldToScreenPoint(ts.find(name)->transform().position());
        return {p.x, p.y};
    }

    void drag(Vec2 from, Vec2 to) { ts.drag(from, to, 1); }

    // The frame as the window shows it, bottom row first.
    std::vector<uint8_t> draw() {
        backend.render();
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(backend.readPixels(px, w, h));
        EXPECT_EQ(w, 1280);
        EXPECT_EQ(h, 720);
        return px;
    }
    static Color at(const std::vector<uint8_t>& px, Vec2 p) { return pixelAt(px, p.x, p.y); }

    // `shown` is the scene drawn whole, but for a few channels of text edges one step off.
    void expectSamePicture(const std::vector<uint8_t>& shown, int w, int h) {
        auto whole = backend.renderer()->capture(ts.scene(), w, h, 0);
        ASSERT_TRUE(whole) << whole.error().message;
        ASSERT_EQ(shown.size(), whole->size());
        size_t differ = 0;
        for (size_t i = 0; i < shown.size(); ++i) {
            int d = std::abs(int(shown[i]) - int((*whole)[i]));
            differ += d != 0;
            if (d > 1) {
                ADD_FAILURE() << "pixel " << (i / 4) % static_cast<size_t>(w) << "," << (i / 4) / static_cast<size_t>(w)
                              << " channel " << i % 4 << ": " << int(shown[i]) << " shown, " << int((*whole)[i])
                              << " drawn whole";
                break;
            }
        }
        EXPECT_LT(differ, shown.size() / 10000) << "channels off by one step";
    }

    test::TestScene ts{true};
    SdlBackend backend; // closed before the scene goes
};

// A coffee brewed, and waiting in the machine, is drawn in front of it (brown, not the machine's
// grey), so the player can see it and knows where to pick it up.
TEST_F(KitchenWindowTest, ABrewedCoffeeShowsInTheCoffeeMaker) {
    drag(pixel("SideDispenser-2"), pixel("CoffeeMaker"));
    ts.stepSeconds(5.5);
    SideRequestMover* coffee = nullptr;
    for (auto* m : ts.scene().findObjectsOfType<SideRequestMover>())
        if (m->isProcessed) coffee = m;
    ASSERT_NE(coffee, nullptr);
    Vec3 p = Camera::main(ts.scene())->worldToScreenPoint(coffee->transform().position());
    Color c = at(draw(), {p.x, p.y});
    EXPECT_GT(c.r, c.b + 0.1f) << "pixel " << c.r << " " << c.g << " " << c.b;
}

// The pause panel dims the whole window, its edges and corners included.
TEST_F(KitchenWindowTest, PausingDimsTheWholeWindow) {
    ts.step(2);
    std::vector<uint8_t> before = draw();
    ts.tapKey(Key::P);
    std::vector<uint8_t> paused = draw();
    for (Vec2 p : {Vec2{1, 1}, Vec2{640, 2}, Vec2{1278, 1}, Vec2{1, 718}, Vec2{1278, 718}, Vec2{640, 360}}) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        Color b = at(before, p), a = at(paused, p);
        EXPECT_LT(a.r + a.g + a.b, 0.6f * (b.r + b.g + b.b) + 0.01f);
    }
}

// Customers walking in while the counter stands still, in a window whose frames are swapped out
// whole: the counter comes from the still layer, and the frame the window shows is the picture
// drawn whole. Blending straight into the window's own buffer may round a few edge pixels of text
// the other way (by one step, never more).
TEST_F(KitchenWindowTest, TheStillLayerShowsTheSamePictureAsDrawingItAll) {
    GlRenderer* r = backend.renderer();
    ASSERT_NE(r, nullptr);
    r->keepBackBuffer(false);
    for (int i = 0; i < 120; ++i) {
        ts.step(1);
        backend.render();
        backend.present();
    }
    ts.step(1);
    backend.render();
    ASSERT_GT(r->stats().stillMeshes, 10) << "the counter and the stations stand still";
    std::vector<uint8_t> shown;
    int w = 0, h = 0;
    ASSERT_TRUE(r->readPixels(shown, w, h));
    expectSamePicture(shown, w, h);
}

// The same in a window shown by copying out only what changed: each frame repaints little more
// than the customers' boxes, and the window shows the picture drawn whole, pixel for pixel.
TEST_F(KitchenWindowTest, RepaintingOnlyWhatChangedShowsTheWholePicture) {
    if (!backend.showsByCopying()) GTEST_SKIP() << "this GL shows frames by swapping";
    GlRenderer* r = backend.renderer();
    ASSERT_NE(r, nullptr);
    int partial = 0;
    for (int i = 0; i < 120; ++i) {
        ts.step(1);
        backend.render();
        backend.present();
        partial += r->stats().repaintedPixels > 0 && r->stats().repaintedPixels < 1280 * 720 / 4;
    }
    EXPECT_GT(partial, 60) << "most frames repaint less than a quarter of the window";
    // What the window shows, read back from the X server.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(SDL_GL_GetCurrentWindow(), &info));
    XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, 0, 0, 1280, 720, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    std::vector<uint8_t> shown(1280 * 720 * 4);
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) {
            unsigned long p = XGetPixel(image, x, y);
            uint8_t* o = &shown[(static_cast<size_t>(719 - y) * 1280 + static_cast<size_t>(x)) * 4];
            o[0] = static_cast<uint8_t>((p & image->red_mask) >> __builtin_ctzl(image->red_mask));
            o[1] = static_cast<uint8_t>((p & image->green_mask) >> __builtin_ctzl(image->green_mask));
            o[2] = static_cast<uint8_t>((p & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
            o[3] = 255;
        }
    XDestroyImage(image);
    expectSamePicture(shown, 1280, 720);
}

} // namespace
} // namespace ct
