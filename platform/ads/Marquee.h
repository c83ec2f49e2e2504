#pragma once
// The Marquee network: a simulated mobile ads service with five formats (banner, interstitial,
// rewarded, rewarded interstitial, app-open). No real network exists here; this one behaves like
// one as the game sees it:
// - initialize() completes after initSeconds; a load completes after loadSeconds (unscaled, so
//   headless runs see the same sequence); every callback and event runs through the network's
//   main-thread dispatcher, in a later frame than the call that caused it.
// - A shown full-screen ad is a card over the game (AdScreen) that the player closes, or that
//   closes itself after showSeconds; a rewarded one reports its reward when it runs to the end.
//   An ad is used by one show: it must be loaded again after it.
// - A loaded banner stays hidden until show(); it is a strip at the top or bottom.
// - Failures: AdsConfig::offline fails every load with a network error; `noFill` fails every load
//   with "No fill."; failNextShow makes the next show fail with its message.
// The app's background and foreground changes reach the app-state subscribers at once.
// Ad objects belong to their caller; destroying one drops its pending events and takes it off
// the screen. A scene service: MarqueeNetwork::of(scene).
#include "platform/ads/AdDispatcher.h"
#include "platform/core/Scene.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ct::marquee {

struct AdError {
    std::string message;
};
struct AdValue {
    std::string currencyCode;
    int64_t value = 0; // micros of the currency
};
struct Reward {
    std::string type;
    double amount = 0;
};
struct AdSize {
    int width = 320;
    int height = 50;
    static AdSize banner() { return {320, 50}; }
};
enum class AdPosition { Top, Bottom };
enum class ScreenOrientation { Portrait, Landscape };
enum class AppState { Background = 0, Foreground = 1 };
std::string_view toString(AppState state); // "Background", "Foreground"

enum class TagForChildDirectedTreatment { Unspecified = -1, False = 0, True = 1 };
struct RequestConfiguration {
    std::vector<std::string> testDeviceIds;
    TagForChildDirectedTreatment tagForChildDirectedTreatment = TagForChildDirectedTreatment::Unspecified;
};
struct InitializationStatus {
    bool ready = false;
    std::string description;
};

class AdRequest {
public:
    class Builder {
    public:
        Builder& addKeyword(std::string keyword) {
            m_keywords.push_back(std::move(keyword));
            return *this;
        }
        AdRequest build() const { return AdRequest(m_keywords); }

    private:
        std::vector<std::string> m_keywords;
    };
    const std::vector<std::string>& keywords() const { return m_keywords; }

private:
    explicit AdRequest(std::vector<std::string> k) : m_keywords(std::move(k)) {}
    std::vector<std::string> m_keywords;
};

// The network's published sample units: they always fill with test ads.
namespace SampleUnit {
inline constexpr std::string_view Banner = "mq-sample/banner";
inline constexpr std::string_view Interstitial = "mq-sample/interstitial";
inline constexpr std::string_view Rewarded = "mq-sample/rewarded";
inline constexpr std::string_view RewardedInterstitial = "mq-sample/rewarded-interstitial";
} // namespace SampleUnit
// The test-device entry that stands for every emulator.
inline constexpr std::string_view kSimulatorDevice = "SIMULATOR";

enum class Format { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen };
inline constexpr size_t kFormatCount = 5;
std::string_view toString(Format format); // "Banner", "Interstitial", "Rewarded", ...

class MarqueeNetwork;

// What every format has. Event handlers are set by the owner; each runs through the dispatcher.
class Ad {
public:
    virtual ~Ad();
    Ad(const Ad&) = delete;
    Ad& operator=(const Ad&) = delete;

    Format format() const { return m_format; }
    const std::string& unitId() const { return m_unitId; }
    bool isLoaded() const { return m_loaded && !m_destroyed; }
    bool isShowing() const { return m_showing; }
    bool isDestroyed() const { return m_destroyed; }
    // Takes the ad off the screen and drops its pending events; later calls on it do nothing.
    void destroy();

    std::function<void()> onAdLoaded;
    std::function<void(const AdError&)> onAdFailedToLoad;
    std::function<void()> onAdOpening; // opened, presented
    std::function<void()> onAdClosed;  // closed, dismissed
    std::function<void()> onAdImpression;
    std::function<void(const AdError&)> onAdFailedToShow;
    std::function<void(const AdValue&)> onAdPaid;
    std::function<void(const Reward&)> onUserEarnedReward;

protected:
    Ad(MarqueeNetwork& network, Format format, std::string unitId);
    void startLoad();
    void showFullScreen(std::function<void(const Reward&)> onReward);
    MarqueeNetwork& network() const { return m_network; }
    void post(std::function<void()> action, double delay = 0);

private:
    friend class MarqueeNetwork;
    friend class BannerView;
    void finishLoad(uint64_t serial);

    MarqueeNetwork& m_network;
    Format m_format;
    std::string m_unitId;
    AdGuard m_guard = makeAdGuard();
    uint64_t m_loadSerial = 0;
    bool m_loaded = false;
    bool m_showing = false;
    bool m_destroyed = false;
    // For the static loads: the callback that takes the ad once its load has finished.
    std::function<void(std::optional<AdError>)> m_staticLoadDone;
};

