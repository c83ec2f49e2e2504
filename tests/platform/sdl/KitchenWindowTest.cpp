// The stand-alone kitchen drawn in a real window: what the player must see to play it.
#include "kitchen/SideRequestMover.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "tests/platform/sdl/Xvfb.h"
#include "tests/support/TestScene.h"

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

// Customers walking in while the counter stands still: the counter comes from the still layer,
// and the frame the window shows is the picture drawn whole. Blending straight into the window's
// own buffer may round a few edge pixels of text the other way (by one step, never more).
TEST_F(KitchenWindowTest, TheStillLayerShowsTheSamePictureAsDrawingItAll) {
    GlRenderer* r = backend.renderer();
    ASSERT_NE(r, nullptr);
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
    auto whole = r->capture(ts.scene(), w, h, 0);
    ASSERT_TRUE(whole) << whole.error().message;
    ASSERT_EQ(shown.size(), whole->size());
    size_t differ = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        int d = std::abs(int(shown[i]) - int((*whole)[i]));
        differ += d != 0;
        if (d > 1) {
            ADD_FAILURE() << "pixel " << (i / 4) % 1280 << "," << (i / 4) / 1280 << " channel " << i % 4 << ": "
                          << int(shown[i]) << " shown, " << int((*whole)[i]) << " drawn whole";
            break;
        }
    }
    EXPECT_LT(differ, shown.size() / 10000) << "channels off by one step";
}

} // namespace
} // namespace ct
