#pragma once
// The Vidnet network: a simulated video ads service with placements (a plain video and a
// rewarded video) that are initialised, loaded and shown with listeners. Like the Marquee network
// it completes after short delays of unscaled time (initSeconds, loadSeconds) and calls every
// listener through its own dispatcher, in a later frame. A shown placement is a card over the game
// (AdScreen) with a "Learn more" button; it completes after showSeconds, or is skipped when the
// player closes it earlier. A placement is used by one show and must be loaded again after it.
// AdsConfig::offline fails every load with Timeout, as a phone without a connection would; noFill
// fails them with NoFill; failNextShow fails the next show. Loads before initialisation fail with
// InitializeFailed, shows with NotInitialized. Listener callbacks are
// dropped once the listener is destroyed. A scene service: VidnetNetwork::of(scene).
#include "platform/ads/AdDispatcher.h"
#include "platform/core/Scene.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace ct::vidnet {

enum class InitializationError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };
enum class LoadError { Unknown, InitializeFailed, InternalError, InvalidArgument, NoFill, Timeout };
enum class ShowError {
    NotInitialized,
    NotReady,
    VideoPlayerError,
    InvalidArgument,
    NoConnection,
    AlreadyShowing,
    InternalError,
    Timeout
};
enum class ShowCompletionState { Skipped, Completed, Unknown };
// The names the network gives them in its messages: "NO_FILL", "COMPLETED", ...
std::string_view toString(InitializationError e);
std::string_view toString(LoadError e);
std::string_view toString(ShowError e);
std::string_view toString(ShowCompletionState s);

// A listener's callbacks stop once it is destroyed, even those already on their way.
class ListenerLifetime {
public:
    virtual ~ListenerLifetime() = default;
    std::weak_ptr<const void> lifetime() const { return m_guard; }

private:
    AdGuard m_guard = makeAdGuard();
};

class InitializationListener : public virtual ListenerLifetime {
public:
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(InitializationError error, const std::string& message) = 0;
};

class LoadListener : public virtual ListenerLifetime {
public:
    virtual void OnVidnetAdsAdLoaded(const std::string& placementId) = 0;
    virtual void OnVidnetAdsFailedToLoad(const std::string& placementId, LoadError error,
                                         const std::string& message) = 0;
};

class ShowListener : public virtual ListenerLifetime {
public:
    virtual void OnVidnetAdsShowFailure(const std::string& placementId, ShowError error,
                                        const std::string& message) = 0;
    virtual void OnVidnetAdsShowStart(const std::string& placementId) = 0;
    virtual void OnVidnetAdsShowClick(const std::string& placementId) = 0;
    virtual void OnVidnetAdsShowComplete(const std::string& placementId, ShowCompletionState state) = 0;
};

class VidnetNetwork final : public Service {
public:
    explicit VidnetNetwork(Scene& scene) : m_scene(scene), m_dispatcher(scene) {}
    static VidnetNetwork& of(Scene& scene) { return scene.service<VidnetNetwork>(); }

    // The platforms the network serves: Android, iOS and, for this simulation, the desktops.
    bool isSupported() const;
    // An empty game id fails with InvalidArgument; a second call reports as the first did.
    void initialize(const std::string& gameId, bool testMode, InitializationListener* listener);
    bool isInitialized() const { return m_initialized; }
    bool testMode() const { return m_testMode; }
    const std::string& gameId() const { return m_gameId; }
    void load(const std::string& placementId, LoadListener* listener);
    void show(const std::string& placementId, ShowListener* listener);
    bool isReady(const std::string& placementId) const;

    // --- simulation ---
    double initSeconds = 0.2;
    double loadSeconds = 0.3;
    double showSeconds = 5;
    bool noFill = false;
    std::string failNextShow; // not empty: the next show fails (InternalError) with this message
    int loadCount() const { return m_loads; }
    bool offline() const;

    void onTriggerPhase() override { m_dispatcher.run(); }

private:
    enum class Placement { Loading, Ready };
    Scene& m_scene;
    AdDispatcher m_dispatcher;
    std::map<std::string, Placement, std::less<>> m_placements;
    std::string m_gameId;
    bool m_testMode = false;
    bool m_initialized = false;
    int m_loads = 0;
};

} // namespace ct::vidnet
