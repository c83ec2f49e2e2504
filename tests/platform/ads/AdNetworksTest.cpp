// The two simulated ad networks driven directly: timing through the dispatcher, fill and
// failures, what a show puts on screen and the events it reports.
#include "platform/ads/AdScreen.h"
#include "platform/ads/AdsConfig.h"
#include "platform/ads/Marquee.h"
#include "platform/ads/Vidnet.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ct {
namespace {

using namespace marquee;

// Records every event of an ad as a word, in order.
struct Events {
    std::vector<std::string> seen;
    // Replaces the ad's callbacks with ones that hold a pointer to this recorder, so the recorder
    // must still exist whenever the ad reports something. Messages and amounts become part of the
    // word, for example "USD 12000" for a paid event, so one comparison of the list checks order
    // and content together.
    void watch(Ad& ad) {
        ad.onAdLoaded = [this] { seen.push_back("loaded"); };
        ad.onAdFailedToLoad = [this](const AdError& e) { seen.push_back("load failed: " + e.message); };
        ad.onAdOpening = [this] { seen.push_back("opening"); };
        ad.onAdClosed = [this] { seen.push_back("closed"); };
        ad.onAdImpression = [this] { seen.push_back("impression"); };
        ad.onAdFailedToShow = [this](const AdError& e) { seen.push_back("show failed: " + e.message); };
        ad.onAdPaid = [this](const AdValue& v) { seen.push_back(v.currencyCode + " " + std::to_string(v.value)); };
        ad.onUserEarnedReward = [this](const Reward& r) { seen.push_back("reward " + std::to_string(int(r.amount))); };
    }
};

class MarqueeTest : public ::testing::Test {
protected:
    AdRequest request() { return AdRequest::Builder().addKeyword("k").build(); }
    // The network is looked up through the test's own scene, and gtest builds a new fixture, and
    // with it a new scene, for each test.
    MarqueeNetwork& net() { return MarqueeNetwork::of(ts.scene()); }
    AdScreen& screen() { return AdScreen::of(ts.scene()); }
    test::TestScene ts;
    Events events;
};

TEST_F(MarqueeTest, LoadCompletesAfterItsDelayInALaterFrame) {
    InterstitialAd ad(net(), "unit");
    events.watch(ad);
    ts.step();
    ad.loadAd(request());
    // Nothing may arrive by 0.26 s and the load must be complete by 0.32 s, which brackets the
    // delay without depending on the exact frame.
    ts.stepSeconds(0.26);
    EXPECT_TRUE(events.seen.empty());
    EXPECT_FALSE(ad.isLoaded());
    ts.stepSeconds(0.06);
    EXPECT_EQ(events.seen, std::vector<std::string>{"loaded"});
    EXPECT_TRUE(ad.isLoaded());
    EXPECT_EQ(net().requestCount(Format::Interstitial), 1);
}

TEST_F(MarqueeTest, DispatcherRunsAnActionInALaterFrame) {
    int runs = 0;
    ts.step();
    // The action must not run inside this call. It runs in the next frame, once, and the three
    // further frames show that it is not kept in the queue.
    net().executeInUpdate([&] { ++runs; });
    EXPECT_EQ(runs, 0);
    ts.step();
    EXPECT_EQ(runs, 1);
    ts.step(3);
    EXPECT_EQ(runs, 1);
}

TEST_F(MarqueeTest, LoadFailuresCarryTheirMessage) {
    struct Case {
        bool offline, noFill;
        std::string expected;
    } cases[] = {
        {true, false, "load failed: Network error: the device is offline (code 2)."},
        {false, true, "load failed: No fill. (code 3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        Events ev;
        // Both switches are set in every pass, so the offline setting of the first case is cleared
        // before the no-fill case runs.
        AdsConfig::of(ts.scene()).offline = c.offline;
        net().noFill = c.noFill;
        RewardedAd ad(net(), "unit");
        ev.watch(ad);
        ad.loadAd(request());
        ts.stepSeconds(0.5);
        EXPECT_EQ(ev.seen, std::vector<std::string>{c.expected});
        EXPECT_FALSE(ad.isLoaded());
    }
}

TEST_F(MarqueeTest, InterstitialShowsACardThatClosesItselfAfterFiveSeconds) {
    InterstitialAd ad(net(), "unit");
    events.watch(ad);
    ad.loadAd(request());
    ts.stepSeconds(0.5);
    // The card is up as soon as show() returns, while the events are compared only at the end of
    // the test.
    ad.show();
    EXPECT_TRUE(screen().cardShowing());
    EXPECT_TRUE(ts.scene().find("AdCard"));
    EXPECT_EQ(screen().secondsLeft(), 5);
    EXPECT_FALSE(ad.isLoaded()) << "one show per load";
    // The card must still be there 4.9 s after the show and gone at 5.1 s.
    ts.stepSeconds(4.9);
    EXPECT_TRUE(screen().cardShowing());
    ts.stepSeconds(0.2);
    EXPECT_FALSE(screen().cardShowing());
    EXPECT_FALSE(ts.scene().find("AdCard"));
    EXPECT_EQ(events.seen, (std::vector<std::string>{"loaded", "opening", "impression", "USD 12000", "closed"}));
}

// Both passes share one scene and one network, so the second show also relies on the first card
// having left the screen. The event lists differ only in the reward, which comes just before
// "closed" and is missing when the player closes the card early.
TEST_F(MarqueeTest, RewardedAdRewardsOnlyWhenItRunsToTheEnd) {
    for (bool closeEarly : {false, true}) {
        SCOPED_TRACE(closeEarly ? "closed early" : "ran to the end");
        Events ev;
        RewardedAd ad(net(), "unit");
        ev.watch(ad);
        ad.loadAd(request());
        ts.stepSeconds(0.5);
        ad.show();
        ts.step(2);
        if (closeEarly) {
            // The close button is tapped through the real pointer path. The call returns either a
            // point or an error, and the error text is printed when the button cannot be hit.
            auto p = ui::clickPoint(ts.scene(), "AdClose");
            ASSERT_TRUE(p) << p.error().message;
            ts.press(*p);
            ts.step();
            ts.release();
            ts.step(2);
        } else {
            ts.stepSeconds(5.1);
        }
        std::vector<std::string> expected{"loaded", "opening", "impression", "USD 30000"};
        if (!closeEarly) expected.push_back("reward 10");
        expected.push_back("closed");
        EXPECT_EQ(ev.seen, expected);
    }
}

TEST_F(MarqueeTest, ShowFailuresAreReportedAndLeaveTheScreenAlone) {
    InterstitialAd shown(net(), "a"), second(net(), "b"), notLoaded(net(), "c"), injected(net(), "d");
    Events evSecond, evNotLoaded, evInjected;
    evSecond.watch(second);
    evNotLoaded.watch(notLoaded);
    evInjected.watch(injected);
    shown.loadAd(request());
    second.loadAd(request());
    injected.loadAd(request());
    ts.stepSeconds(0.5);
    // The order of the shows matters. The injected failure applies to the next show only, so it is
    // used up by the first ad; the second ad then takes the screen and the third finds it busy.
    // The ad that was never loaded reports that it is not ready although a card is showing, so
    // that check comes first.
    net().failNextShow = "Internal error.";
    injected.show();
    shown.show();
    second.show();
    notLoaded.show();
    ts.step(2);
    EXPECT_EQ(evInjected.seen, (std::vector<std::string>{"loaded", "show failed: Internal error."}));
    EXPECT_EQ(evSecond.seen, (std::vector<std::string>{"loaded", "show failed: Another ad is already showing."}));
    EXPECT_EQ(evNotLoaded.seen, std::vector<std::string>{"show failed: The ad is not ready to be shown."});
    EXPECT_TRUE(second.isLoaded()) << "a failed show does not use the ad up";
}

TEST_F(MarqueeTest, ADestroyedAdReportsNothingMoreAndLeavesTheScreen) {
    auto ad = std::make_unique<InterstitialAd>(net(), "unit");
    events.watch(*ad);
    ad->loadAd(request());
    ts.stepSeconds(0.5);
    ad->show();
    // Destroyed in the same frame as the show: the card goes at once, and neither the opening nor
    // the closing reaches the recorder, which holds only "loaded".
    ad->destroy();
    EXPECT_FALSE(screen().cardShowing());
    auto loading = std::make_unique<InterstitialAd>(net(), "unit");
    Events ev;
    ev.watch(*loading);
    loading->loadAd(request());
    // Deletes the ad while its load is still waiting. The full second that follows is well past
    // the load delay, so a late callback would show up in the list.
    loading.reset();
    ts.stepSeconds(1);
    EXPECT_EQ(events.seen, std::vector<std::string>{"loaded"});
    EXPECT_TRUE(ev.seen.empty());
}

TEST_F(MarqueeTest, BannerStaysHiddenUntilShownAndPaysOnItsFirstShow) {
    BannerView banner(net(), "unit", AdSize::banner(), AdPosition::Top);
    events.watch(banner);
    banner.loadAd(request());
    ts.stepSeconds(0.5);
    EXPECT_FALSE(banner.isVisible());
    banner.show();
    EXPECT_TRUE(banner.isVisible());
    ui::Element* strip = ts.scene().find("AdBannerStrip")->getComponent<ui::Element>();
    // Screen coordinates grow upward, so a strip at the top has its upper edge, y plus height, at
    // the screen height.
    EXPECT_NEAR(strip->screenRect().y + strip->screenRect().height, ts.scene().screen().height, 0.5f);
    // Hiding and showing again must not add a second impression or payment to the list.
    banner.hide();
    EXPECT_FALSE(banner.isVisible());
    banner.show();
    ts.step(2);
    EXPECT_EQ(events.seen, (std::vector<std::string>{"loaded", "impression", "USD 1500"}));
}

TEST_F(MarqueeTest, StaticLoadsHandTheAdOverOrAnError) {
    std::unique_ptr<AppOpenAd> appOpen;
    std::string error = "none";
    // The callback receives ownership of the loaded ad and has to move it out to keep it after the
    // call.
    AppOpenAd::load(net(), "unit", ScreenOrientation::Portrait, request(),
                    [&](std::unique_ptr<AppOpenAd> ad, std::optional<AdError>) { appOpen = std::move(ad); });
    ts.stepSeconds(0.5);
    ASSERT_TRUE(appOpen);
    EXPECT_TRUE(appOpen->isLoaded());
    EXPECT_EQ(appOpen->orientation(), ScreenOrientation::Portrait);
    AdsConfig::of(ts.scene()).offline = true;
    // Starts as true, and the error text as "none", so the checks below pass only if the callback
    // really ran and brought a null ad with an error.
    bool handed = true;
    RewardedInterstitialAd::load(net(), "unit", request(),
                                 [&](std::unique_ptr<RewardedInterstitialAd> ad, std::optional<AdError> e) {
                                     handed = ad != nullptr;
                                     error = e ? e->message : "no error";
                                 });
    ts.stepSeconds(0.5);
    EXPECT_FALSE(handed);
    EXPECT_EQ(error, "Network error: the device is offline (code 2).");
}

TEST_F(MarqueeTest, AppStateSubscribersHearTheBackgroundAndTheForeground) {
    std::vector<AppState> heard;
    int token = net().subscribeAppStateChanged([&](AppState s) { heard.push_back(s); });
    ts.scene().notifyApplicationPause(true);
    ts.scene().notifyApplicationPause(false);
    // The token from the subscription ends it; the pause that follows must leave the list at two
    // entries.
    net().unsubscribeAppStateChanged(token);
    ts.scene().notifyApplicationPause(true);
    EXPECT_EQ(heard, (std::vector<AppState>{AppState::Background, AppState::Foreground}));
}

// --- Vidnet ---

struct Listener final : vidnet::InitializationListener, vidnet::LoadListener, vidnet::ShowListener {
    std::vector<std::string> seen;
    void OnInitializationComplete() override { seen.push_back("init"); }
    void OnInitializationFailed(vidnet::InitializationError e, const std::string& m) override {
        seen.push_back(std::string(toString(e)) + " " + m);
    }
    void OnVidnetAdsAdLoaded(const std::string& p) override { seen.push_back("loaded " + p); }
    void OnVidnetAdsFailedToLoad(const std::string& p, vidnet::LoadError e, const std::string&) override {
        seen.push_back("load failed " + p + " " + std::string(toString(e)));
    }
    void OnVidnetAdsShowFailure(const std::string& p, vidnet::ShowError e, const std::string&) override {
        seen.push_back("show failed " + p + " " + std::string(toString(e)));
    }
    void OnVidnetAdsShowStart(const std::string& p) override { seen.push_back("start " + p); }
    void OnVidnetAdsShowClick(const std::string& p) override { seen.push_back("click " + p); }
    void OnVidnetAdsShowComplete(const std::string& p, vidnet::ShowCompletionState s) override {
        seen.push_back("complete " + p + " " + std::string(toString(s)));
    }
};

class VidnetTest : public ::testing::Test {
protected:
    vidnet::VidnetNetwork& net() { return vidnet::VidnetNetwork::of(ts.scene()); }
    test::TestScene ts;
    // Declared after the scene and so destroyed before it; a network callback still waiting at
    // that point must not reach the listener.
    Listener l;
};

TEST_F(VidnetTest, InitialisesLoadsAndShowsAPlacement) {
    EXPECT_TRUE(net().isSupported());
    // Loading before initialize() is meant to fail. The failure is not reported inside the call:
    // it arrives after "init" in the list below.
    net().load("Video", &l);
    net().initialize("1234", true, &l);
    ts.stepSeconds(0.5);
    EXPECT_TRUE(net().testMode());
    net().load("Video", &l);
    ts.stepSeconds(0.5);
    net().show("Video", &l);
    ts.stepSeconds(5.2);
    // The video has run to its end by now, and the placement was not loaded again, so this show
    // must report NOT_READY: one load serves one show.
    net().show("Video", &l);
    ts.step(2);
    EXPECT_EQ(l.seen,
              (std::vector<std::string>{"init", "load failed Video INITIALIZE_FAILED", "loaded Video", "start Video",
                                        "complete Video COMPLETED", "show failed Video NOT_READY"}));
}

TEST_F(VidnetTest, APlayerWhoClosesTheVideoSkipsIt) {
    net().initialize("1234", false, &l);
    ts.stepSeconds(0.3);
    net().load("Rewarded", &l);
    ts.stepSeconds(0.5);
    net().show("Rewarded", &l);
    ts.step(2);
    // Closes the card directly instead of tapping its button; ending before the time is up turns
    // the state into SKIPPED.
    AdScreen::of(ts.scene()).closeCard();
    ts.step(2);
    EXPECT_EQ(l.seen.back(), "complete Rewarded SKIPPED");
}

TEST_F(VidnetTest, FailuresReachTheListener) {
    // An empty game ID is refused through the listener and leaves the network uninitialised, yet a
    // later call with a proper ID must still succeed.
    net().initialize("", true, &l);
    ts.stepSeconds(0.5);
    EXPECT_EQ(l.seen, std::vector<std::string>{"INVALID_ARGUMENT The game ID is empty."});
    EXPECT_FALSE(net().isInitialized());
    net().show("Video", &l);
    net().initialize("1234", true, &l);
    ts.stepSeconds(0.5);
    AdsConfig::of(ts.scene()).offline = true;
    net().load("Video", &l);
    ts.stepSeconds(0.5);
    // Must be cleared before the next load, so that NO_FILL can only come from the noFill switch
    // and not from the offline state.
    AdsConfig::of(ts.scene()).offline = false;
    net().noFill = true;
    net().load("Video", &l);
    ts.stepSeconds(0.5);
    EXPECT_EQ(l.seen,
              (std::vector<std::string>{"INVALID_ARGUMENT The game ID is empty.", "show failed Video NOT_INITIALIZED",
                                        "init", "load failed Video TIMEOUT", "load failed Video NO_FILL"}));
}

TEST_F(VidnetTest, AGoneListenerHearsNothing) {
    auto gone = std::make_unique<Listener>();
    net().initialize("1234", true, gone.get());
    gone.reset();
    ts.stepSeconds(0.5); // would crash if the callback still ran
    // The whole completion is dropped along with its listener, not just the call to it, so the
    // network does not count as initialised.
    EXPECT_FALSE(net().isInitialized());
}

} // namespace
} // namespace ct
