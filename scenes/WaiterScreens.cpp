/*
 * Builds the object tree of each waiter screen and connects it to its controller component. A
 * builder adds the controller, lays out the widgets and gives the buttons callbacks that hold a
 * plain pointer to that controller, so the controller has to exist before its buttons. Ad and link
 * actions travel separately, as a set of functions stored in the controller's ads field. The two
 * end screens share endCard, and the level named on the loading and end screens is read once,
 * while the screen is built.
 */
#include "scenes/WaiterScreens.h"

#include "ads/AdController.h"
#include "ads/CPManager.h"
#include "kitchen_frontend/ScrollSnapRect.h"
#include "platform/core/Scene.h"
#include "platform/ui/Ui.h"
#include "scenes/ScreenLook.h"
#include "shell/GameFailed.h"
#include "shell/Game_complete.h"
#include "shell/Game_loading.h"
#include "shell/Game_loading1.h"
#include "shell/Game_menu.h"
#include "shell/Game_selection.h"
#include "shell/WaiterKeys.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ct {

namespace {

using look::button;

// The screens' ad and link operations go to the live advertising controller, if any.
template <void (AdController::*Op)()>
std::function<void()> onAds() {
    // The controller is looked up at each call and not when the screen is built, so one that
    // appears or goes away later is handled; with none, the call does nothing. The method is a
    // template argument, which leaves the lambda nothing to capture.
    return [] {
        if (AdController* ads = AdController::Instance.get()) (ads->*Op)();
    };
}

// The five functions are matched to ScreenAds by position and share one type, so swapping two of
// them would still compile and send a button to the wrong action.
ScreenAds adControllerCalls() {
    return {onAds<&AdController::ShowBannerAds>(), onAds<&AdController::ShowInterstitialAds>(),
            onAds<&AdController::PrivacyPolicy>(), onAds<&AdController::RateUs>(), onAds<&AdController::MoreGames>()};
}

// The offset runs from the parent's centre to the text's centre, with positive y upwards.
ui::Text& bodyText(SceneObject& parent, const std::string& name, Vec2 offset, Vec2 size, const std::string& text,
                   float fontSize = 28, Color color = look::kMuted) {
    return ui::makeText(parent, name, {0.5f, 0.5f}, offset, size, text, fontSize, color);
}

// Anchored to the card's top edge, so the heading keeps its distance from the top whatever the
// card's height. Its 560 units fit the narrower 600 wide settings card with 20 to spare on each
// side.
ui::Text& cardHeading(SceneObject& card, const std::string& name, const std::string& text) {
    ui::Text& t = ui::makeText(card, name, {0.5f, 1.0f}, {0, -52}, {560, 64}, text, 44, look::kInk);
    t.bold = true;
    return t;
}

// A volume row of the settings card: a label on the left, the slider, its value in percent.
ui::Slider& volumeRow(SceneObject& card, const std::string& label, const std::string& sliderName, float y,
                      ui::Text*& valueText) {
    // Across the 600 wide card the label covers -265 to -115, the slider -100 to 160 and the value
    // 165 to 265. Only 5 units separate slider and value, so widening either needs the other
    // moved.
    ui::Text& l = bodyText(card, label + "Label", {-190, y}, {150, 50}, label, 32, look::kInk);
    l.bold = true;
    l.alignment = TextAnchor::MiddleLeft;
    ui::Slider& s = ui::makeSlider(card, sliderName, {0.5f, 0.5f}, {30, y}, {260, 36});
    ui::Text& v = bodyText(card, sliderName + "Value", {215, y}, {100, 50}, "", 30, look::kInk);
    v.alignment = TextAnchor::MiddleRight;
    // The caller gets the slider as the result and the value text through this reference. The text
    // is empty until someone writes the percentage.
    valueText = &v;
    return s;
}

SceneObject& settingsPanel(SceneObject& root, Game_menu& menu) {
    ui::Image& card = look::cardPanel(root, "SettingsPanel", {600, 440});
    cardHeading(card.object(), "SettingsHeading", "Settings");
    ui::Text* musicValue = nullptr;
    ui::Text* soundValue = nullptr;
    ui::Slider& music = volumeRow(card.object(), "Music", "MusicSlider", 40, musicValue);
    ui::Slider& sound = volumeRow(card.object(), "Sound", "SoundSlider", -50, soundValue);
    ui::Button& close = button(card.object(), "CloseSettingsButton", {0, -160}, {240, 76}, "Close", look::kOrange);
    // The menu gets its sliders and value texts before the listeners are added, so a change can't
    // reach the menu while these pointers are still unset.
    menu.musicslider = &music;
    menu.soundslider = &sound;
    menu.musicValueText = musicValue;
    menu.soundValueText = soundValue;
    Game_menu* m = &menu; // every control lives and dies with the menu's scene
    // The new value is dropped here, so the handler has to read it from the slider the menu holds.
    music.onValueChanged.add(menu, [m](float) { m->Down_Music(); });
    sound.onValueChanged.add(menu, [m](float) { m->Down_Sound(); });
    close.onClick.add(menu, [m] { m->Btn_close(); });
    // cardPanel returns the card, but the dim belongs to the card's parent. Hiding only the card
    // would leave the dim on screen, still taking presses, so the parent is what gets hidden and
    // returned.
    SceneObject& panel = card.object().transform().parent()->object();
    panel.setActive(false);
    return panel;
}

// Built like the settings panel: it starts hidden and the result is the whole panel with its dim,
// not the card. The buttons cover -265 to -15 and 15 to 265, inside the 640 wide card.
SceneObject& privacyPanel(SceneObject& root, Game_menu& menu) {
    ui::Image& card = look::cardPanel(root, "PrivacyPolicyPanel", {640, 440});
    cardHeading(card.object(), "PrivacyHeading", "Your privacy");
    bodyText(card.object(), "PrivacyMessage", {0, 10}, {560, 150},
             "We show ads to keep this game free. Read how we use your data in our privacy policy, or agree to "
             "go on playing.");
    ui::Button& show =
        button(card.object(), "ShowPolicyButton", {-140, -150}, {250, 76}, "Read policy", look::kGrey, 28);
    ui::Button& agree = button(card.object(), "AgreeButton", {140, -150}, {250, 76}, "Agree", look::kGreen);
    Game_menu* m = &menu;
    show.onClick.add(menu, [m] { m->ShowPrivacyPolicy(); });
    agree.onClick.add(menu, [m] { m->AgreeWithPolicy(); });
    SceneObject& panel = card.object().transform().parent()->object();
    panel.setActive(false);
    return panel;
}

// An end screen's card: heading, message, and three buttons in a row.
struct EndButton {
    // Name and label are plain pointers, so they must outlive the call; the callers pass string
    // literals.
    const char* name;
    const char* label;
    Color color;
    std::function<void()> onClick;
};
// The array type fixes the row at three buttons. A longer list does not compile, but a shorter one
// does and leaves entries with a null name and label, so callers must fill all three. The owner is
// the controller the callbacks call into.
void endCard(Scene& scene, Component& owner, const std::string& heading, const std::string& message, Color accent,
             const EndButton (&buttons)[3]) {
    SceneObject& root = look::screenCanvas(scene, "EndCanvas");
    ui::Image& card = ui::makeImage(root, "EndCard", {0.5f, 0.5f}, {0, -10}, {660, 420}, look::kCream);
    card.cornerRadius = 28;
    card.shadow = Color(0, 0, 0, 0.35f);
    // The heading hangs on the canvas and not on the card: the card reaches from -220 to 200, so a
    // centre of 260 puts the heading above its top edge.
    ui::Text& h = look::title(root, "EndHeading", {0, 260}, heading, 70);
    h.outline = look::kInk;
    ui::Image& band = ui::makeImage(card.object(), "EndBand", {0.5f, 1.0f}, {0, -40}, {240, 10}, accent);
    band.cornerRadius = 5;
    bodyText(card.object(), "EndMessage", {0, 50}, {580, 140}, message, 36, look::kInk);
    for (int i = 0; i < 3; ++i) {
        const EndButton& b = buttons[i];
        // Centres fall at -200, 0 and 200. With a width of 180 that leaves 20 units between
        // buttons and keeps the row within -290 to 290 on the 660 wide card.
        ui::Button& bt = button(card.object(), b.name, {(i - 1) * 200.0f, -120}, {180, 84}, b.label, b.color, 30);
        bt.onClick.add(owner, b.onClick);
    }
}

// Returns "Level 7" for a stored selection of 7. Zero or a negative number gives "This level",
// which still reads properly in front of the end screens' sentences.
std::string levelText(Scene& scene) {
    int n = storedSelected(scene);
    return n > 0 ? "Level " + std::to_string(n) : std::string("This level");
}

} // namespace

