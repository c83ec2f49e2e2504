#pragma once
// What the simulated ad networks put on screen: one full-screen card at a time ("Advertisement",
// the network and format, a countdown and a close button) over the game and its UI, and one
// banner strip at the top or bottom. Both live under the canvas "AdCanvas", made on first use and
// kept across loads. Time is unscaled, so a paused game does not hold a card open. Headless
// nothing is drawn, yet the card runs the same: it ends by itself when its time is up, and a play
// script can `click AdClose`. A scene service: AdScreen::of(scene).
#include "platform/core/Handle.h"
#include "platform/core/Scene.h"
#include "platform/ui/Ui.h"

#include <functional>
#include <string>

namespace ct {

struct AdCardLook {
    std::string network; // "Marquee", "Vidnet"
    std::string format;  // "Interstitial", "Rewarded video", ...
    bool rewarded = false;
    bool clickable = false; // shows a "Learn more" button
    double seconds = 5;
};

class AdScreen final : public Service {
public:
    static constexpr double kCardSeconds = 5;
    static constexpr float kBannerHeight = 90; // canvas units
    static constexpr int kSortingOrder = 900;  // over the game's canvases, under the store notice
    explicit AdScreen(Scene& scene) : m_scene(scene) {}
    static AdScreen& of(Scene& scene) { return scene.service<AdScreen>(); }

    // False, and nothing changes, while another card is up. `onEnd(completed)` is called once,
    // after the card is gone: completed when its time ran out, false when the player closed it
    // early. `onClick` is called for each "Learn more" press.
    bool showCard(const AdCardLook& look, std::function<void()> onClick, std::function<void(bool completed)> onEnd);
    bool cardShowing() const { return m_card.active; }
    // Ends the card now, as its close button does.
    void closeCard() { endCard(false); }
    // Whole seconds left, rounded up; 0 without a card.
    int secondsLeft() const;

    // Shows (or moves) the banner strip; `onClick` is called when the player taps it.
    void showBanner(bool top, const std::string& text, std::function<void()> onClick);
    void hideBanner();
    bool bannerShowing() const;

    void onTriggerPhase() override;

private:
    struct Card {
        bool active = false;
        double endsAt = 0;
        bool rewarded = false;
        std::function<void()> onClick;
        std::function<void(bool)> onEnd;
    };
    SceneObject& canvas();
    void endCard(bool completed);
    void refreshCountdown();

    Scene& m_scene;
    Weak<SceneObject> m_canvas;
    Weak<SceneObject> m_cardRoot, m_learnMore, m_bannerRoot;
    Weak<ui::Text> m_cardLine, m_countdown, m_bannerText;
    Weak<ui::Element> m_bannerStrip;
    Card m_card;
    std::function<void()> m_bannerClick;
};

} // namespace ct