class BannerView final : public Ad {
public:
    BannerView(MarqueeNetwork& network, std::string unitId, AdSize size, AdPosition position);
    ~BannerView() override;
    void loadAd(const AdRequest& request);
    // Shows the strip now when loaded, else as soon as it loads.
    void show();
    void hide();
    bool isVisible() const;
    AdPosition position() const { return m_position; }
    AdSize size() const { return m_size; }

private:
    friend class MarqueeNetwork;
    friend class Ad;
    void display();
    AdSize m_size;
    AdPosition m_position;
    bool m_wanted = false;
    bool m_paidOnce = false;
};

class InterstitialAd final : public Ad {
public:
    InterstitialAd(MarqueeNetwork& network, std::string unitId);
    void loadAd(const AdRequest& request);
    void show();
};

class RewardedAd final : public Ad {
public:
    RewardedAd(MarqueeNetwork& network, std::string unitId);
    void loadAd(const AdRequest& request);
    // The reward goes to onUserEarnedReward.
    void show();
};

// Loaded through load(), which hands the ad over once it is ready, or an error.
class RewardedInterstitialAd final : public Ad {
public:
    using LoadCallback = std::function<void(std::unique_ptr<RewardedInterstitialAd>, std::optional<AdError>)>;
    static void load(MarqueeNetwork& network, std::string unitId, const AdRequest& request, LoadCallback done);
    void show(std::function<void(const Reward&)> onReward);

private:
    RewardedInterstitialAd(MarqueeNetwork& network, std::string unitId);
};

class AppOpenAd final : public Ad {
public:
    using LoadCallback = std::function<void(std::unique_ptr<AppOpenAd>, std::optional<AdError>)>;
    static void load(MarqueeNetwork& network, std::string unitId, ScreenOrientation orientation,
                     const AdRequest& request, LoadCallback done);
    void show();
    ScreenOrientation orientation() const { return m_orientation; }

private:
    AppOpenAd(MarqueeNetwork& network, std::string unitId, ScreenOrientation orientation);
    ScreenOrientation m_orientation;
};

class MarqueeNetwork final : public Service {
public:
    explicit MarqueeNetwork(Scene& scene) : m_scene(scene), m_dispatcher(scene) {}
    static MarqueeNetwork& of(Scene& scene) { return scene.service<MarqueeNetwork>(); }

    void setiOSAppPauseOnBackground(bool on) { m_pauseOnBackground = on; }
    bool iOSAppPauseOnBackground() const { return m_pauseOnBackground; }
    void setRequestConfiguration(RequestConfiguration config) { m_config = std::move(config); }
    const RequestConfiguration& requestConfiguration() const { return m_config; }
    // onComplete runs in a later frame, after initSeconds, whether or not the network is reachable.
    void initialize(std::function<void(const InitializationStatus&)> onComplete);
    bool initialized() const { return m_initialized; }

    // The app-state notifier: subscribers hear every change to the background and back.
    int subscribeAppStateChanged(std::function<void(AppState)> handler);
    void unsubscribeAppStateChanged(int token);
    // The main-thread dispatcher: runs the action during a later frame.
    void executeInUpdate(std::function<void()> action) { m_dispatcher.post(0, std::move(action)); }

    // --- simulation: what tests and the command line change ---
    double initSeconds = 0.2;
    double loadSeconds = 0.3;
    double showSeconds = 5;
    bool noFill = false;
    std::string failNextShow; // not empty: the next show of any format fails with this message
    Reward reward{"coins", 10};
    std::string currencyCode = "USD";
    std::array<int64_t, kFormatCount> paidMicros{1500, 12000, 30000, 24000, 8000}; // by Format
    // Loads asked for, by format, since the scene began.
    int requestCount(Format f) const { return m_requests[static_cast<size_t>(f)]; }
    bool offline() const;
    AdDispatcher& dispatcher() { return m_dispatcher; }

    void onTriggerPhase() override { m_dispatcher.run(); }
    void onApplicationPause(bool paused) override;

private:
    friend class Ad;
    friend class BannerView;
    Scene& m_scene;
    AdDispatcher m_dispatcher;
    RequestConfiguration m_config;
    bool m_pauseOnBackground = false;
    bool m_initialized = false;
    std::vector<std::pair<int, std::function<void(AppState)>>> m_appState;
    int m_nextToken = 1;
    std::array<int, kFormatCount> m_requests{};
    const BannerView* m_bannerOnScreen = nullptr;

    // The network holds a statically loaded ad until its load is over; then it goes to `done`
    // (or is freed on failure).
    template <class T>
    void loadInFlight(std::unique_ptr<T> ad, std::function<void(std::unique_ptr<T>, std::optional<AdError>)> done) {
        T* raw = ad.get();
        raw->m_staticLoadDone = [this, raw, done = std::move(done)](std::optional<AdError> error) {
            std::unique_ptr<T> owned(static_cast<T*>(takeInFlight(raw).release()));
            if (error) owned.reset();
            done(std::move(owned), error);
        };
        m_inFlight.push_back(std::move(ad));
        raw->startLoad();
    }
    std::unique_ptr<Ad> takeInFlight(Ad* ad);
    friend class RewardedInterstitialAd;
    friend class AppOpenAd;
    std::vector<std::unique_ptr<Ad>> m_inFlight; // last: freed first, while the rest still stands
};

} // namespace ct::marquee
