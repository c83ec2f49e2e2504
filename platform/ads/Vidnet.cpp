/*
 * Simulates the Vidnet network, where ads are named placements and not objects. m_placements
 * carries the state: load() marks a placement Loading, its delayed action turns it Ready or
 * removes it, and a successful show() uses it up. Results go to the caller's listener through the
 * dispatcher, guarded by the listener's lifetime, so they arrive in a later frame and are dropped
 * once the listener is gone. initialize() has to complete before load() and show() can succeed.
 */
#include "platform/ads/Vidnet.h"

#include "platform/ads/AdScreen.h"
#include "platform/ads/AdsConfig.h"
#include "platform/app/App.h"

namespace ct::vidnet {

std::string_view toString(InitializationError e) {
    switch (e) {
    case InitializationError::Unknown: return "UNKNOWN";
    case InitializationError::InternalError: return "INTERNAL_ERROR";
    case InitializationError::InvalidArgument: return "INVALID_ARGUMENT";
    case InitializationError::AdBlockerDetected: return "AD_BLOCKER_DETECTED";
    }
    // Reached for a value outside the listed cases, as in the other conversions here.
    return "UNKNOWN";
}

std::string_view toString(LoadError e) {
    switch (e) {
    case LoadError::Unknown: return "UNKNOWN";
    case LoadError::InitializeFailed: return "INITIALIZE_FAILED";
    case LoadError::InternalError: return "INTERNAL_ERROR";
    case LoadError::InvalidArgument: return "INVALID_ARGUMENT";
    case LoadError::NoFill: return "NO_FILL";
    case LoadError::Timeout: return "TIMEOUT";
    }
    return "UNKNOWN";
}

std::string_view toString(ShowError e) {
    switch (e) {
    case ShowError::NotInitialized: return "NOT_INITIALIZED";
    case ShowError::NotReady: return "NOT_READY";
    case ShowError::VideoPlayerError: return "VIDEO_PLAYER_ERROR";
    case ShowError::InvalidArgument: return "INVALID_ARGUMENT";
    case ShowError::NoConnection: return "NO_CONNECTION";
    case ShowError::AlreadyShowing: return "ALREADY_SHOWING";
    case ShowError::InternalError: return "INTERNAL_ERROR";
    case ShowError::Timeout: return "TIMEOUT";
    }
    // The cases above include no unknown value, so an unlisted one is reported as an internal
    // error.
    return "INTERNAL_ERROR";
}

std::string_view toString(ShowCompletionState s) {
    switch (s) {
    case ShowCompletionState::Skipped: return "SKIPPED";
    case ShowCompletionState::Completed: return "COMPLETED";
    case ShowCompletionState::Unknown: return "UNKNOWN";
    }
    return "UNKNOWN";
}

bool VidnetNetwork::isSupported() const {
    std::string p = Application::of(m_scene).platformName();
    // Exact, case-sensitive names; any other platform name counts as unsupported.
    return p == "Android" || p == "iOS" || p == "Linux" || p == "Windows" || p == "Mac OS X";
}

bool VidnetNetwork::offline() const {
    auto* config = m_scene.findService<AdsConfig>();
    // Without an AdsConfig service the device counts as online.
    return config && config->offline;
}

void VidnetNetwork::initialize(const std::string& gameId, bool testMode, InitializationListener* listener) {
    // Without a listener the call does nothing at all: the network is not initialised either.
    if (!listener) return;
    m_dispatcher.post(
        initSeconds,
        [this, gameId, testMode, listener] {
            if (gameId.empty()) {
                listener->OnInitializationFailed(InitializationError::InvalidArgument, "The game ID is empty.");
                return;
            }
            m_gameId = gameId;
            m_testMode = testMode;
            // Set before the callback, so the listener can call load() from inside it.
            m_initialized = true;
            listener->OnInitializationComplete();
        },
        listener->lifetime());
}

void VidnetNetwork::load(const std::string& placementId, LoadListener* listener) {
    ++m_loads;
    // Captured at the call, so a load asked for too early fails even if initialisation completes
    // during its delay. Offline and noFill are read later, when the load comes due.
    bool initialized = m_initialized; // a load asked for before initialisation fails
    // Replaces a Ready entry too: a placement being reloaded cannot be shown until the new load is
    // over.
    if (initialized) m_placements[placementId] = Placement::Loading;
    auto done = [this, placementId, listener, initialized] {
        LoadError error = LoadError::Unknown;
        std::string message;
        if (!initialized) {
            error = LoadError::InitializeFailed;
            message = "Vidnet is not initialized.";
        } else if (offline()) {
            error = LoadError::Timeout;
            message = "The device is offline: no connection to the ad server.";
        } else if (noFill) {
            error = LoadError::NoFill;
            message = "No fill for placement " + placementId + ".";
        }
        // The message doubles as the failure flag, so each failing branch above has to set a text;
        // an empty one means the load succeeded.
        if (!message.empty()) {
            m_placements.erase(placementId);
            if (listener) listener->OnVidnetAdsFailedToLoad(placementId, error, message);
            return;
        }
        // Marked Ready before the callback, so the listener can show the placement from inside it.
        m_placements[placementId] = Placement::Ready;
        if (listener) listener->OnVidnetAdsAdLoaded(placementId);
    };
    // A load without a listener still makes the placement ready; there is just no lifetime to
    // guard it with.
    if (listener) m_dispatcher.post(loadSeconds, done, listener->lifetime());
    else m_dispatcher.post(loadSeconds, done);
}

bool VidnetNetwork::isReady(const std::string& placementId) const {
    auto it = m_placements.find(placementId);
    return it != m_placements.end() && it->second == Placement::Ready;
}

void VidnetNetwork::show(const std::string& placementId, ShowListener* listener) {
    if (!listener) return;
    // Failures are posted too, so the listener is never called from inside show() itself.
    auto fail = [this, listener, placementId](ShowError e, std::string message) {
        m_dispatcher.post(
            0, [listener, placementId, e, message] { listener->OnVidnetAdsShowFailure(placementId, e, message); },
            listener->lifetime());
    };
    if (!m_initialized) return fail(ShowError::NotInitialized, "Vidnet is not initialized.");
    // Comes after the initialisation check, so a show refused there does not use up the forced
    // failure, but before the readiness check, so an unready placement does.
    if (!failNextShow.empty()) return fail(ShowError::InternalError, std::exchange(failNextShow, {}));
    if (!isReady(placementId)) return fail(ShowError::NotReady, "Placement " + placementId + " is not ready.");
    // Not rewarded but clickable: the countdown reads "Closes in", and "Learn more" is visible.
    // Placement "intro" would give the line "Vidnet · video intro · test ad".
    AdCardLook look{"Vidnet", "video " + placementId, false, true, showSeconds};
    // Taken now because the card can outlast the listener, and the callbacks below could then no
    // longer ask it for its lifetime.
    auto guard = listener->lifetime();
    auto click = [this, listener, placementId, guard] {
        m_dispatcher.post(
            0, [listener, placementId] { listener->OnVidnetAdsShowClick(placementId); }, guard);
    };
    auto ended = [this, listener, placementId, guard](bool completed) {
        // Running to the end counts as Completed; closing early, or losing the canvas, counts as
        // Skipped.
        ShowCompletionState state = completed ? ShowCompletionState::Completed : ShowCompletionState::Skipped;
        m_dispatcher.post(
            0, [listener, placementId, state] { listener->OnVidnetAdsShowComplete(placementId, state); }, guard);
    };
    if (!AdScreen::of(m_scene).showCard(look, click, ended))
        return fail(ShowError::AlreadyShowing, "Another ad is already showing.");
    // Reached once the card is up, so a show refused because of another ad leaves the placement
    // Ready for a new try.
    m_placements.erase(placementId); // one show per load
    // Posted before the card can be clicked or ended, so the start event comes ahead of those.
    m_dispatcher.post(
        0, [listener, placementId] { listener->OnVidnetAdsShowStart(placementId); }, guard);
}

} // namespace ct::vidnet
