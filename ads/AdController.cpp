/*
 * Starts the two ad networks, keeps one handle per Marquee ad format, and routes show requests,
 * rewards and log lines. onStarted registers the callbacks, and Marquee's initialization then
 * queues the first request for every Marquee format, while Vidnet loads its two placements from
 * its own success callback. The interstitial and rewarded handlers feed load and show failures
 * into a shared delayed retry and request a new ad on close. Show calls go through AdsEnabled,
 * except the app-open ad, which checks the run's no-ads setting directly. Reward paths meet in
 * UserCompletedRewardedVideo, which reaches subscribers through the debug event.
 */
#include "ads/AdController.h"

#include "platform/ads/AdsConfig.h"
#include "platform/app/App.h"
#include "platform/core/Scene.h"
#include "platform/core/Singleton.h"
#include "platform/store/SettingsStore.h"
#include "shell/Deployment.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace ct {

using namespace marquee;
using namespace vidnet;

// --- the class-wide debug event ---

DebugEventList::Token DebugEventList::subscribe(DebugEvent fn) {
    // The token is taken once, before the loop, so a retried swap still publishes the same number
    // that is returned.
    Token token = m_next.fetch_add(1);
    auto old = m_list.load();
    for (;;) {
        // Published lists are never edited: each attempt copies the current one, or starts empty
        // when there is none. A failed exchange reloads old, so the next pass copies the newer
        // list and loses no concurrent change. For that reason fn is copied here and not moved, as
        // another pass may need it.
        auto next = std::make_shared<List>(old ? *old : List{});
        next->emplace_back(token, fn);
        if (m_list.compare_exchange_weak(old, std::shared_ptr<const List>(std::move(next)))) return token;
    }
}

void DebugEventList::unsubscribe(Token token) {
    auto old = m_list.load();
    for (;;) {
        // A null list means nothing has been subscribed since the start or the last clear, so
        // there is nothing to remove.
        if (!old) return;
        auto next = std::make_shared<List>(*old);
        // A token that is not in the list removes nothing, and an equal copy is then published.
        std::erase_if(*next, [token](const auto& s) { return s.first == token; });
        if (m_list.compare_exchange_weak(old, std::shared_ptr<const List>(std::move(next)))) return;
    }
}

void DebugEventList::raise(const std::string& msg) const {
    // The loop holds its own reference to one snapshot, so a callback may subscribe or unsubscribe
    // without disturbing the iteration. Such a change counts from the next raise: a subscriber
    // removed during this one can still be called.
    if (auto list = m_list.load())
        for (const auto& [token, fn] : *list) fn(msg);
}

// --- values of the network accounts and of the store accounts ---

namespace {
// Hashed identifier of the test phone registered with the Marquee account.
constexpr const char* kTestDeviceId = "7cac73b8a49b3b1bb534830498013d1b";
// The targeting keyword of every request.
constexpr const char* kKeyword = "restaurant-game";

// Formats without a fixed number of decimals: 0.5 gives "0.5", not "0.500000".
std::string amountText(double amount) { return fmt::format("{}", amount); }
} // namespace

// --- lifecycle ---

void AdController::onCreated() { m_live = claimSingleton(*this, Instance); }

// The order matters: the unit identifiers are settled before initialize is called, because the
// requests that follow its callback read them. Changing testMode afterwards does not bring the
// replaced identifiers back.
void AdController::onStarted() {
    // An instance whose singleton claim did not succeed stops here, so it starts no network and
    // registers no callbacks.
    if (!m_live) return;
    if (testMode) {
        BannerID = SampleUnit::Banner;
        AppOpenID = SampleUnit::Banner;
        InterstitialID = SampleUnit::Interstitial;
        RewardedID = SampleUnit::Rewarded;
        RewardedInterstitialID = SampleUnit::RewardedInterstitial;
    }
    MarqueeNetwork& marquee = MarqueeNetwork::of(scene());
    marquee.setiOSAppPauseOnBackground(true);
    marquee.setRequestConfiguration(RequestConfiguration{{std::string(kSimulatorDevice), kTestDeviceId},
                                                         TagForChildDirectedTreatment::Unspecified});
    // The callbacks hold a weak handle because the network can call them after this controller is
    // gone; get() then gives null and the call is dropped.
    Weak<AdController> self = this;
    marquee.initialize([self](const InitializationStatus&) {
        if (AdController* c = self.get()) c->onMarqueeInitialized();
    });
    // The token is kept so that onDestroyed can remove exactly this subscription.
    m_appStateToken = marquee.subscribeAppStateChanged([self](AppState state) {
        if (AdController* c = self.get()) c->OnAppStateChanged(state);
    });
    InitializeVidnetAds();
    // Called for its effect on allowAds; the result is not needed here.
    AdsEnabled();
}

