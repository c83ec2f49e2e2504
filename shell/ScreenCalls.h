#pragma once
// What the waiter screens call outside the shell. The advertising controller sits in a room above
// the shell, so a screen gets its ad and link operations bound by its scene builder, as a button
// gets its handler; an operation left unbound does nothing. The click sound and the popup are
// the shell's own singletons.
#include <functional>

namespace ct {

class Scene;
class Manager_popup;

struct ScreenAds {
    std::function<void()> ShowBannerAds;
    std::function<void()> ShowInterstitialAds;
    std::function<void()> PrivacyPolicy;
    std::function<void()> RateUs;
    std::function<void()> MoreGames;

    static void call(const std::function<void()>& fn) {
        if (fn) fn();
    }
};

// ButtonSoundClip of the live Manager_sound; nothing when there is none.
void buttonSound();
// The Manager_popup on the live "PopupCanvas", or nullptr (logged) when the scene has none.
Manager_popup* livePopup(Scene& scene);

} // namespace ct
