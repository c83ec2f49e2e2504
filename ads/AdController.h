#pragma once
#include "platform/ads/Marquee.h"
#include "platform/ads/Vidnet.h"
#include "platform/core/ClassStatics.h"
#include "platform/core/Clock.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ct {

// In both switches 0 means yes.
enum class LoadHalcyonAds { Yes = 0, No = 1 };
enum class LoadVidnetAds { Yes = 0, No = 1 };
enum class BannerPos { Top = 0, Bottom = 1 };
enum class StoreName {
    Orvando = 0,
    Tullmark = 1,
    Quenby = 2,
    Lorwick = 3,
    Hestervale = 4,
    Mossgrave = 5,
    Wystrand = 6
};

using DebugEvent = std::function<void(const std::string& msg)>;

// A class-wide event whose subscriber list is swapped whole with compare-and-swap, so adding or
// removing a subscriber is atomic against a concurrent raise.
class DebugEventList {
public:
    using Token = int;
    Token subscribe(DebugEvent fn);
    void unsubscribe(Token token);
    void raise(const std::string& msg) const;
    void clear() { m_list.store(nullptr); }

private:
    using List = std::vector<std::pair<Token, DebugEvent>>;
    std::atomic<std::shared_ptr<const List>> m_list;
    std::atomic<Token> m_next{1};
};

// The game's one place for advertising and the menus' outward links. It drives the Marquee and
// Vidnet networks: starts both, loads every format, reloads the interstitial and rewarded ads
// after use or failure, shows the app-open ad on return to the foreground and logs every ad
// event. App-wide singleton in the first scene; the start-up runs in its first frame.
// After a failure, the interstitial and rewarded reloads wait 1 s, doubling up to 60 s, and the
// wait starts again at 1 s after a successful load: retrying at once spun every frame without a
// connection.
class AdController final : public Component,
                           public vidnet::InitializationListener,
                           public vidnet::LoadListener,
                           public vidnet::ShowListener {
public:
    static inline Weak<AdController> Instance;
    static inline DebugEventList OnDebugLog;
    static void resetStatics() {
        Instance.reset();
        OnDebugLog.clear();
    }
    static inline ClassStatics s_statics{&resetStatics};
    static constexpr std::chrono::hours APPOPEN_TIMEOUT{4};
    static constexpr double kFirstRetrySeconds = 1;
    static constexpr double kLongestRetrySeconds = 60;

    Clock::TimePoint appOpenExpireTime{};
    std::unique_ptr<marquee::AppOpenAd> appOpenAd;
    std::unique_ptr<marquee::BannerView> bannerView;
    std::unique_ptr<marquee::InterstitialAd> interstitialAd;
    std::unique_ptr<marquee::RewardedAd> rewardedAd;
    std::unique_ptr<marquee::RewardedInterstitialAd> rewardedInterstitialAd;
    bool isShowingAppOpenAd = false;
    // True once the privacy notice was answered ("PlayingTime" = 1), unless the run has no ads.
    bool allowAds = false;

    // Scene values.
    std::string BannerID, InterstitialID, RewardedID, RewardedInterstitialID, AppOpenID;
    std::string Vidnet_ID;
    std::string VIDEO_PLACEMENT;
    std::string REWARDED_VIDEO_PLACEMENT;
    ct::StoreName StoreName = ct::StoreName::Orvando;
    LoadHalcyonAds useMarquee = LoadHalcyonAds::Yes;
    LoadVidnetAds useVidnet = LoadVidnetAds::Yes;
    BannerPos bannerPos = BannerPos::Bottom;
    bool testMode = true;

    void ShowInterstitialAds();
    void ShowInterstitialForPause();
    void ShowBannerAds();
    void hideBannerAd();
    void ShowRewardedVideo();
    bool isRewardedVideoAvailable() const;
    void UserCompletedRewardedVideo();
    void MoreGames();
    void PrivacyPolicy();
    void RateUs();
    void ShowAppOpenAd();
    bool IsAppOpenAdAvailable() const;
    void OnAppStateChanged(marquee::AppState state);
    void DestroyBannerAd();
    void OnGameIDFieldChanged(const std::string& newInput) { Vidnet_ID = newInput; }
    void ToggleTestMode(bool isOn) { testMode = isOn; }
    bool AdsEnabled();

    // The links of each store account; an account outside the table has none.

    // Vidnet listener.
    void OnInitializationComplete() override;
    void OnInitializationFailed(vidnet::InitializationError error, const std::string& message) override;
    void OnVidnetAdsAdLoaded(const std::string& placementId) override;
    void OnVidnetAdsFailedToLoad(const std::string& placementId, vidnet::LoadError error,
                                 const std::string& message) override;
    void OnVidnetAdsShowFailure(const std::string& placementId, vidnet::ShowError error,
                                const std::string& message) override;
    void OnVidnetAdsShowStart(const std::string& placementId) override;
    void OnVidnetAdsShowClick(const std::string& placementId) override;
    void OnVidnetAdsShowComplete(const std::string& placementId, vidnet::ShowCompletionState state) override;

protected:
    void onCreated() override;
    void onStarted() override;
    void onDestroyed() override;

private:
    // One of the two formats that reload after a failure, with its wait.
    struct Retry {
        double nextSeconds = kFirstRetrySeconds;
        bool pending = false;
    };

    void InitializeVidnetAds();
    void LoadNonRewardedVidnetAd();
    void ShowNonRewardedVidnetAd();
    void LoadVidnetRewardedAd();
    void ShowVidnetRewardedAd();
    marquee::AdRequest CreateAdRequest() const;
    void RequestBannerAd();
    void RequestAndLoadInterstitialAd();
    void DestroyInterstitialAd();
    void RequestAndLoadRewardedAd();
    void RequestAndLoadRewardedInterstitialAd();
    void ShowRewardedInterstitialAd();
    void RequestAndLoadAppOpenAd();
    void OnAppOpenAdLoad(std::unique_ptr<marquee::AppOpenAd> ad, const std::optional<marquee::AdError>& error);
    void DebugLog(const std::string& msg);

    void info(const std::string& line);
    void paidLog(const char* what, const marquee::AdValue& value);
    void onMarqueeInitialized();
    void interstitialShow(bool logWhenNone);
    // After a failure of the interstitial (or rewarded) ad: request it again after its wait.
    void retryAfterFailure(Retry& retry, void (AdController::*request)(), const char* what, const std::string& why);
    Routine retryLater(double seconds, void (AdController::*request)(), Retry* retry);
    void appOpenCleanup();
    bool noAdsInThisRun() const;

    bool m_live = false;
    int m_appStateToken = 0;
    Retry m_interstitialRetry;
    Retry m_rewardedRetry;
};

} // namespace ct