void AdController::onDestroyed() {
    if (m_live) {
        // Looks the service up without requiring it, since it may no longer exist while the scene
        // is torn down.
        if (auto* marquee = scene().findService<MarqueeNetwork>()) marquee->unsubscribeAppStateChanged(m_appStateToken);
    }
    releaseSingleton(*this, Instance);
}

void AdController::onMarqueeInitialized() {
    // Any status: every format is requested.
    info("Initialization complete.");
    Weak<AdController> self = this;
    // The requests run from a queued closure and not inside the initialization callback. The
    // controller may be destroyed in between, so the handle is resolved a second time when the
    // closure runs.
    MarqueeNetwork::of(scene()).executeInUpdate([self] {
        AdController* c = self.get();
        if (!c) return;
        c->info("Initialization complete.");
        c->RequestBannerAd();
        c->RequestAndLoadInterstitialAd();
        c->RequestAndLoadRewardedAd();
        c->RequestAndLoadRewardedInterstitialAd();
        c->RequestAndLoadAppOpenAd();
    });
}

// --- logs ---

void AdController::info(const std::string& line) { log().info(line); }

void AdController::DebugLog(const std::string& msg) {
    // Subscribers hear the message before it is logged. Lines written with info() alone do not
    // reach them.
    OnDebugLog.raise(msg);
    info(msg);
}

void AdController::paidLog(const char* what, const AdValue& value) {
    // The closing parenthesis is missing from the log's format; kept as the log readers know it.
    info(fmt::format("{} (currency: {}, value: {}", what, value.currencyCode, value.value));
}

bool AdController::noAdsInThisRun() const {
    auto* config = scene().findService<AdsConfig>();
    // A scene without an AdsConfig service counts as a run with ads.
    return config && config->noAds;
}

bool AdController::AdsEnabled() {
    // The no-ads setting wins over the stored answer. When neither branch applies, allowAds keeps
    // its value: it starts false and turns true on the first call that reads "PlayingTime" as 1.
    if (noAdsInThisRun()) allowAds = false;
    else if (SettingsStore::of(scene()).getInt("PlayingTime") == 1) allowAds = true;
    return allowAds;
}

// --- Vidnet ---

void AdController::InitializeVidnetAds() {
    VidnetNetwork& vidnet = VidnetNetwork::of(scene());
    if (vidnet.isSupported()) DebugLog(Application::of(scene()).platformName() + " supported by Advertisement");
    // This object is passed as the listener, so the outcome arrives in OnInitializationComplete or
    // OnInitializationFailed.
    vidnet.initialize(Vidnet_ID, testMode, this);
}

void AdController::LoadNonRewardedVidnetAd() { VidnetNetwork::of(scene()).load(VIDEO_PLACEMENT, this); }
void AdController::ShowNonRewardedVidnetAd() { VidnetNetwork::of(scene()).show(VIDEO_PLACEMENT, this); }
void AdController::LoadVidnetRewardedAd() { VidnetNetwork::of(scene()).load(REWARDED_VIDEO_PLACEMENT, this); }
void AdController::ShowVidnetRewardedAd() { VidnetNetwork::of(scene()).show(REWARDED_VIDEO_PLACEMENT, this); }

// The first Vidnet loads wait for this callback, so neither placement is requested when
// initialization fails.
void AdController::OnInitializationComplete() {
    DebugLog("Init Success");
    LoadNonRewardedVidnetAd();
    LoadVidnetRewardedAd();
}