// Lays out still text and a plate only. Nothing built here takes input or leaves the screen; the
// one active part is the Game_loading1 component on the canvas.
void buildSplash(Scene& scene) {
    SceneObject& root = look::screenCanvas(scene, "SplashCanvas");
    root.addComponent<Game_loading1>();
    look::title(root, "SplashTitle", {0, 60}, "Countertop", 104);
    ui::Text& tag =
        bodyText(root, "SplashTagline", {0, -40}, {680, 50}, "Take orders, cook, beat the clock", 30, look::kCream);
    tag.shadow = Color(0, 0, 0, 0.35f);
    ui::Image& plate = ui::makeImage(root, "SplashPlate", {0.5f, 0.5f}, {0, -150}, {220, 14}, look::kOrange);
    plate.cornerRadius = 7;
    bodyText(root, "SplashLoading", {0, -200}, {400, 40}, "Loading...", 26, look::kCream);
}

void buildGameMenuScene(Scene& scene) {
    SceneObject& root = look::screenCanvas(scene, "MenuCanvas");
    // Added before any widget, because the buttons and both panels need the menu to attach their
    // callbacks to.
    Game_menu& menu = root.addComponent<Game_menu>();
    menu.ads = adControllerCalls();
    Game_menu* m = &menu;

    look::title(root, "MenuTitle", {0, 235}, "Countertop", 96);
    ui::Text& tag =
        bodyText(root, "MenuTagline", {0, 160}, {680, 44}, "Fifteen shifts in the dining room", 28, look::kCream);
    tag.shadow = Color(0, 0, 0, 0.35f);
    button(root, "PlayButton", {0, 45}, {340, 116}, "Play", look::kGreen, 52).onClick.add(menu, [m] { m->Btn_play(); });
    button(root, "KitchenButton", {0, -90}, {340, 84}, "Kitchen", look::kOrange, 36).onClick.add(menu, [m] {
        m->Btn_kitchen();
    });

    struct Small {
        const char* name;
        const char* label;
        void (Game_menu::*op)();
    };
    const Small row[] = {{"PrivacyButton", "Privacy", &Game_menu::Btn_privacy},
                         {"RateButton", "Rate", &Game_menu::Btn_rateus},
                         {"MoreButton", "More", &Game_menu::Btn_more},
                         {"SettingsButton", "Settings", &Game_menu::Btn_setting}};
    // The centres are -252, -84, 84 and 252. At 156 wide the buttons stand 12 units apart and the
    // row spans -330 to 330, inside the 720 unit column.
    for (int i = 0; i < 4; ++i) {
        // Copied out of the table so the callback holds its own method pointer; the table is a
        // local array and is gone by the time a button is pressed.
        auto op = row[i].op;
        button(root, row[i].name, {(i - 1.5f) * 168, -225}, {156, 72}, row[i].label, look::kTeal, 26)
            .onClick.add(menu, [m, op] { (m->*op)(); });
    }
    // The promoted game's panel belongs to the cross-promotion manager kept across loads; it
    // shows only once an icon has arrived.
    bindShowCp(button(root, "PromoButton", {0, -307}, {280, 56}, "Featured game", look::kOrange, 26));
    menu.settingConatiner = &settingsPanel(root, menu);
    menu.PrivacyPolicyPanel = &privacyPanel(root, menu);
}

