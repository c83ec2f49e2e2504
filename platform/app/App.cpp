/*
 * Decides which links may leave the game and where they go. openURL() checks the link, turns a
 * store link into a web address where there is no store app, checks that result again, records it
 * and passes it to the opener if one is set.
 */
#include "platform/app/App.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

namespace ct {

namespace {
std::string lowerPrefix(std::string_view s, size_t n) {
    std::string lower(s.substr(0, n));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}
} // namespace

bool isOpenableLink(std::string_view url) {
    if (url.empty() || url.size() > 2048) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    std::string lower = lowerPrefix(url, 10);
    for (std::string_view scheme : {"http://", "https://", "market://", "mailto:"})
        if (lower.starts_with(scheme) && url.size() > scheme.size()) return true;
    return false;
}

std::string Application::platformName() const { return SDL_GetPlatform(); }

bool Application::openURL(std::string_view url) {
    std::string u(url);
    if (!isOpenableLink(u)) {
        m_scene.log().errorf("Refused to open link: {}", u);
        return false;
    }
    std::string target = u;
    if (!storeWebHost.empty() && !hasStoreApp() && lowerPrefix(u, 9) == "market://") {
        target = storeWebHost + "/store/apps/" + u.substr(9);
        if (!isOpenableLink(target)) {
            m_scene.log().errorf("Refused to open link: {} as {}", u, target);
            return false;
        }
        m_scene.log().infof("Opening link: {} as {}", u, target);
    } else {
        m_scene.log().infof("Opening link: {}", u);
    }
    // Recorded before the opener runs, so a link it fails to open is listed too.
    m_opened.push_back(target);
    if (urlOpener) return urlOpener(target);
    return true;
}

NetworkReachability Application::internetReachability() const {
    return reachabilityProbe ? reachabilityProbe() : assumedReachability;
}

} // namespace ct