void AdController::OnInitializationFailed(InitializationError error, const std::string& message) {
    DebugLog(fmt::format("Init Failed: [{}]: {}", toString(error), message));
}

void AdController::OnVidnetAdsAdLoaded(const std::string& placementId) { DebugLog("Load Success: " + placementId); }

void AdController::OnVidnetAdsFailedToLoad(const std::string& placementId, LoadError error,
                                           const std::string& message) {
    DebugLog(fmt::format("Load Failed: [{}:{}] {}", toString(error), placementId, message));
}

void AdController::OnVidnetAdsShowFailure(const std::string&, ShowError error, const std::string& message) {
    DebugLog(fmt::format("OnVidnetAdsShowFailure: [{}]: {}", toString(error), message));
}

void AdController::OnVidnetAdsShowStart(const std::string& placementId) {
    DebugLog("OnVidnetAdsShowStart: " + placementId);
}

void AdController::OnVidnetAdsShowClick(const std::string& placementId) {
    DebugLog("OnVidnetAdsShowClick: " + placementId);
}

void AdController::OnVidnetAdsShowComplete(const std::string& placementId, ShowCompletionState state) {
    DebugLog(fmt::format("OnVidnetAdsShowComplete: [{}]: {}", toString(state), placementId));
    // Skipped or not: the rewarded placement always rewards.
    if (placementId == REWARDED_VIDEO_PLACEMENT) UserCompletedRewardedVideo();
}

// --- Marquee formats ---

AdRequest AdController::CreateAdRequest() const { return AdRequest::Builder().addKeyword(kKeyword).build(); }

// Builds a new view from the current BannerID and bannerPos, so a change to either takes effect
// only with the next request.
void AdController::RequestBannerAd() {
    info("Requesting Banner ad.");
    // The assignment below constructs the new view before it deletes the old one, so the old
    // banner is destroyed explicitly first.
    if (bannerView) bannerView->destroy();
    bannerView = std::make_unique<BannerView>(MarqueeNetwork::of(scene()), BannerID, AdSize::banner(),
                                              bannerPos == BannerPos::Top ? AdPosition::Top : AdPosition::Bottom);
    BannerView& b = *bannerView;
    // The handlers can capture this directly, without a weak handle, because the controller owns
    // the view they are stored in.
    b.onAdLoaded = [this] { info("Banner ad loaded."); };
    b.onAdFailedToLoad = [this](const AdError& e) { info("Banner ad failed to load with error: " + e.message); };
    b.onAdOpening = [this] { info("Banner ad opening."); };
    b.onAdClosed = [this] { info("Banner ad closed."); };
    b.onAdPaid = [this](const AdValue& v) { paidLog("Banner ad received a paid event.", v); };
    // Loading starts after every handler is set, so no result can arrive without one to receive
    // it.
    b.loadAd(CreateAdRequest());
}

// Ends the ad but leaves the pointer set; RequestAndLoadInterstitialAd replaces the object right
// after calling this.
void AdController::DestroyInterstitialAd() {
    if (interstitialAd) interstitialAd->destroy();
}

void AdController::RequestAndLoadInterstitialAd() {
    info("Requesting Interstitial ad.");
    DestroyInterstitialAd();
    interstitialAd = std::make_unique<InterstitialAd>(MarqueeNetwork::of(scene()), InterstitialID);
    InterstitialAd& ad = *interstitialAd;
    ad.onAdLoaded = [this] {
        // A successful load ends the run of failures, so the next failure waits the first, short
        // time again.
        m_interstitialRetry.nextSeconds = kFirstRetrySeconds;
        info("Interstitial ad loaded.");
    };
    ad.onAdFailedToLoad = [this](const AdError& e) {
        retryAfterFailure(m_interstitialRetry, &AdController::RequestAndLoadInterstitialAd, "Interstitial", e.message);
    };
    ad.onAdOpening = [this] { info("Interstitial ad opening."); };
    // A closed ad has been used up, so the next one is requested at once, without the retry wait.
    ad.onAdClosed = [this] { RequestAndLoadInterstitialAd(); };
    ad.onAdImpression = [this] { info("Interstitial ad recorded an impression."); };
    // A failure to show shares its Retry with a failure to load, so the two together schedule one
    // reload and lengthen one wait.
    ad.onAdFailedToShow = [this](const AdError& e) {
        retryAfterFailure(m_interstitialRetry, &AdController::RequestAndLoadInterstitialAd, "Interstitial", e.message);
    };
    ad.onAdPaid = [this](const AdValue& v) { paidLog("Interstitial ad received a paid event.", v); };
    ad.loadAd(CreateAdRequest());
}