namespace {

// A round page marker, `size` pixels across, clear around the disc (its rim is softened over a
// pixel so it stays round when small).
TexturePtr pageDot(int size, const std::string& name, Color color) {
    // Four bytes for each pixel in the order red, green, blue, alpha, row after row.
    std::vector<uint8_t> px(static_cast<size_t>(size * size * 4));
    // Pixel centres sit on whole numbers, so the middle of a 20 pixel marker is 9.5, and the
    // radius is 9.5 too.
    const float c = (size - 1) / 2.0f, r = size / 2.0f - 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::sqrt((x - c) * (x - c) + (y - c) * (y - c));
            // Full up to half a pixel inside the radius, zero from half a pixel outside, and a
            // straight ramp between. At size 20 the pixel x = 0, y = 9 lies about 9.51 from the
            // centre and gets a cover near 0.49, while the corner at 13.4 gets 0.
            const float cover = std::clamp(r - d + 0.5f, 0.0f, 1.0f);
            uint8_t* p = &px[static_cast<size_t>((y * size + x) * 4)];
            // Only alpha is scaled by the cover. The colour stays the same out to the rim, so the
            // soft edge does not darken. Channels must lie between 0 and 1 to fit a byte.
            p[0] = static_cast<uint8_t>(color.r * 255);
            p[1] = static_cast<uint8_t>(color.g * 255);
            p[2] = static_cast<uint8_t>(color.b * 255);
            p[3] = static_cast<uint8_t>(color.a * cover * 255);
        }
    return std::make_shared<Texture>(size, size, std::move(px), name);
}

} // namespace

