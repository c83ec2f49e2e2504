// An interstitial shown by the AdController in a real window: the card covers the game with its
// title, countdown and close button. With COUNTERTOP_SHOT_DIR set, the frame is also written there
// as ad-card.png to be looked at.
#include "ads/AdController.h"
#include "platform/ads/AdScreen.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "tests/platform/sdl/Xvfb.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace ct {
namespace {

class AdCardWindowTest : public test::WindowTest {
protected:
    void SetUp() override {
        if (!displayUp()) GTEST_SKIP() << whyNoDisplay();
        ts.store().setInt("PlayingTime", 1);
        ts.load("Game_loading1");
        auto opened = backend.open(ts.scene(), windowConfig());
        ASSERT_TRUE(opened) << opened.error().message;
        backend.pollEvents();
    }
    static Color at(const std::vector<uint8_t>& px, int x, int y) {
        return pixelAt(px, static_cast<float>(x), static_cast<float>(y));
    }
    test::TestScene ts{true};
    SdlBackend backend;
};

TEST_F(AdCardWindowTest, AnInterstitialCardCoversTheGame) {
    ts.stepSeconds(1);
    AdController* ads = AdController::Instance.get();
    ASSERT_TRUE(ads);
    ASSERT_TRUE(ads->interstitialAd && ads->interstitialAd->isLoaded());
    ads->ShowBannerAds();
    ads->ShowInterstitialAds();
    ts.stepSeconds(1.5);
    ASSERT_TRUE(AdScreen::of(ts.scene()).cardShowing());
    backend.render();
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(backend.readPixels(px, w, h));
    Color panel = at(px, 640, 360 + 150); // the white panel above the creative
    EXPECT_GT(panel.r + panel.g + panel.b, 2.8f);
    Color backdrop = at(px, 40, 360); // the dimmed game at the side
    EXPECT_LT(backdrop.r + backdrop.g + backdrop.b, 0.6f);
    if (const char* dir = std::getenv("COUNTERTOP_SHOT_DIR")) {
        auto saved = backend.saveScreenshot(std::string(dir) + "/ad-card.png");
        EXPECT_TRUE(saved) << (saved ? "" : saved.error().message);
    }
    ts.stepSeconds(4);
    ts.step(3);
    EXPECT_FALSE(AdScreen::of(ts.scene()).cardShowing()) << "closes itself after 5 s";
}

} // namespace
} // namespace ct
