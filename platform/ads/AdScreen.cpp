/*
 * Builds the ad card and the banner strip out of UI objects and runs the card's clock. canvas()
 * makes the whole tree hidden and fills the weak handles, so showCard() and showBanner() call it
 * before they touch a handle. A running card lives in m_card: onTriggerPhase() compares its end
 * time with the unscaled time and either repaints the countdown or finishes it. Timeout, close
 * button and a lost canvas all leave through endCard(), which reports to the network that asked
 * for the card. The banner has no clock, just a stored click action.
 */
#include "platform/ads/AdScreen.h"

#include <cmath>
#include <utility>

namespace ct {

namespace {
const Color kInk = Color::rgb(0x2b2d42);
const Color kMuted = Color::rgb(0x6c7086);
} // namespace

// Reuses the live canvas, or builds a new one when there is none or the old one was destroyed. A
// rebuild points all the part handles at the new tree.
SceneObject& AdScreen::canvas() {
    if (SceneObject* c = m_canvas.get(); c && !c->isDestroyed()) return *c;
    SceneObject& root = ui::makeCanvas(m_scene, "AdCanvas", {1280, 720}, kSortingOrder);
    root.keepAcrossLoads();
    m_canvas = &root;

    // The banner first, so that a card covers it: a strip across the screen's width.
    SceneObject& banner = m_scene.createObject("AdBanner", &root);
    banner.addComponent<ui::Element>().stretch();
    m_bannerRoot = &banner;
    ui::Image& strip = ui::makeImage(banner, "AdBannerStrip", {0.5f, 0}, {0, kBannerHeight / 2}, {1280, kBannerHeight},
                                     Color::rgb(0x1f2a44));
    strip.shadow = Color(0, 0, 0, 0.3f);
    m_bannerStrip = strip.object().getComponent<ui::Element>();
    ui::Button& tap = strip.object().addComponent<ui::Button>();
    // m_bannerClick is read at press time, so showBanner() can swap the action without touching
    // the button.
    tap.onClick.add([this] {
        if (m_bannerClick) m_bannerClick();
    });
    ui::Image& tag = ui::makeImage(strip.object(), "AdBannerBadge", {0, 0.5f}, {60, 0}, {56, 30}, Color::rgb(0xf2c14e));
    tag.cornerRadius = 7;
    ui::makeText(tag.object(), "AdBannerBadgeText", {0.5f, 0.5f}, {}, {56, 30}, "Ad", 18, kInk).bold = true;
    m_bannerText =
        &ui::makeText(strip.object(), "AdBannerText", {0.5f, 0.5f}, {20, 0}, {1000, 60}, "", 26, Color::white());
    banner.setActive(false);

    // The card: a backdrop that takes every press, the panel and its parts.
    SceneObject& card = m_scene.createObject("AdCard", &root);
    card.addComponent<ui::Element>().stretch();
    m_cardRoot = &card;
    ui::Image& dim = ui::makeImage(card, "AdBackdrop", {0.5f, 0.5f}, {}, {}, Color(0.05f, 0.06f, 0.09f, 0.78f));
    dim.object().getComponent<ui::Element>()->stretch();
    ui::Image& panel = ui::makeImage(card, "AdPanel", {0.5f, 0.5f}, {0, 0}, {600, 440}, Color::white());
    panel.cornerRadius = 26;
    panel.shadow = Color(0, 0, 0, 0.35f);
    SceneObject& p = panel.object();
    ui::Image& badge = ui::makeImage(p, "AdBadge", {0, 1}, {52, -34}, {64, 32}, Color::rgb(0xf2c14e));
    badge.cornerRadius = 8;
    ui::Text& badgeText = ui::makeText(badge.object(), "AdBadgeText", {0.5f, 0.5f}, {}, {64, 32}, "Ad", 20, kInk);
    badgeText.bold = true;
    ui::Text& title = ui::makeText(p, "AdTitle", {0.5f, 1}, {0, -92}, {560, 56}, "Advertisement", 42, kInk);
    title.bold = true;
    m_cardLine = &ui::makeText(p, "AdLine", {0.5f, 1}, {0, -136}, {560, 30}, "", 22, kMuted);
    ui::Image& creative = ui::makeImage(p, "AdCreative", {0.5f, 0.5f}, {0, -22}, {520, 120}, Color::rgb(0x3d7ea6));
    creative.cornerRadius = 16;
    ui::Text& pitch = ui::makeText(creative.object(), "AdCreativeText", {0.5f, 0.5f}, {}, {500, 120},
                                   "A sample ad from the test network", 28, Color::white());
    pitch.bold = true;
    // place() puts the pivot at the anchor: these offsets are from the panel's lower corners.
    m_countdown = &ui::makeText(p, "AdCountdown", {0, 0}, {44, 40}, {220, 56}, "", 24, kMuted);
    m_countdown.get()->alignment = TextAnchor::MiddleLeft;
    ui::Button& close = ui::makeButton(p, "AdClose", {1, 0}, {-40, 40}, {160, 56}, "Close", Color::rgb(0x2b2d42));
    close.onClick.add([this] { closeCard(); });
    ui::Button& more = ui::makeButton(p, "AdLearnMore", {1, 0}, {-220, 40}, {170, 56}, "Learn more");
    more.onClick.add([this] {
        if (m_card.active && m_card.onClick) m_card.onClick();
    });
    m_learnMore = &more.object();
    card.setActive(false);
    return root;
}

bool AdScreen::showCard(const AdCardLook& look, std::function<void()> onClick, std::function<void(bool)> onEnd) {
    // Tested before canvas(), so a refused call neither builds objects nor disturbs the running
    // card.
    if (m_card.active) return false;
    canvas();
    // The end is stored as a point in time: a 5 second card shown at 12.0 ends at 17.0.
    m_card =
        Card{true, m_scene.time().unscaledTime + look.seconds, look.rewarded, std::move(onClick), std::move(onEnd)};
    m_cardLine.get()->text = look.network + " \u00b7 " + look.format + " \u00b7 test ad";
    m_learnMore.get()->setActive(look.clickable);
    m_cardRoot.get()->setActive(true);
    refreshCountdown();
    return true;
}

int AdScreen::secondsLeft() const {
    if (!m_card.active) return 0;
    double left = m_card.endsAt - m_scene.time().unscaledTime;
    // With 4.2 s left this gives 5. The small subtraction absorbs rounding noise, so 5.0000000001
    // shows as 5 and not 6.
    return left <= 0 ? 0 : static_cast<int>(std::ceil(left - 1e-9));
}

void AdScreen::refreshCountdown() {
    if (ui::Text* t = m_countdown.get())
        t->text = fmt::format("{} in {} s", m_card.rewarded ? "Reward" : "Closes", secondsLeft());
}

void AdScreen::endCard(bool completed) {
    // A second call finds no active card and returns, which is what keeps onEnd to one call per
    // card.
    if (!m_card.active) return;
    // The card is moved out and m_card reset before onEnd runs, because showCard() refuses while
    // m_card.active is set. The explicit reset is needed: moving a bool leaves it true in the
    // source.
    Card ended = std::move(m_card);
    m_card = Card{};
    if (SceneObject* c = m_cardRoot.get()) c->setActive(false);
    if (ended.onEnd) ended.onEnd(completed); // may show the next card
}

void AdScreen::onTriggerPhase() {
    if (!m_card.active) return;
    if (!m_cardRoot.get()) { // the canvas was destroyed under us: the card is gone
        // Reported as not completed, so the network still hears that its ad is off the screen, but
        // as if it had been closed early.
        endCard(false);
        return;
    }
    // Uses the same tolerance as secondsLeft(), so the card ends in the frame in which the count
    // would reach 0.
    if (m_scene.time().unscaledTime + 1e-9 >= m_card.endsAt) endCard(true);
    else refreshCountdown();
}

void AdScreen::showBanner(bool top, const std::string& text, std::function<void()> onClick) {
    canvas();
    m_bannerClick = std::move(onClick);
    // Across the whole width whatever the window's shape, against the top or the bottom edge.
    ui::Element& e = *m_bannerStrip.get();
    // The anchors and the pivot share one edge, 1 for the top and 0 for the bottom, so the strip's
    // outer side lies on that edge and its 90 units reach inwards.
    float edge = top ? 1.0f : 0.0f;
    e.anchorMin = {0, edge};
    e.anchorMax = {1, edge};
    e.pivot = {0.5f, edge};
    e.anchoredPosition = {};
    e.sizeDelta = {0, kBannerHeight};
    m_bannerText.get()->text = text;
    m_bannerRoot.get()->setActive(true);
}

void AdScreen::hideBanner() {
    // Dropping the action also releases what it captured, such as a pointer to the ad being
    // destroyed.
    m_bannerClick = nullptr;
    if (SceneObject* b = m_bannerRoot.get()) b->setActive(false);
}

bool AdScreen::bannerShowing() const {
    SceneObject* b = m_bannerRoot.get();
    return b && b->activeInHierarchy();
}

} // namespace ct
