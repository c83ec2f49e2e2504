/*
 * Simulates the Marquee ads from request to closing. A load or show changes the ad's state and
 * posts its events to the network's dispatcher under the ad's guard, so a destroyed ad hears
 * nothing more. Ad holds the shared machinery: startLoad() leads to finishLoad() after a delay,
 * and showFullScreen() hands a card to AdScreen and waits for its end callback. The format classes
 * are thin entries into these, except the banner, which draws its own strip. Ads loaded through a
 * static load() are owned by the network until finishLoad() passes them on.
 */
#include "platform/ads/Marquee.h"

#include "platform/ads/AdScreen.h"
#include "platform/ads/AdsConfig.h"

#include <algorithm>

namespace ct::marquee {

namespace {
// Calls a copy: the handler may destroy the ad that holds it.
template <class F, class... A>
void fire(const F& handler, const A&... args) {
    if (!handler) return;
    F copy = handler;
    copy(args...);
}

// Wording for the card the player sees, with spaces; toString() gives the identifier form, such as
// "RewardedInterstitial".
std::string_view cardFormat(Format f) {
    switch (f) {
    case Format::Banner: return "Banner";
    case Format::Interstitial: return "Interstitial";
    case Format::Rewarded: return "Rewarded";
    case Format::RewardedInterstitial: return "Rewarded interstitial";
    case Format::AppOpen: return "App open";
    }
    return "";
}
} // namespace

std::string_view toString(AppState state) { return state == AppState::Foreground ? "Foreground" : "Background"; }

std::string_view toString(Format f) {
    switch (f) {
    case Format::Banner: return "Banner";
    case Format::Interstitial: return "Interstitial";
    case Format::Rewarded: return "Rewarded";
    case Format::RewardedInterstitial: return "RewardedInterstitial";
    case Format::AppOpen: return "AppOpen";
    }
    return "";
}

// --- Ad ---

Ad::Ad(MarqueeNetwork& network, Format format, std::string unitId)
    : m_network(network), m_format(format), m_unitId(std::move(unitId)) {}

Ad::~Ad() { destroy(); }

// Can be called again at no cost: m_destroyed makes later calls, including those from the
// destructors, return at once.
void Ad::destroy() {
    if (m_destroyed) return;
    // Set before the card is closed below: closeCard() runs the show's end callback synchronously,
    // and that callback must find the ad destroyed so that it posts no close event.
    m_destroyed = true;
    m_loaded = false;
    m_guard.reset(); // pending events are dropped
    if (m_showing) {
        m_showing = false;
        AdScreen::of(m_network.m_scene).closeCard();
    }
    // Another banner may have taken the strip since, so it is hidden just when this ad still holds
    // it.
    if (m_network.m_bannerOnScreen == this) {
        m_network.m_bannerOnScreen = nullptr;
        AdScreen::of(m_network.m_scene).hideBanner();
    }
}

void Ad::post(std::function<void()> action, double delay) {
    // After destroy() there is no guard left, and the action is discarded instead of being posted
    // unguarded.
    if (m_guard) m_network.m_dispatcher.post(delay, std::move(action), m_guard);
}

// Counts the request, even one that will fail, and withdraws a ready ad until the new load is
// over.
void Ad::startLoad() {
    if (m_destroyed) return;
    m_network.m_requests[static_cast<size_t>(m_format)]++;
    m_loaded = false;
    uint64_t serial = ++m_loadSerial; // a newer load replaces one still on its way
    post([this, serial] { finishLoad(serial); }, m_network.loadSeconds);
}

void Ad::finishLoad(uint64_t serial) {
    // Two quick loads get serials 1 and 2; when the first comes due, m_loadSerial is already 2, so
    // it returns and just the second reports.
    if (serial != m_loadSerial || m_destroyed) return;
    // The outcome is decided when the load comes due, not when it was asked for. Offline takes
    // precedence over noFill.
    std::optional<AdError> error;
    if (m_network.offline()) error = AdError{"Network error: the device is offline (code 2)."};
    else if (m_network.noFill) error = AdError{"No fill. (code 3)"};
    if (m_staticLoadDone) {
        if (!error) m_loaded = true;
        // Moved to a local because done may free this ad, and the member with it. No member may be
        // touched after the call. The loaded flag is set earlier, so the receiver can show the ad
        // straight away.
        auto done = std::move(m_staticLoadDone);
        done(error); // hands this ad over, or frees it
        return;
    }
    if (error) {
        fire(onAdFailedToLoad, *error);
        return;
    }
    m_loaded = true;
    // A banner whose show() came before the load finished appears here. The event goes last, since
    // its handler may destroy the ad.
    if (m_format == Format::Banner) static_cast<BannerView*>(this)->display();
    fire(onAdLoaded);
}

// Tries the failure cases in order, then puts the card up. A refusal leaves m_loaded as it was, so
// a ready ad can be shown again later.
void Ad::showFullScreen(std::function<void(const Reward&)> onReward) {
    if (m_destroyed) return;
    std::optional<AdError> error;
    // Checked before readiness, so the forced failure is used up even by an ad that was not
    // loaded; the exchange empties it for the next show.
    if (!m_network.failNextShow.empty()) {
        error = AdError{std::exchange(m_network.failNextShow, {})};
    } else if (!m_loaded) {
        error = AdError{"The ad is not ready to be shown."};
    } else {
        AdCardLook look{"Marquee", std::string(cardFormat(m_format)),
                        m_format == Format::Rewarded || m_format == Format::RewardedInterstitial, false,
                        m_network.showSeconds};
        // Runs when AdScreen ends the card. The reward is posted before the close event, and with
        // equal due times the dispatcher keeps that order. An early close, or a format that passes
        // no onReward, yields just the close event.
        auto ended = [this, onReward](bool completed) {
            if (m_destroyed) return;
            m_showing = false;
            if (completed && onReward) {
                Reward r = m_network.reward;
                post([onReward, r] { onReward(r); });
            }
            post([this] { fire(onAdClosed); });
        };
        if (!AdScreen::of(m_network.m_scene).showCard(look, nullptr, ended))
            error = AdError{"Another ad is already showing."};
    }
    if (error) {
        post([this, e = *error] { fire(onAdFailedToShow, e); });
        return;
    }
    m_loaded = false; // one show per load
    m_showing = true;
    // The amount is fixed at show time. An interstitial has index 1, so by default it pays 12000
    // micros, which is 0.012 of the currency unit.
    AdValue paid{m_network.currencyCode, m_network.paidMicros[static_cast<size_t>(m_format)]};
    post([this] { fire(onAdOpening); });
    post([this] { fire(onAdImpression); });
    post([this, paid] { fire(onAdPaid, paid); });
}

// --- the formats ---

BannerView::BannerView(MarqueeNetwork& network, std::string unitId, AdSize size, AdPosition position)
    : Ad(network, Format::Banner, std::move(unitId)), m_size(size), m_position(position) {}

// Leaves the screen while the object is still a whole BannerView; the base destructor's destroy()
// then has nothing to do.
BannerView::~BannerView() { destroy(); }

void BannerView::loadAd(const AdRequest&) { startLoad(); }

void BannerView::show() {
    if (isDestroyed()) return;
    // Remembered even when nothing is loaded yet, so that finishLoad() can display the strip.
    m_wanted = true;
    if (isLoaded()) display();
}

// Keeps the loaded ad, so a later show() needs no new load. A strip held by another banner is left
// alone.
void BannerView::hide() {
    m_wanted = false;
    if (network().m_bannerOnScreen == this) {
        network().m_bannerOnScreen = nullptr;
        AdScreen::of(network().m_scene).hideBanner();
    }
}

bool BannerView::isVisible() const {
    return network().m_bannerOnScreen == this && AdScreen::of(network().m_scene).bannerShowing();
}

// Takes the strip over from whichever banner had it; that one then reports itself as not visible.
void BannerView::display() {
    if (!m_wanted || isDestroyed()) return;
    network().m_bannerOnScreen = this;
    // A tap opens the ad's page over the game for a moment, as a real banner's landing page would.
    AdScreen::of(network().m_scene)
        .showBanner(m_position == AdPosition::Top, "Marquee test banner \u00b7 a sample ad", [this] {
            post([this] { fire(onAdOpening); });
            post([this] { fire(onAdClosed); }, 0.5);
        });
    // Impression and payment are reported once per BannerView, however often it is hidden, shown
    // or reloaded.
    if (!m_paidOnce) {
        m_paidOnce = true;
        AdValue paid{network().currencyCode, network().paidMicros[static_cast<size_t>(Format::Banner)]};
        post([this] { fire(onAdImpression); });
        post([this, paid] { fire(onAdPaid, paid); });
    }
}

InterstitialAd::InterstitialAd(MarqueeNetwork& network, std::string unitId)
    : Ad(network, Format::Interstitial, std::move(unitId)) {}
void InterstitialAd::loadAd(const AdRequest&) { startLoad(); }
void InterstitialAd::show() { showFullScreen(nullptr); }

RewardedAd::RewardedAd(MarqueeNetwork& network, std::string unitId)
    : Ad(network, Format::Rewarded, std::move(unitId)) {}
void RewardedAd::loadAd(const AdRequest&) { startLoad(); }
void RewardedAd::show() {
    // The handler is looked up when the reward arrives, so it may be set after show().
    showFullScreen([this](const Reward& r) { fire(onUserEarnedReward, r); });
}

RewardedInterstitialAd::RewardedInterstitialAd(MarqueeNetwork& network, std::string unitId)
    : Ad(network, Format::RewardedInterstitial, std::move(unitId)) {}

void RewardedInterstitialAd::load(MarqueeNetwork& network, std::string unitId, const AdRequest&, LoadCallback done) {
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<RewardedInterstitialAd> made(new RewardedInterstitialAd(network, std::move(unitId)));
    network.loadInFlight(std::move(made), std::move(done));
}

void RewardedInterstitialAd::show(std::function<void(const Reward&)> onReward) { showFullScreen(std::move(onReward)); }

AppOpenAd::AppOpenAd(MarqueeNetwork& network, std::string unitId, ScreenOrientation orientation)
    : Ad(network, Format::AppOpen, std::move(unitId)), m_orientation(orientation) {}

void AppOpenAd::load(MarqueeNetwork& network, std::string unitId, ScreenOrientation orientation, const AdRequest&,
                     LoadCallback done) {
    std::unique_ptr<AppOpenAd> made(new AppOpenAd(network, std::move(unitId), orientation));
    network.loadInFlight(std::move(made), std::move(done));
}

void AppOpenAd::show() { showFullScreen(nullptr); }

// --- the network ---

bool MarqueeNetwork::offline() const {
    auto* config = m_scene.findService<AdsConfig>();
    return config && config->offline;
}

void MarqueeNetwork::initialize(std::function<void(const InitializationStatus&)> onComplete) {
    m_dispatcher.post(initSeconds, [this, onComplete = std::move(onComplete)] {
        m_initialized = true;
        if (onComplete) onComplete(InitializationStatus{true, "Marquee test network (simulated)"});
    });
}

// Moves the ad out before erasing its slot, so the erase does not free it. Gives null when the ad
// is not in flight.
std::unique_ptr<Ad> MarqueeNetwork::takeInFlight(Ad* ad) {
    auto it = std::find_if(m_inFlight.begin(), m_inFlight.end(), [ad](const auto& p) { return p.get() == ad; });
    if (it == m_inFlight.end()) return nullptr;
    std::unique_ptr<Ad> owned = std::move(*it);
    m_inFlight.erase(it);
    return owned;
}

int MarqueeNetwork::subscribeAppStateChanged(std::function<void(AppState)> handler) {
    m_appState.emplace_back(m_nextToken, std::move(handler));
    // Returns the token just stored, then advances: the first subscriber gets 1, the next 2, and
    // tokens are not reused after unsubscribing.
    return m_nextToken++;
}

void MarqueeNetwork::unsubscribeAppStateChanged(int token) {
    std::erase_if(m_appState, [token](const auto& s) { return s.first == token; });
}

void MarqueeNetwork::onApplicationPause(bool paused) {
    // Iterating a copy also means that a handler removed by an earlier one in the same pass is
    // still called this time.
    auto subscribers = m_appState; // a handler may unsubscribe
    for (auto& [token, handler] : subscribers) handler(paused ? AppState::Background : AppState::Foreground);
}

} // namespace ct::marquee
