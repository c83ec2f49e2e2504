#include "platform/app/App.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

namespace ct {

bool isOpenableLink(std::string_view url) {
    if (url.empty() || url.size() > 2048) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    std::string lower(url.substr(0, 10));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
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
    m_scene.log().infof("Opening link: {}", u);
    m_opened.push_back(u);
    if (urlOpener) return urlOpener(u);
    return true;
}

NetworkReachability Application::internetReachability() const {
    return reachabilityProbe ? reachabilityProbe() : assumedReachability;
}

} // namespace ct