// From the first call on, rewardedAd is non-null even while its ad is still loading.
// ShowRewardedVideo and isRewardedVideoAvailable test only the pointer, so they treat an ad in
// loading as present.
void AdController::RequestAndLoadRewardedAd() {
    // The handle is replaced; the ad it held goes with it.
    rewardedAd = std::make_unique<RewardedAd>(MarqueeNetwork::of(scene()), RewardedID);
    RewardedAd& ad = *rewardedAd;
    ad.onAdLoaded = [this] {
        m_rewardedRetry.nextSeconds = kFirstRetrySeconds;
        info("Reward ad loaded.");
    };
    ad.onAdFailedToLoad = [this](const AdError& e) {
        info("Reward ad failed to load.");
        retryAfterFailure(m_rewardedRetry, &AdController::RequestAndLoadRewardedAd, "Rewarded", e.message);
    };
    ad.onAdOpening = [this] { info("Reward ad opening."); };
    ad.onAdClosed = [this] { RequestAndLoadRewardedAd(); };
    ad.onAdImpression = [this] { info("Reward ad recorded an impression."); };
    ad.onAdFailedToShow = [this](const AdError& e) {
        info("Reward ad failed to show with error: " + e.message);
        retryAfterFailure(m_rewardedRetry, &AdController::RequestAndLoadRewardedAd, "Rewarded", e.message);
    };
    ad.onAdPaid = [this](const AdValue& v) { paidLog("Rewarded ad received a paid event.", v); };
    // The reward is granted from this event and not from onAdClosed, so closing the ad does not
    // grant one by itself.
    ad.onUserEarnedReward = [this](const Reward& r) {
        info("User earned Reward ad reward: " + amountText(r.amount));
        UserCompletedRewardedVideo();
    };
    ad.loadAd(CreateAdRequest());
}

// Schedules one delayed reload and doubles the wait for the next failure, up to the limit.
// Failures in a row wait 1, 2, 4, 8, 16, 32 and then 60 s, since 32 * 2 = 64 is cut to 60. A
// failure reported while a reload is pending changes nothing, so it does not double the wait
// either.
void AdController::retryAfterFailure(Retry& retry, void (AdController::*request)(), const char* what,
                                     const std::string& why) {
    if (retry.pending) return; // one reload on its way is enough
    // Read before the doubling below, so this failure waits the current time and only the next one
    // waits longer.
    double wait = retry.nextSeconds;
    retry.nextSeconds = std::min(wait * 2, kLongestRetrySeconds);
    retry.pending = true;
    info(fmt::format("{} ad will be requested again in {} s ({})", what, wait, why));
    // The routine receives a pointer to a Retry that is a member of this controller, so it must
    // not run on after the controller is gone.
    startRoutine(retryLater(wait, request, &retry));
}

Routine AdController::retryLater(double seconds, void (AdController::*request)(), Retry* retry) {
    co_await waitRealSeconds(seconds); // real time: a paused game does not hold the reload back
    // Cleared before the request runs: if the flag were still set, a failure of that request would
    // return early from retryAfterFailure and the chain of retries would end.
    retry->pending = false;
    (this->*request)();
}

