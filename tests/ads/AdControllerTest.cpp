// The advertising controller on the simulated networks: start-up, every format's events and log
// lines, the show fallbacks, the master switch, the app-open expiry, the Vidnet texts, the reload
// backoff and the links.
#include "ads/AdController.h"
#include "ads/AdControllerSetup.h"
#include "platform/ads/AdScreen.h"
#include "platform/ads/AdsConfig.h"
#include "platform/app/App.h"
#include "shell/Deployment.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace ct {
namespace {

using marquee::Format;

class AdControllerTest : public ::testing::Test {
public:
    // withAds: the privacy notice was answered, so allowAds turns on.
    AdController& start(bool withAds = true, bool offline = false) {
        if (withAds) ts().store().setInt("PlayingTime", 1);
        AdsConfig::of(ts().scene()).offline = offline;
        AdController& c = addAdController(ts().scene());
        ts().stepSeconds(1); // both networks started, every format loaded
        return c;
    }
    std::vector<std::string> linesSince(size_t from) const {
        return const_cast<AdControllerTest*>(this)->ts().log().linesSince(from);
    }
    size_t mark() { return ts().log().lineCount(); }
    marquee::MarqueeNetwork& marquee() { return marquee::MarqueeNetwork::of(ts().scene()); }
    AdScreen& screen() { return AdScreen::of(ts().scene()); }
    test::TestScene& ts() { return *m_ts; }
    void renew() {
        m_ts.reset();
        m_ts = std::make_unique<test::TestScene>();
    }

private:
    std::unique_ptr<test::TestScene> m_ts = std::make_unique<test::TestScene>();
};

TEST_F(AdControllerTest, StartsBothNetworksAndLoadsEveryFormatInOrder) {
    AdController& c = start();
    EXPECT_EQ(linesSince(0), (std::vector<std::string>{
                                 "Linux supported by Advertisement",
                                 "Initialization complete.",
                                 "Init Success",
                                 "Initialization complete.",
                                 "Requesting Banner ad.",
                                 "Requesting Interstitial ad.",
                                 "Requesting Rewarded Interstitial ad.",
                                 "Load Success: Interstitial_Android",
                                 "Load Success: Rewarded_Android",
                                 "Banner ad loaded.",
                                 "Interstitial ad loaded.",
                                 "Reward ad loaded.",
                                 "Rewarded Interstitial ad loaded.",
                                 "App Open ad loaded. Please background the app and return.",
                             }));
    EXPECT_EQ(AdController::Instance.get(), &c);
    EXPECT_EQ(c.InterstitialID, marquee::SampleUnit::Interstitial) << "test mode uses the sample units";
    EXPECT_EQ(c.AppOpenID, marquee::SampleUnit::Banner);
    EXPECT_TRUE(marquee().iOSAppPauseOnBackground());
    const auto& config = marquee().requestConfiguration();
    ASSERT_EQ(config.testDeviceIds.size(), 2u);
    EXPECT_EQ(config.testDeviceIds[0], "SIMULATOR");
    EXPECT_EQ(config.testDeviceIds[1].size(), 32u);
    EXPECT_EQ(config.tagForChildDirectedTreatment, marquee::TagForChildDirectedTreatment::Unspecified);
    EXPECT_TRUE(vidnet::VidnetNetwork::of(ts().scene()).testMode());
    EXPECT_TRUE(c.allowAds);
}

TEST_F(AdControllerTest, ASecondControllerRemovesItself) {
    AdController& first = start();
    addAdController(ts().scene());
    ts().step(2);
    EXPECT_EQ(AdController::Instance.get(), &first);
    EXPECT_EQ(ts().count("AdController"), 1);
    EXPECT_EQ(marquee().requestCount(Format::Banner), 1);
}

// Each format's events, as a player triggers them, with the lines they log.
TEST_F(AdControllerTest, EveryFormatLogsItsEvents) {
    struct Row {
        const char* name;
        void (*act)(AdControllerTest&, AdController&);
        std::vector<std::string> lines;
    };
    const Row rows[] = {
        {"banner shown and tapped",
         [](AdControllerTest& t, AdController& c) {
             c.ShowBannerAds();
             t.ts().step(2);
             auto p = ui::clickPoint(t.ts().scene(), "AdBannerStrip");
             ASSERT_TRUE(p) << p.error().message;
             t.ts().press(*p);
             t.ts().step();
             t.ts().release();
             t.ts().stepSeconds(1);
         },
         {"Banner ad received a paid event. (currency: USD, value: 1500", "Banner ad opening.", "Banner ad closed."}},
        {"interstitial shown to its end",
         [](AdControllerTest& t, AdController& c) {
             c.ShowInterstitialAds();
             t.ts().stepSeconds(5.6);
         },
         {"Interstitial ad opening.", "Interstitial ad recorded an impression.",
          "Interstitial ad received a paid event. (currency: USD, value: 12000", "Requesting Interstitial ad.",
          "Interstitial ad loaded."}},
        {"rewarded ad shown to its end",
         [](AdControllerTest& t, AdController& c) {
             c.ShowRewardedVideo();
             t.ts().stepSeconds(5.6);
         },
         {"Reward ad opening.", "Reward ad recorded an impression.",
          "Rewarded ad received a paid event. (currency: USD, value: 30000", "User earned Reward ad reward: 10",
          "Reward Granted", "Reward ad loaded."}},
        {"rewarded ad failing to show",
         [](AdControllerTest& t, AdController& c) {
             t.marquee().failNextShow = "Internal error.";
             c.ShowRewardedVideo();
             t.ts().stepSeconds(1.5);
         },
         {"Reward ad failed to show with error: Internal error.",
          "Rewarded ad will be requested again in 1 s (Internal error.)", "Reward ad loaded."}},
        {"rewarded interstitial, the rewarded ad and Vidnet being off",
         [](AdControllerTest& t, AdController& c) {
             c.rewardedAd.reset();
             c.useVidnet = LoadVidnetAds::No;
             c.ShowRewardedVideo();
             t.ts().stepSeconds(5.6);
             EXPECT_FALSE(c.rewardedInterstitialAd);
             c.ShowRewardedVideo(); // gone for the rest of the run: nothing
             t.ts().step(2);
         },
         {"Rewarded Interstitial ad presented.", "Rewarded Interstitial ad recorded an impression.",
          "Rewarded Interstitial ad received a paid event. (currency: USD, value: 24000",
          "Rewarded Interstitial ad Rewarded : 10", "Reward Granted", "Rewarded Interstitial ad dismissed."}},
        {"rewarded interstitial failing to present",
         [](AdControllerTest& t, AdController& c) {
             c.rewardedAd.reset();
             c.useVidnet = LoadVidnetAds::No;
             t.marquee().failNextShow = "Internal error.";
             c.ShowRewardedVideo();
             t.ts().step(2);
             EXPECT_FALSE(c.rewardedInterstitialAd);
         },
         {"Rewarded Interstitial ad failed to present with error: Internal error."}},
        {"app-open ad on return to the foreground",
         [](AdControllerTest& t, AdController& c) {
             t.ts().scene().notifyApplicationPause(true);
             t.ts().scene().notifyApplicationPause(false);
             t.ts().step(2);
             EXPECT_TRUE(c.isShowingAppOpenAd);
             t.ts().stepSeconds(5.2);
             EXPECT_FALSE(c.isShowingAppOpenAd);
             EXPECT_FALSE(c.appOpenAd);
         },
         {"App State is Background", "App State is Foreground", "App Open ad opened.",
          "App Open ad recorded an impression.", "App Open ad received a paid event. (currency: USD, value: 8000",
          "App Open ad dismissed."}},
        {"app-open ad failing to present",
         [](AdControllerTest& t, AdController& c) {
             t.marquee().failNextShow = "Internal error.";
             c.ShowAppOpenAd();
             t.ts().step(2);
             EXPECT_FALSE(c.isShowingAppOpenAd);
             EXPECT_FALSE(c.appOpenAd);
         },
         {"App Open ad failed to present with error: Internal error."}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        renew(); // each row on a new scene
        AdController& c = start();
        size_t from = mark();
        row.act(*this, c);
        EXPECT_EQ(linesSince(from), row.lines);
    }
}

TEST_F(AdControllerTest, ShowsFallBackFromNetworkToNetwork) {
    struct Row {
        LoadHalcyonAds marquee;
        LoadVidnetAds vidnet;
        bool interstitialReady;
        std::vector<std::string> interstitial, forPause, rewarded;
    };
    const Row rows[] = {
        {LoadHalcyonAds::No, LoadVidnetAds::No, true, {"No Ad Found"}, {}, {}},
        {LoadHalcyonAds::Yes,
         LoadVidnetAds::Yes,
         false,
         {"OnVidnetAdsShowStart: Interstitial_Android"},
         {"OnVidnetAdsShowStart: Interstitial_Android"},
         {"Reward ad opening."}},
        {LoadHalcyonAds::No,
         LoadVidnetAds::Yes,
         true,
         {"OnVidnetAdsShowStart: Interstitial_Android"},
         {"OnVidnetAdsShowStart: Interstitial_Android"},
         {"OnVidnetAdsShowStart: Rewarded_Android"}},
        {LoadHalcyonAds::Yes,
         LoadVidnetAds::No,
         true,
         {"Interstitial ad opening."},
         {"Interstitial ad opening."},
         {"Reward ad opening."}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "marquee " << int(row.marquee) << " vidnet " << int(row.vidnet)
                                        << " interstitial ready " << row.interstitialReady);
        // Each show on a fresh start: a shown Vidnet placement is not loaded again.
        auto firstLine = [&](void (AdController::*show)()) {
            renew();
            AdController& c = start();
            c.useMarquee = row.marquee;
            c.useVidnet = row.vidnet;
            if (!row.interstitialReady) c.interstitialAd.reset();
            EXPECT_EQ(c.isRewardedVideoAvailable(), row.marquee == LoadHalcyonAds::Yes);
            size_t from = mark();
            (c.*show)();
            ts().step(3);
            std::vector<std::string> lines = linesSince(from);
            if (lines.size() > 1) lines.resize(1);
            return lines;
        };
        EXPECT_EQ(firstLine(&AdController::ShowInterstitialAds), row.interstitial);
        EXPECT_EQ(firstLine(&AdController::ShowInterstitialForPause), row.forPause);
        EXPECT_EQ(firstLine(&AdController::ShowRewardedVideo), row.rewarded);
    }
}

TEST_F(AdControllerTest, ASkippedVidnetRewardedVideoStillRewards) {
    AdController& c = start();
    c.useMarquee = LoadHalcyonAds::No;
    c.ShowRewardedVideo();
    ts().step(2);
    size_t from = mark();
    screen().closeCard();
    ts().step(2);
    EXPECT_EQ(linesSince(from),
              (std::vector<std::string>{"OnVidnetAdsShowComplete: [SKIPPED]: Rewarded_Android", "Reward Granted"}));
}

// Before the privacy notice is answered, and in a run without ads, the show operations do
// nothing at all, while both networks still load everything. The app-open ad ignores the switch,
// but not a run without ads.
TEST_F(AdControllerTest, WithAdsNotAllowedNothingIsShown) {
    for (bool noAdsRun : {false, true}) {
        SCOPED_TRACE(noAdsRun ? "--no-ads" : "notice not answered");
        renew();
        AdsConfig::of(ts().scene()).noAds = noAdsRun;
        AdController& c = start(/*withAds=*/noAdsRun);
        EXPECT_FALSE(c.allowAds);
        EXPECT_TRUE(ts().log().contains("App Open ad loaded."));
        EXPECT_TRUE(c.interstitialAd->isLoaded());
        size_t from = mark();
        c.ShowBannerAds();
        c.hideBannerAd();
        c.ShowInterstitialAds();
        c.ShowInterstitialForPause();
        c.ShowRewardedVideo();
        ts().step(3);
        EXPECT_EQ(linesSince(from), std::vector<std::string>{});
        EXPECT_FALSE(screen().cardShowing());
        EXPECT_FALSE(screen().bannerShowing());
        c.ShowAppOpenAd();
        EXPECT_EQ(screen().cardShowing(), !noAdsRun);
    }
}

TEST_F(AdControllerTest, AnsweringTheNoticeTurnsAdsOn) {
    AdController& c = start(false);
    c.ShowBannerAds();
    EXPECT_FALSE(screen().bannerShowing());
    ts().store().setInt("PlayingTime", 1);
    c.ShowBannerAds();
    EXPECT_TRUE(screen().bannerShowing());
    EXPECT_TRUE(c.allowAds);
}

TEST_F(AdControllerTest, AnAppOpenAdExpiresAfterFourHours) {
    for (auto wait :
         {std::chrono::hours(4) - std::chrono::seconds(1), std::chrono::hours(4) + std::chrono::seconds(1)}) {
        bool valid = wait < AdController::APPOPEN_TIMEOUT;
        SCOPED_TRACE(valid ? "just before" : "just after");
        renew();
        AdController& c = start();
        ts().clock().advance(wait);
        EXPECT_EQ(c.IsAppOpenAdAvailable(), valid);
        ts().scene().notifyApplicationPause(true);
        ts().scene().notifyApplicationPause(false);
        ts().stepSeconds(1);
        EXPECT_EQ(ts().log().contains("App Open ad opened."), valid);
        EXPECT_EQ(marquee().requestCount(Format::AppOpen), 1) << "never loaded again";
    }
}

TEST_F(AdControllerTest, VidnetEventsAreWrittenInTheirOwnWords) {
    AdController& c = start();
    std::vector<std::string> heard;
    auto token = AdController::OnDebugLog.subscribe([&](const std::string& msg) { heard.push_back(msg); });
    size_t from = mark();
    c.OnInitializationFailed(vidnet::InitializationError::InvalidArgument, "bad id");
    c.OnVidnetAdsAdLoaded("Video");
    c.OnVidnetAdsFailedToLoad("Video", vidnet::LoadError::NoFill, "none");
    c.OnVidnetAdsShowFailure("Video", vidnet::ShowError::NotReady, "not yet");
    c.OnVidnetAdsShowStart("Video");
    c.OnVidnetAdsShowClick("Video");
    c.OnVidnetAdsShowComplete("Video", vidnet::ShowCompletionState::Completed);
    c.OnVidnetAdsShowComplete("Rewarded_Android", vidnet::ShowCompletionState::Skipped);
    c.ShowInterstitialAds(); // a Marquee line: not passed to the subscribers
    ts().step(2);
    AdController::OnDebugLog.unsubscribe(token);
    c.UserCompletedRewardedVideo();
    const std::vector<std::string> vidnetLines{
        "Init Failed: [INVALID_ARGUMENT]: bad id",
        "Load Success: Video",
        "Load Failed: [NO_FILL:Video] none",
        "OnVidnetAdsShowFailure: [NOT_READY]: not yet",
        "OnVidnetAdsShowStart: Video",
        "OnVidnetAdsShowClick: Video",
        "OnVidnetAdsShowComplete: [COMPLETED]: Video",
        "OnVidnetAdsShowComplete: [SKIPPED]: Rewarded_Android",
        "Reward Granted",
    };
    EXPECT_EQ(heard, vidnetLines);
    std::vector<std::string> logged = linesSince(from);
    ASSERT_GE(logged.size(), vidnetLines.size());
    EXPECT_EQ(std::vector<std::string>(logged.begin(), logged.begin() + 9), vidnetLines);
    EXPECT_EQ(logged.back(), "Reward Granted");
}

// Without a connection the two formats that reload after a failure wait 1, 2, 4 ... up to 60 s:
// a minute of play makes a handful of requests, not one a frame. A successful load starts the
// wait again at 1 s.
TEST_F(AdControllerTest, ReloadsAfterFailuresBackOff) {
    start(true, /*offline=*/true);
    const std::string offline = "Network error: the device is offline (code 2).";
    for (const std::string& line :
         {"Banner ad failed to load with error: " + offline,
          "Rewarded ad will be requested again in 1 s (" + offline + ")",
          "Interstitial ad will be requested again in 1 s (" + offline + ")",
          "Rewarded Interstitial ad load failed with error: " + offline,
          "App Open ad failed to load with error: " + offline, std::string("Reward ad failed to load.")})
        EXPECT_EQ(ts().log().count(line), 1u) << line;
    ts().stepSeconds(60);
    for (Format f : {Format::Interstitial, Format::Rewarded}) {
        SCOPED_TRACE(std::string(marquee::toString(f)));
        EXPECT_GE(marquee().requestCount(f), 5);
        EXPECT_LE(marquee().requestCount(f), 8);
    }
    EXPECT_EQ(marquee().requestCount(Format::Banner), 1);
    EXPECT_EQ(marquee().requestCount(Format::RewardedInterstitial), 1);
    EXPECT_TRUE(ts().log().contains("Interstitial ad will be requested again in 32 s"));
    ts().stepSeconds(60);
    EXPECT_TRUE(ts().log().contains("Interstitial ad will be requested again in 60 s"));
    EXPECT_FALSE(ts().log().contains("again in 64 s"));

    AdsConfig::of(ts().scene()).offline = false;
    ts().stepSeconds(61);
    AdController& c = *AdController::Instance.get();
    ASSERT_TRUE(c.interstitialAd->isLoaded());
    size_t from = mark();
    marquee().failNextShow = "Internal error.";
    c.ShowInterstitialAds();
    ts().step(2);
    EXPECT_EQ(linesSince(from),
              std::vector<std::string>{"Interstitial ad will be requested again in 1 s (Internal error.)"});
}

TEST_F(AdControllerTest, LinksOpenTheStoreAccountsPagesOfTheDeployment) {
    AdController& c = start();
    Application& app = Application::of(ts().scene());
    const Deployment& d = DeploymentService::of(ts().scene());
    for (int store = 0; store < 7; ++store) {
        SCOPED_TRACE(store);
        c.StoreName = static_cast<StoreName>(store);
        c.MoreGames();
        c.PrivacyPolicy();
        ASSERT_GE(app.openedLinks().size(), 2u);
        EXPECT_EQ(app.openedLinks()[app.openedLinks().size() - 2], d.moreGamesLink(store));
        EXPECT_EQ(app.openedLinks().back(), d.privacyLink(store));
        EXPECT_FALSE(d.moreGamesLink(store).empty());
    }
    size_t opened = app.openedLinks().size();
    c.StoreName = static_cast<StoreName>(7);
    c.MoreGames();
    c.PrivacyPolicy();
    EXPECT_EQ(app.openedLinks().size(), opened) << "an account outside the table opens nothing";
    c.RateUs();
    EXPECT_EQ(app.openedLinks().back(), d.storeWebHost + "/store/apps/details?id=org.countertop.game")
        << "the store's page, on a platform without a store app";
}

} // namespace
} // namespace ct
