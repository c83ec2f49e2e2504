#pragma once
// Application services: quit, the package identifier, links, network reachability, the platform
// name and the screen sleep time-out. A scene service: `Application::of(scene)`. The window
// backend plugs in the real link opener and reachability probe; without one (headless) a link is
// only logged and the network reads as reachable unless a test says otherwise.
#include "platform/core/Scene.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ct {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

namespace SleepTimeout {
inline constexpr int NeverSleep = -2;
inline constexpr int SystemSetting = -1;
} // namespace SleepTimeout

class Application final : public Service {
public:
    static constexpr std::string_view kPackageIdentifier = "org.countertop.game";

    explicit Application(Scene& scene) : m_scene(scene) {}
    static Application& of(Scene& scene) { return scene.service<Application>(); }

    std::string_view identifier() const { return kPackageIdentifier; }
    // This game's page in the store app ("market://details?id=" + identifier); openURL turns it
    // into the store's web page where there is no store app.
    std::string storePage() const { return "market://details?id=" + std::string(identifier()); }
    // "Linux", "Android", "Windows", "Mac OS X", ...: the system the build runs on.
    std::string platformName() const;
    // Logs "Opening link: URL" and hands it to the system's browser or store app. Only http,
    // https, market and mailto links are opened; anything else is logged as refused and false
    // is returned. Without a store app (see storeWebHost) a market link is logged as
    // "Opening link: market://X as WEB" and WEB is handed over instead.
    bool openURL(std::string_view url);
    // Only Android has the store app that market:// links need.
    bool hasStoreApp() const { return platformName() == "Android"; }
    // The store's web site ("https://host"), set from the deployment values: where there is no
    // store app, market://X opens storeWebHost + "/store/apps/" + X. Empty: market links are
    // handed over as they are.
    std::string storeWebHost;
    void quit() { m_scene.requestQuit(); }
    NetworkReachability internetReachability() const;
    // Seconds, or SleepTimeout::NeverSleep / SystemSetting; the window backend applies it.
    void setSleepTimeout(int value) { m_scene.screen().sleepTimeout = value; }
    int sleepTimeout() const { return m_scene.screen().sleepTimeout; }

    // --- set by backends and tests ---
    std::function<bool(const std::string& url)> urlOpener;
    std::function<NetworkReachability()> reachabilityProbe;
    NetworkReachability assumedReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    // What was handed to the system (or would have been, headless), in order.
    const std::vector<std::string>& openedLinks() const { return m_opened; }

private:
    Scene& m_scene;
    std::vector<std::string> m_opened;
};

// A link the system may be asked to open: a known scheme, no spaces or control characters.
bool isOpenableLink(std::string_view url);

} // namespace ct