void buildGameSelectionScene(Scene& scene) {
    // Three pages of five make fifteen levels, the number the menu's tagline gives. The button
    // offsets (i - 2) and the dot offsets (p - 1) are centred for exactly these counts and must
    // change with them.
    constexpr int kPerPage = 5, kPages = 3;
    constexpr float kPageW = 700, kRowH = 250;
    SceneObject& root = look::screenCanvas(scene, "SelectionCanvas");
    Game_selection& selection = root.addComponent<Game_selection>();
    selection.ads = adControllerCalls();
    Game_selection* sel = &selection;

    look::title(root, "SelectionTitle", {0, 255}, "Choose a level", 72);
    // The view is one page wide, 700 units, and its content holds all three pages side by side,
    // 2100 units.
    ui::ScrollView& pages = ui::makeScrollView(root, "LevelPages", {0.5f, 0.5f}, {0, 30}, {kPageW, kRowH},
                                               {kPageW * kPages, kRowH}, true, false);
    pages.movementType = ui::MovementType::Clamped;
    SceneObject& content = pages.contentElement()->object();
    TexturePtr padlock = look::padlock();
    for (int p = 0; p < kPages; ++p) {
        ui::Element& page = ui::makeElement(content, "Page-" + std::to_string(p + 1), {0, 0.5f}, {}, {kPageW, kRowH});
        // With anchor and pivot both at the left middle, x is simply the page's left edge within
        // the content: 0, 700 and 1400.
        page.pivot = {0, 0.5f};
        page.anchoredPosition = {kPageW * p, 0};
        // Levels count from 1: the second page (p = 1) starts at 6 and its caption reads "Levels 6
        // to 10".
        const int first = p * kPerPage + 1;
        ui::Text& caption = bodyText(page.object(), "PageCaption-" + std::to_string(p + 1), {0, -100}, {400, 40},
                                     "Levels " + std::to_string(first) + " to " + std::to_string(first + kPerPage - 1),
                                     26, look::kCream);
        caption.shadow = Color(0, 0, 0, 0.35f);
        for (int i = 0; i < kPerPage; ++i) {
            const int level = first + i;
            const std::string n = std::to_string(level);
            // Five centres from -268 to 268, 118 wide with 16 between, fill -327 to 327 of the 700
            // unit page. The button's own label stays empty because the number is a separate
            // object that can be switched on its own.
            ui::Button& b = ui::makeButton(page.object(), "LevelButton-" + n, {0.5f, 0.5f}, {(i - 2) * 134.0f, 20},
                                           {118, 118}, "", look::kOrange);
            ui::Text& label =
                ui::makeText(b.object(), "LevelLabel-" + n, {0.5f, 0.5f}, {}, {110, 100}, n, 56, Color::white());
            label.bold = true;
            label.outline = Color::rgb(0xb5651d);
            label.outlineWidth = 3;
            // As large as the button, so the plate covers its whole face while it is shown.
            ui::Image& lock = ui::makeImage(b.object(), "Lock-" + n, {0.5f, 0.5f}, {}, {118, 118}, look::kLockPlate);
            lock.cornerRadius = 18;
            ui::makeImage(lock.object(), "Padlock-" + n, {0.5f, 0.5f}, {0, 4}, {72, 72}, Color::white(), padlock)
                .raycastTarget = false;
            // Both lists grow by one entry for each level, in level order, so index level - 1 is
            // that level's plate and number: level 7 is at index 6. Adding to one list without the
            // other would shift every later pair.
            selection.lockimg.push_back(&lock.object());
            selection.locktxt.push_back(&label.object());
            // The level is captured by value, so each button keeps its own number, counted from 1.
            b.onClick.add(selection, [sel, level] { sel->Btn_selection(level); });
        }
    }
    // The row pages itself: a swipe turns a page, the arrows step one, the dots mark the page.
    ScrollSnapRect& snap = ScrollSnapRect::attach(pages.object(), *pages.contentElement());
    snap.selectedPage = pageDot(30, "PageDotOn", look::kCream);
    snap.unselectedPage = pageDot(20, "PageDotOff", Color(1, 1, 1, 0.45f));
    // The markers are created in page order, at -44, 0 and 44, and all begin with the unselected
    // picture.
    ui::Element& icons = ui::makeElement(root, "PageIcons", {0.5f, 0.5f}, {0, -140}, {160, 40});
    for (int p = 0; p < kPages; ++p)
        ui::makeImage(icons.object(), "PageIcon-" + std::to_string(p + 1), {0.5f, 0.5f}, {(p - 1) * 44.0f, 0},
                      {20, 20}, Color::white(), snap.unselectedPage);
    snap.pageSelectionIcons = &icons.object();
    // The arrows get no click callback here; the snap component receives their objects instead.
    // Their inner edges at -102 and 102 stay clear of the marker strip, which ends at -80 and 80.
    snap.prevButton = &button(root, "PagePrev", {-150, -140}, {96, 72}, "<", look::kTeal, 40).object();
    snap.nextButton = &button(root, "PageNext", {150, -140}, {96, 72}, ">", look::kTeal, 40).object();
    button(root, "SelectionBack", {0, -255}, {240, 76}, "Back", look::kGrey).onClick.add(selection, [sel] {
        sel->BtnBack();
    });
}

