/*
 * Builds the objects that play music, play effects and show the popup. buildShellObjects first
 * reads the deployment, then makes each object, adds its manager and fills the manager's fields
 * with clips or widgets. The popup's buttons reach Manager_popup through callbacks, and the popup
 * reaches its widgets through the pointers stored here, so both sides must be wired before the
 * panel is shown.
 */
#include "scenes/ShellObjects.h"

#include "platform/audio/Audio.h"
#include "platform/core/Scene.h"
#include "platform/ui/Ui.h"
#include "shell/Deployment.h"
#include "shell/Manager_Music.h"
#include "shell/Manager_popup.h"
#include "shell/Manager_sound.h"

namespace ct {

namespace {

// The clips are assigned after addComponent returns, so whatever the manager does while it is
// being added runs with an empty song list. Position counts in that list: "music" is index 0 and
// "tick" is index 1.
void buildMusic(Scene& scene) {
    SceneObject& o = scene.createObject("Manager_Music");
    o.addComponent<AudioSource>();
    Manager_Music& music = o.addComponent<Manager_Music>();
    music.songs = {builtinClip("music"), builtinClip("tick")};
}

void buildSound(Scene& scene) {
    SceneObject& o = scene.createObject("Manager_sound");
    o.addComponent<AudioSource>();
    Manager_sound& sound = o.addComponent<Manager_sound>();
    sound.ButtonSound = builtinClip("click");
    sound.FootSteps = {builtinClip("footstep1"), builtinClip("footstep2")};
    sound.WalkingFootSteps = {builtinClip("walkstep1"), builtinClip("walkstep2")};
    sound.win = builtinClip("win");
    sound.lose = builtinClip("lose");
}

// A centred card over the dimmed screen: heading with an accent line, message, and the buttons
// of all three layouts in one row at the bottom (each layout shows only its own). The dimming takes every press, so
// nothing behind the popup can be tapped while it shows.
void buildPopup(Scene& scene) {
    constexpr Vec2 kCard{720, 400};
    // The buttons take up 40 to 112 units above the card's bottom edge. The message, 130 high and
    // centred in the 400 high card, starts at 135, which leaves 23 units between them.
    constexpr float kButtonY = 40, kButtonH = 72; // offsets from the card's edge: place() pivots there
    const Color ink = Color::rgb(0x2b2d42), green = Color::rgb(0x3fae6a), orange = Color::rgb(0xf4a259),
                grey = Color::rgb(0x8d99ae), red = Color::rgb(0xd1495b);

    SceneObject& root = ui::makeCanvas(scene, "PopupCanvas", {1280, 720}, 500);
    Manager_popup& popup = root.addComponent<Manager_popup>();

    ui::Element& panel = ui::makeElement(root, "PopupPanel", {0.5f, 0.5f}, {}, {});
    panel.stretch();
    ui::Image& dim = ui::makeImage(panel.object(), "PopupDim", {0.5f, 0.5f}, {}, {}, Color(0, 0, 0, 0.6f));
    dim.object().getComponent<ui::Element>()->stretch();

    ui::Image& card = ui::makeImage(panel.object(), "PopupCard", {0.5f, 0.5f}, {}, kCard, Color::rgb(0xfdf6ec));
    card.cornerRadius = 28;
    card.shadow = Color(0, 0, 0, 0.35f);
    SceneObject& c = card.object();
    ui::Image& band = ui::makeImage(c, "PopupBand", {0.5f, 1.0f}, {0, -112}, {180, 6}, orange);
    band.cornerRadius = 4;
    // The line is decoration, so it must not catch presses.
    band.raycastTarget = false;

    ui::Text& heading = ui::makeText(c, "PopupHeading", {0.5f, 1.0f}, {0, -44}, {kCard.x - 60, 60}, "", 40, ink);
    heading.bold = true;
    ui::Text& message =
        ui::makeText(c, "PopupMessage", {0.5f, 0.5f}, {0, 0}, {kCard.x - 90, 130}, "", 28, Color::rgb(0x4a4e69));

    auto button = [&](const char* name, float x, float width, const char* label, Color color) -> ui::Button& {
        return ui::makeButton(c, name, {0.5f, 0.0f}, {x, kButtonY}, {width, kButtonH}, label, color);
    };
    // The three layouts share one strip and overlap: OK covers -120 to 120, QuitYes -260 to -20,
    // RateLater -100 to 100. Two layouts shown together would cover each other.
    ui::Button& ok = button("PopupOK", 0, 240, "OK", orange);
    ui::Button& quitYes = button("QuitYes", -140, 240, "Yes", red);
    ui::Button& quitNo = button("QuitNo", 140, 240, "No", grey);
    ui::Button& rateYes = button("RateYes", -220, 200, "Rate", green);
    ui::Button& rateLater = button("RateLater", 0, 200, "Later", orange);
    ui::Button& rateNever = button("RateNever", 220, 200, "Never", grey);

    // This is the panel, not the root canvas. Hiding it leaves the object that carries
    // Manager_popup active.
    popup.popUpCanvas = &panel.object();
    popup.popUpHeadingText = &heading;
    popup.popUpMessageText = &message;
    popup.okButton = ok.object().getComponent<ui::Image>();
    popup.appQuitYesButton = quitYes.object().getComponent<ui::Image>();
    popup.appQuitNoButton = quitNo.object().getComponent<ui::Image>();
    popup.rateYesButton = rateYes.object().getComponent<ui::Image>();
    popup.rateLaterButton = rateLater.object().getComponent<ui::Image>();
    popup.rateNeverButton = rateNever.object().getComponent<ui::Image>();

    Manager_popup* p = &popup; // the buttons live and die with the popup's object
    ok.onClick.add(popup, [p] { p->OKPressed(); });
    quitYes.onClick.add(popup, [p] { p->quitGame(); });
    // No and Later run the same handler as OK; neither has one of its own.
    quitNo.onClick.add(popup, [p] { p->OKPressed(); });
    rateYes.onClick.add(popup, [p] {
        p->RatingYesPressed();
        p->openStorePage();
    });
    rateLater.onClick.add(popup, [p] { p->OKPressed(); });
    rateNever.onClick.add(popup, [p] { p->RatingNeverPressed(); });

    // Hidden last, once every widget is built and wired.
    panel.object().setActive(false);
}

} // namespace

// The deployment comes first because loading it sets the application's store host, which should be
// in place before a popup button can open a store page. If the file can't be loaded the error is
// logged and the three objects are still built.
void buildShellObjects(Scene& scene) {
    DeploymentService::of(scene); // read once per run; gives the links their hosts
    buildMusic(scene);
    buildSound(scene);
    buildPopup(scene);
}

} // namespace ct
