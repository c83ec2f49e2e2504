// The cross-promotion panel in a real window, fed by a local server: the icon downloaded by the
// first scene's CPManager is drawn in the middle of the dimmed screen once showCp is asked.
// COUNTERTOP_SHOT_DIR, when set, keeps a screenshot there for a look by eye.
#include "ads/CPManager.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/scene/SceneList.h"
#include "platform/ui/Ui.h"
#include "shell/Deployment.h"
#include "tests/platform/sdl/Xvfb.h"
#include "tests/support/LocalWebServer.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace ct {
namespace {

// The fixture stands up the local server before the scene is loaded, so that the scene's CPManager
// finds the promotion endpoints already pointing at it. The window opens last, on the loaded
// scene.
class PromoPanelWindowTest : public test::WindowTest {
protected:
    void SetUp() override {
        if (!displayUp()) GTEST_SKIP() << whyNoDisplay();
        server.http().Get("/json", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"city":"Lyon","continent":"Europe","country":"France","lat":"45.7","lon":"4.8"})",
                            "application/json");
        });
        // The reply is an identifier, and the icon route below carries the same one in its path;
        // change them together.
        server.http().Post("/cp/cp_manager.php", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("org.countertop.burgers", "text/plain");
        });
        // A plain square of 255, 127, 0, which the test looks for in the middle of the icon.
        server.http().Get("/cp/icons/org.countertop.burgers.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(test::LocalWebServer::png(128, 128, 0xff7f00), "image/png");
        });
        server.start();
        ASSERT_TRUE(ts.scene().service<DeploymentService>().usePromotionEndpoints(server.url(), server.url("/json")));
        SceneList::of(ts.scene()).loadNow("Game_loading1");
        auto opened = backend.open(ts.scene(), windowConfig());
        ASSERT_TRUE(opened) << opened.error().message;
        backend.pollEvents();
    }

    // Declared first and so destroyed last: the server is still there while the window and the
    // scene are taken down.
    test::LocalWebServer server;
    test::TestScene ts{true};
    SdlBackend backend; // closed before the scene goes
};

TEST_F(PromoPanelWindowTest, TheDownloadedIconShowsInTheMiddleOfTheDimmedScreen) {
    CPManager* cp = nullptr;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The download takes real time, so the wait goes by a steady clock with a ten second limit
    // rather than by a number of steps. The instance is fetched anew after every step and may
    // still be null, hence the null test ahead of CPAvailable. The short sleep leaves the
    // processor to the server.
    while (!(cp && cp->CPAvailable) && std::chrono::steady_clock::now() < end) {
        ts.step();
        cp = CPManager::instance.get();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(cp && cp->CPAvailable);
    cp->showCp();
    ts.step();
    backend.render();
    if (const char* dir = std::getenv("COUNTERTOP_SHOT_DIR")) {
        auto saved = backend.saveScreenshot(std::string(dir) + "/promo-panel.png");
        EXPECT_TRUE(saved) << (saved ? "" : saved.error().message);
    }
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(backend.readPixels(px, w, h));
    ASSERT_EQ(w, 1280);
    // The rectangle and the pixels both count from the lower left, so no row is flipped.
    Rect icon = ts.find("PromoIcon")->getComponent<ui::Element>()->screenRect();
    // Four bytes a pixel and a row length fixed at 1280, which is why the width is asserted above:
    // point 2,2 starts at byte (2 * 1280 + 2) * 4 = 10248.
    auto at = [&](float x, float y) {
        size_t i = (static_cast<size_t>(y) * 1280 + static_cast<size_t>(x)) * 4;
        return std::array<int, 3>{px[i], px[i + 1], px[i + 2]};
    };
    auto mid = at(icon.x + icon.width / 2, icon.y + icon.height / 2);
    // The margins around 255, 127, 0 leave room for blending and rounding: green may lie between
    // 107 and 147.
    EXPECT_GT(mid[0], 230) << "the icon's orange";
    EXPECT_NEAR(mid[1], 127, 20);
    EXPECT_LT(mid[2], 30);
    auto corner = at(2, 2);
    // An absolute limit, a mean below 140 of 255, as no picture is taken before the panel opens.
    EXPECT_LT(corner[0] + corner[1] + corner[2], 3 * 140) << "the screen behind is dimmed";
}

} // namespace
} // namespace ct