void AdController::RequestAndLoadRewardedInterstitialAd() {
    info("Requesting Rewarded Interstitial ad.");
    Weak<AdController> self = this;
    // Here the ad object arrives with the callback, unlike the formats above, whose handle exists
    // before loading. The callback can outlive the controller, hence the weak handle. A failure is
    // logged and does not go through retryAfterFailure.
    RewardedInterstitialAd::load(
        MarqueeNetwork::of(scene()), RewardedInterstitialID, CreateAdRequest(),
        [self](std::unique_ptr<RewardedInterstitialAd> ad, std::optional<AdError> error) {
            AdController* c = self.get();
            if (!c) return;
            if (error) {
                c->info("Rewarded Interstitial ad load failed with error: " + error->message);
                return;
            }
            // The controller takes ownership before the handlers are attached, so from here they
            // can capture the plain pointer c.
            c->rewardedInterstitialAd = std::move(ad);
            c->info("Rewarded Interstitial ad loaded.");
            RewardedInterstitialAd& r = *c->rewardedInterstitialAd;
            r.onAdOpening = [c] { c->info("Rewarded Interstitial ad presented."); };
            r.onAdClosed = [c] {
                c->info("Rewarded Interstitial ad dismissed.");
                // Dropping the used ad makes ShowRewardedInterstitialAd report "not ready" and
                // removes it from isRewardedVideoAvailable.
                c->rewardedInterstitialAd.reset();
            };
            r.onAdImpression = [c] { c->info("Rewarded Interstitial ad recorded an impression."); };
            r.onAdFailedToShow = [c](const AdError& e) {
                c->info("Rewarded Interstitial ad failed to present with error: " + e.message);
                c->rewardedInterstitialAd.reset();
            };
            r.onAdPaid = [c](const AdValue& v) { c->paidLog("Rewarded Interstitial ad received a paid event.", v); };
        });
}

void AdController::ShowRewardedInterstitialAd() {
    if (!rewardedInterstitialAd) {
        info("Rewarded Interstitial ad is not ready yet.");
        return;
    }
    // The reward callback is passed to show(), whereas the rewarded format has its callback set at
    // request time.
    rewardedInterstitialAd->show([this](const Reward& r) {
        info("Rewarded Interstitial ad Rewarded : " + amountText(r.amount));
        UserCompletedRewardedVideo();
    });
}

void AdController::RequestAndLoadAppOpenAd() {
    Weak<AdController> self = this;
    AppOpenAd::load(MarqueeNetwork::of(scene()), AppOpenID, ScreenOrientation::Portrait, CreateAdRequest(),
                    [self](std::unique_ptr<AppOpenAd> ad, std::optional<AdError> error) {
                        if (AdController* c = self.get()) c->OnAppOpenAdLoad(std::move(ad), error);
                    });
}

void AdController::OnAppOpenAdLoad(std::unique_ptr<AppOpenAd> ad, const std::optional<AdError>& error) {
    if (error) {
        info("App Open ad failed to load with error: " + error->message);
        return;
    }
    info("App Open ad loaded. Please background the app and return.");
    appOpenAd = std::move(ad);
    // An ad loaded at 10:00 can be shown until just before 14:00, because IsAppOpenAdAvailable
    // compares with a strict less-than.
    appOpenExpireTime = scene().clock().now() + APPOPEN_TIMEOUT;
}

// --- showing ---

void AdController::interstitialShow(bool logWhenNone) {
    // AdsEnabled reads the setting again on each call, so an answer given during play takes effect
    // at the next show.
    if (!AdsEnabled()) return;
    // Marquee comes first, but only with a loaded ad; otherwise control falls through to Vidnet.
    if (useMarquee == LoadHalcyonAds::Yes && interstitialAd && interstitialAd->isLoaded()) {
        interstitialAd->show();
        return;
    }
    // Vidnet's load state is not checked here; a show that fails is reported to
    // OnVidnetAdsShowFailure. "No Ad Found" is therefore logged only when Vidnet is switched off.
    if (useVidnet == LoadVidnetAds::Yes) ShowNonRewardedVidnetAd();
    else if (logWhenNone) info("No Ad Found");
}

void AdController::ShowInterstitialAds() { interstitialShow(true); }
// The same choice of network as ShowInterstitialAds, but without the log line when there is
// nothing to show.
void AdController::ShowInterstitialForPause() { interstitialShow(false); }

void AdController::ShowBannerAds() {
    if (AdsEnabled() && bannerView) bannerView->show();
}

void AdController::hideBannerAd() {
    if (AdsEnabled() && bannerView) bannerView->hide();
}

void AdController::DestroyBannerAd() {
    if (bannerView) bannerView->destroy();
}