// The level name is read while the scene is being built and not refreshed, so the selection has to
// be stored before this scene loads.
void buildGameLoadingScene(Scene& scene) {
    SceneObject& root = look::screenCanvas(scene, "LoadingCanvas");
    root.addComponent<Game_loading>();
    look::title(root, "LoadingTitle", {0, 60}, levelText(scene), 84);
    ui::Text& t =
        bodyText(root, "LoadingText", {0, -40}, {600, 50}, "Get ready: the first table is waiting", 30, look::kCream);
    t.shadow = Color(0, 0, 0, 0.35f);
    bodyText(root, "LoadingDots", {0, -160}, {400, 40}, "Loading...", 26, look::kCream);
}

// The controller sits on an object of its own because endCard creates the canvas itself and
// already needs the controller as the owner of the button callbacks.
void buildGameCompleteScene(Scene& scene) {
    SceneObject& holder = scene.createObject("Game_complete");
    Game_complete& c = holder.addComponent<Game_complete>();
    c.ads = adControllerCalls();
    Game_complete* p = &c;
    endCard(scene, c, "Level Complete!", levelText(scene) + " is served. Well done!", look::kGreen,
            {{"NextButton", "Next", look::kGreen, [p] { p->Btn_Next(); }},
             {"ReplayButton", "Replay", look::kOrange, [p] { p->Btn_Replay(); }},
             {"MenuButton", "Menu", look::kGrey, [p] { p->Btn_Menu(); }}});
}

// Same construction as the completed screen, but the first button offers rating where the other
// one offers the next level.
void buildGameFailedScene(Scene& scene) {
    SceneObject& holder = scene.createObject("GameFailed");
    GameFailed& f = holder.addComponent<GameFailed>();
    f.ads = adControllerCalls();
    GameFailed* p = &f;
    endCard(scene, f, "Time's Up!", levelText(scene) + " ran out of time. Try again?", look::kRed,
            {{"RateButton", "Rate", look::kGreen, [p] { p->BtnRate(); }},
             {"ReplayButton", "Replay", look::kOrange, [p] { p->BtnReplay(); }},
             {"MenuButton", "Menu", look::kGrey, [p] { p->BtnMenu(); }}});
}

} // namespace ct