void AdController::ShowRewardedVideo() {
    if (!AdsEnabled()) return;
    // rewardedAd stays set after the first request, so with Marquee switched on the later branches
    // are reached only before that request.
    if (useMarquee == LoadHalcyonAds::Yes && rewardedAd) {
        rewardedAd->show(); // loaded or not: a failure to show is logged and reloads
        return;
    }
    if (useVidnet == LoadVidnetAds::Yes) {
        ShowVidnetRewardedAd();
        return;
    }
    // Reached with Vidnet switched off and no rewarded handle yet.
    if (useMarquee == LoadHalcyonAds::Yes && rewardedInterstitialAd) ShowRewardedInterstitialAd();
}

bool AdController::isRewardedVideoAvailable() const {
    // Tells whether a Marquee handle exists, not whether its ad has loaded. Vidnet is not counted.
    return useMarquee == LoadHalcyonAds::Yes && (rewardedAd || rewardedInterstitialAd);
}

// The common end of the Marquee rewarded, rewarded interstitial and Vidnet rewarded paths. It goes
// through DebugLog, so OnDebugLog subscribers receive "Reward Granted" as well as the log.
void AdController::UserCompletedRewardedVideo() { DebugLog("Reward Granted"); }

// --- app-open ---

void AdController::OnAppStateChanged(AppState state) {
    info(fmt::format("App State is {}", toString(state)));
    Weak<AdController> self = this;
    // The state is captured by value, so the queued closure acts on the change that was reported.
    // Changes other than Foreground are only logged.
    MarqueeNetwork::of(scene()).executeInUpdate([self, state] {
        if (AdController* c = self.get(); c && state == AppState::Foreground) c->ShowAppOpenAd();
    });
}

bool AdController::IsAppOpenAdAvailable() const {
    // The isShowingAppOpenAd test keeps a return to the foreground from showing the ad again while
    // it is already up.
    return !isShowingAppOpenAd && appOpenAd && scene().clock().now() < appOpenExpireTime;
}

void AdController::ShowAppOpenAd() {
    if (!IsAppOpenAdAvailable()) return;
    // Not bound to allowAds, but a run without ads shows none at all.
    if (noAdsInThisRun()) return;
    AppOpenAd& ad = *appOpenAd;
    ad.onAdClosed = [this] {
        info("App Open ad dismissed.");
        appOpenCleanup();
    };
    ad.onAdFailedToShow = [this](const AdError& e) {
        info("App Open ad failed to present with error: " + e.message);
        appOpenCleanup();
    };
    ad.onAdOpening = [this] { info("App Open ad opened."); };
    ad.onAdImpression = [this] { info("App Open ad recorded an impression."); };
    ad.onAdPaid = [this](const AdValue& v) { paidLog("App Open ad received a paid event.", v); };
    // Set before show(), so that a failure reported during that call clears the flag and is not
    // overwritten afterwards. The cleanup can also release the ad, so ad must not be used after
    // show().
    isShowingAppOpenAd = true;
    ad.show();
}

// Runs after both dismissal and failure to show. Clearing the flag and dropping the ad makes
// IsAppOpenAdAvailable false until OnAppOpenAdLoad stores another.
void AdController::appOpenCleanup() {
    isShowingAppOpenAd = false;
    if (appOpenAd) {
        appOpenAd->destroy();
        appOpenAd.reset();
    }
}

// --- links ---

// The store accounts' pages are deployment values (shell/Deployment); an account outside the
// table opens nothing.
void AdController::MoreGames() {
    // The enum's number is the key into the deployment values, so renumbering StoreName would
    // select another account's link.
    std::string link = DeploymentService::of(scene()).moreGamesLink(static_cast<int>(StoreName));
    if (!link.empty()) Application::of(scene()).openURL(link);
}

void AdController::PrivacyPolicy() {
    std::string link = DeploymentService::of(scene()).privacyLink(static_cast<int>(StoreName));
    if (!link.empty()) Application::of(scene()).openURL(link);
}

void AdController::RateUs() {
    Application& app = Application::of(scene());
    app.openURL(app.storePage());
}

} // namespace ct
