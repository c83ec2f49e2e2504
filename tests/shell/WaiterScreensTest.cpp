// The waiter family's screens as the build list makes them, driven through their buttons by the
// names play scripts use: where each trigger leads, with its sound, ad call and keys; the locks;
// the end screens' Next; the privacy notice; the sliders; the back key; the fade itself.
#include "ads/AdController.h"
#include "kitchen_frontend/ScrollSnapRect.h"
#include "platform/audio/Audio.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneList.h"
#include "platform/ui/Ui.h"
#include "shell/DemoScript.h"
#include "shell/Fader.h"
#include "shell/Initiate.h"
#include "shell/Manager_sound.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace ct {
namespace {

using test::TestScene;

// A fade with damping 3 at 0.02 s a frame covers in 39 GUI passes and uncovers in as many.
constexpr int kFadeFrames = 100;

// Starts at the first scene, since that one builds the managers, the popup and the ad controller
// that the later screens use. The tests then open the screen they need directly.
struct Screens : ::testing::Test {
    TestScene t{true};

    void SetUp() override {
        SceneList::of(t.scene()).loadNow("Game_loading1");
        t.step();
        // No network is asked: each interstitial request is logged as "No Ad Found".
        AdController* ads = AdController::Instance.get();
        ASSERT_NE(ads, nullptr);
        ads->useMarquee = LoadHalcyonAds::No;
        ads->useVidnet = LoadVidnetAds::No;
        // Marks the privacy notice as answered, so that it does not come up over the menu in the
        // tests that click there.
        t.store().setInt("PlayingTime", 1);
    }
    std::string active() { return SceneList::of(t.scene()).activeName(); }
    // The extra step after the load lets the new screen run a frame before it is used. A failed
    // ASSERT returns from open() alone, and the test goes on.
    void open(const char* scene) {
        t.load(scene);
        t.step();
        ASSERT_EQ(active(), scene);
    }
    bool shown(const std::string& name) { return t.find(name) != nullptr; }
    // A hidden element gives "(hidden)", so that a wrong state fails a comparison instead of
    // dereferencing null.
    std::string text(const char* name) {
        SceneObject* o = t.find(name);
        return o ? ui::textOf(*o).value_or("") : "(hidden)";
    }
    // Down and up fall in separate frames. The helper waits for nothing more, so a fade the click
    // starts has only just begun when it returns.
    void click(const std::string& name) {
        auto p = ui::clickPoint(t.scene(), name);
        ASSERT_TRUE(p) << p.error().message;
        t.press(*p);
        t.step();
        t.release();
        t.step();
    }
    AudioSource& soundSource() { return *t.find("Manager_sound")->getComponent<AudioSource>(); }
    // The clip the sound manager last started, then forgotten so the next check starts afresh.
    std::string takeSound() {
        AudioSource& s = soundSource();
        // The clip is read even when it has already ended: the source keeps it, so a short click
        // can still be named after a wait longer than the click itself.
        std::string name = s.clip ? s.clip->name() : "";
        s.stop();
        // With the clip cleared, "" from the next call means that nothing was started in between.
        s.clip.reset();
        return name;
    }
    // Counts over the whole log of the test, so callers compare it with an earlier count unless
    // nothing has been requested yet.
    size_t adRequests() { return t.log().count("No Ad Found"); }
};

TEST_F(Screens, EachTriggerLeadsWhereTheFlowSays) {
    struct Case {
        const char* from;
        std::function<void(Screens&)> setUp; // before the screen opens
        const char* trigger;                 // a button's name, or "" to wait
        double waitSeconds;                  // after the trigger, before the fade has to finish
        const char* to;
        const char* sound; // the clip started by the trigger ("" none)
        size_t ads;        // interstitial requests by the trigger
        const char* key;   // a key the trigger writes, with its value
        int value;
    };
    auto none = [](Screens&) {};
    // Returns a setup function that stores the level. The inner lambda copies n, because the outer
    // call is over by the time it runs.
    auto level = [](int n) { return [n](Screens& s) { s.t.store().setInt("selected", n); }; };
    // The first row has no trigger: the loading screen leaves by itself. Next turns a selected 4
    // into 5, while Replay and Menu keep the 4. RateButton stays on its screen, so its "to" is the
    // scene it came from.
    const Case cases[] = {
        {"Game_loading1", none, "", 3.3, "Game_menu", "", 0, nullptr, 0},
        {"Game_menu", none, "PlayButton", 0.35, "Game_selection", "click", 0, nullptr, 0},
        {"Game_selection", none, "LevelButton-1", 0, "Game_loading", "click", 1, "selected", 1},
        {"Game_selection", none, "SelectionBack", 0, "Game_menu", "click", 1, nullptr, 0},
        {"Game_complete", level(4), "NextButton", 0, "Game_loading", "click", 0, "selected", 5},
        {"Game_complete", level(4), "ReplayButton", 0, "Game_loading", "click", 0, "selected", 4},
        {"Game_complete", level(4), "MenuButton", 0, "Game_menu", "click", 0, "selected", 4},
        {"Game_failed", level(4), "ReplayButton", 0, "Game_loading", "click", 0, "selected", 4},
        {"Game_failed", level(4), "MenuButton", 0, "Game_menu", "click", 0, "selected", 4},
        {"Game_failed", none, "RateButton", 0, "Game_failed", "click", 0, nullptr, 0},
        {"Game_menu", none, "KitchenButton", 0, "Menu-tavo", "click", 0, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + c.trigger);
        c.setUp(*this);
        if (std::string(c.from) == "Game_loading1") SceneList::of(t.scene()).loadNow(c.from);
        else open(c.from);
        t.stepSeconds(1.1); // the end screens' own interstitial comes 1 s after their start
        takeSound();
        // Counted after the 1.1 s, so the end screens' own request is not charged to the trigger.
        size_t adsBefore = adRequests();
        if (*c.trigger) click(c.trigger);
        // The menu's play button acts only after a delay, hence its 0.35 s; the loading screen
        // gets 3.3 s on top of the 1.1 s above. The rows with 0 start their fade at the click.
        t.stepSeconds(c.waitSeconds);
        std::string sound = takeSound();
        EXPECT_EQ(sound, c.sound);
        EXPECT_EQ(adRequests() - adsBefore, c.ads);
        if (c.key) {
            EXPECT_EQ(t.store().getInt(c.key), c.value);
        }
        // A full fade takes 39 passes to cover and 39 to uncover, 78 in all, so 100 frames see the
        // new scene in and the fader gone.
        t.step(kFadeFrames);
        EXPECT_EQ(active(), c.to);
        EXPECT_FALSE(shown("Fader")) << "every fade removes itself";
    }
    // The rate button changes no scene and writes no key that the table checks; the logged store
    // link is the evidence that it worked.
    EXPECT_TRUE(t.log().contains("market://details?id=org.countertop.game"));
}

TEST_F(Screens, TheEndScreensSoundUnlockAndAskForAnAd) {
    struct Case {
        const char* scene;
        int selected;
        const char* clip;
        const char* unlocked; // key written 0, or nullptr
    };
    // Level 15 is the last one, yet completing it writes "level16" just as 3 writes "level4".
    const Case cases[] = {{"Game_complete", 3, "win", "level4"},
                          {"Game_complete", 15, "win", "level16"},
                          {"Game_failed", 3, "lose", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene + std::to_string(c.selected));
        // The locks are all closed first, so a 0 found afterwards was written by the screen just
        // opened.
        for (int n = 2; n <= 16; ++n) t.store().setInt("level" + std::to_string(n), 1);
        t.store().setInt("selected", c.selected);
        size_t ads = adRequests();
        open(c.scene);
        EXPECT_EQ(soundSource().clip ? soundSource().clip->name() : "", c.clip);
        if (c.unlocked) {
            EXPECT_EQ(t.store().getInt(c.unlocked), 0);
        }
        EXPECT_EQ(t.store().getInt("level5"), 1) << "only the next level opens";
        // 0.9 s and then 1.1 s bracket the one-second delay: no request before it, exactly one
        // after it.
        t.stepSeconds(0.9);
        EXPECT_EQ(adRequests(), ads);
        t.stepSeconds(0.2);
        EXPECT_EQ(adRequests(), ads + 1);
    }
}

TEST_F(Screens, LocksAndLabelsFollowTheStore) {
    struct Case {
        const char* name;
        int open; // levels 1..open are 0, the rest 1
    };
    for (const Case& c : {Case{"fresh", 1}, Case{"partly", 7}, Case{"fully", 15}}) {
        SCOPED_TRACE(c.name);
        // Writes the table's state before the screen opens: with open = 7, levels 1 to 7 hold 0
        // and 8 to 15 hold 1.
        for (int n = 1; n <= 15; ++n) t.store().setInt("level" + std::to_string(n), n <= c.open ? 0 : 1);
        open("Game_selection");
        for (int n = 1; n <= 15; ++n) {
            SCOPED_TRACE(n);
            const std::string s = std::to_string(n);
            // A level shows either its lock or its label, never both and never neither.
            EXPECT_EQ(shown("Lock-" + s), n > c.open);
            EXPECT_EQ(shown("LevelLabel-" + s), n <= c.open);
        }
    }
    // Completing a level opens the next on the next visit, and the screen follows the store live.
    t.store().setInt("level3", 1);
    // The screen is still open from the last case, where level 3 was unlocked. One frame is enough
    // for the changed key to bring its lock back.
    t.step();
    EXPECT_TRUE(shown("Lock-3"));
}

// The level row is a pager: the arrows and a quick swipe turn one page, the dots mark the page in
// view, and the row comes to rest with a page centred.
TEST_F(Screens, TheLevelRowPagesByArrowsAndSwipesWithDotsUnderIt) {
    open("Game_selection");
    ScrollSnapRect* snap = t.scene().findObjectOfType<ScrollSnapRect>();
    ASSERT_NE(snap, nullptr);
    EXPECT_EQ(snap->pageCount(), 3);
    // The icons are numbered from 1, whereas the pager counts its pages from 0. An icon without a
    // sprite gives "none", which fails the comparison instead of crashing.
    auto dot = [&](int page) {
        auto* image = t.find("PageIcon-" + std::to_string(page))->getComponent<ui::Image>();
        return image->sprite ? image->sprite->name() : std::string("none");
    };
    // The middle level of the page in view sits at the row's centre once the glide is over.
    auto centred = [&](int level) {
        // clickPoint gives an element's centre, so the two x values agree to within one unit when
        // the page is centred. If either point cannot be had, the answer is false.
        auto row = ui::clickPoint(t.scene(), "LevelPages");
        auto button = ui::clickPoint(t.scene(), "LevelButton-" + std::to_string(level));
        return row && button && std::fabs(row->x - button->x) < 1;
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        int page; // counted from 0
    };
    const Vec2 middle = *ui::clickPoint(t.scene(), "LevelPages");
    // Spreads the movement over five frames, so a swipe of -180 goes 36 units to the left in each.
    // At 0.02 s a frame that is about 0.1 s, short enough to count as quick.
    auto swipe = [&](float by) {
        t.press(middle);
        for (int i = 1; i <= 5; ++i) {
            t.step();
            t.move(middle + Vec2{by * static_cast<float>(i) / 5, 0});
        }
        // The last position gets a frame of its own before the release.
        t.step();
        t.release();
        t.step();
    };
    // The steps build on one another: the page runs 0, 1, 2, 2, 1, 0, 0. An arrow pressed at
    // either end has to leave the page where it is.
    const Step steps[] = {
        {"opens on the first page", [] {}, 0},
        {"next arrow", [&] { click("PageNext"); }, 1},
        {"quick swipe to the left", [&] { swipe(-180); }, 2},
        {"next arrow on the last page", [&] { click("PageNext"); }, 2},
        {"quick swipe to the right", [&] { swipe(180); }, 1},
        {"previous arrow", [&] { click("PagePrev"); }, 0},
        {"previous arrow on the first page", [&] { click("PagePrev"); }, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        // 0.8 s outlasts the glide, so the checks see the row at rest.
        t.stepSeconds(0.8);
        EXPECT_EQ(snap->currentPage(), s.page);
        EXPECT_FALSE(snap->gliding());
        // A page holds five levels, so the middle ones are 3, 8 and 13 for pages 0, 1 and 2.
        EXPECT_TRUE(centred(s.page * 5 + 3));
        for (int p = 1; p <= 3; ++p) EXPECT_EQ(dot(p), p == s.page + 1 ? "PageDotOn" : "PageDotOff") << p;
    }
    // The swipes start at the centre of the row, on top of a level button, and must not count as a
    // click on it.
    EXPECT_EQ(active(), "Game_selection") << "paging opens no level";
}

TEST_F(Screens, ALockedLevelShowsTheNoticeAndStoresNothing) {
    open("Game_selection");
    // Set to 1 beforehand, so that a 2 written by the click on the locked level would be seen.
    t.store().setInt("selected", 1);
    click("LevelButton-2");
    // Long enough for a whole fade: if the click had started one, the scene would have changed by
    // now.
    t.step(kFadeFrames);
    EXPECT_EQ(active(), "Game_selection");
    EXPECT_TRUE(shown("PopupPanel"));
    EXPECT_TRUE(shown("PopupOK"));
    EXPECT_EQ(text("PopupHeading"), "Level Locked!!");
    EXPECT_EQ(text("PopupMessage"), "Please clear all previous levels to unlock this level.");
    EXPECT_EQ(t.store().getInt("selected"), 1);
    EXPECT_EQ(adRequests(), 0u);
    // OK must close the notice, since the panel would otherwise stay over the level row.
    click("PopupOK");
    EXPECT_FALSE(shown("PopupPanel"));
}

TEST_F(Screens, NextPlaysTheFollowingLevelAndAfterTheLastGoesToTheSelection) {
    struct Case {
        int selected, next;
        const char* to;
    };
    // After 10 comes 11 (levels 11 to 15 would otherwise never be reached by Next).
    for (const Case& c : {Case{9, 10, "Game_loading"}, Case{10, 11, "Game_loading"}, Case{14, 15, "Game_loading"},
                          Case{15, 15, "Game_selection"}}) {
        SCOPED_TRACE(c.selected);
        // The next level is worked out from this key, so it is stored before the screen opens.
        // From 15 there is no further level: the key stays at 15 and the way leads to the
        // selection.
        t.store().setInt("selected", c.selected);
        open("Game_complete");
        click("NextButton");
        // Checked before the fade runs: the click itself stores the number, so the loading screen
        // finds it in place.
        EXPECT_EQ(t.store().getInt("selected"), c.next);
        t.step(kFadeFrames);
        EXPECT_EQ(active(), c.to);
    }
}

TEST_F(Screens, ThePrivacyNoticeShowsOncePerInstall) {
    for (const char* answer : {"AgreeButton", "ShowPolicyButton"}) {
        SCOPED_TRACE(answer);
        // Takes back the answer that SetUp or the pass before has stored, which makes the menu act
        // as on a new install.
        t.store().deleteKey("PlayingTime");
        open("Game_menu");
        // 0.4 s lies before the half second and 0.4 + 0.2 = 0.6 s after it, so the two waits pin
        // the delay from both sides.
        t.stepSeconds(0.4);
        EXPECT_FALSE(shown("PrivacyPolicyPanel")) << "half a second after the start";
        t.stepSeconds(0.2);
        ASSERT_TRUE(shown("PrivacyPolicyPanel"));
        click(answer);
        EXPECT_FALSE(shown("PrivacyPolicyPanel"));
        // Both buttons count as an answer, including the one that only opens the policy.
        EXPECT_EQ(t.store().getInt("PlayingTime"), 1);
        EXPECT_FALSE(t.store().isDirty()) << "saved at once";
        open("Game_menu");
        // One second is well past the delay at which the notice would have come up.
        t.stepSeconds(1);
        EXPECT_FALSE(shown("PrivacyPolicyPanel")) << "answered once, never again";
    }
    EXPECT_TRUE(t.log().contains("privacy")) << "the policy page was opened";
}

TEST_F(Screens, SlidersSetTheManagersAndSaveTheVolumes) {
    open("Game_menu");
    click("SettingsButton");
    ASSERT_TRUE(shown("SettingsPanel"));
    EXPECT_EQ(text("MusicSliderValue"), "100%");
    struct Case {
        const char* slider;
        const char* manager;
        const char* key;
        const char* value;
    };
    // The two sliders go through the same steps, each with its own manager, key and label, so a
    // mix-up between music and sound would show.
    for (const Case& c : {Case{"MusicSlider", "Manager_Music", "musicvolume", "MusicSliderValue"},
                          Case{"SoundSlider", "Manager_sound", "soundvolume", "SoundSliderValue"}}) {
        SCOPED_TRACE(c.slider);
        // A press a quarter of the way along the track puts the slider there.
        Rect r = t.find(c.slider)->getComponent<ui::Element>()->screenRect();
        t.press({r.x + r.width * 0.25f, r.y + r.height * 0.5f});
        t.step();
        t.release();
        t.step();
        float v = t.find(c.slider)->getComponent<ui::Slider>()->value();
        // The press only has to land near a quarter. The checks that follow compare with v itself,
        // so the key, the source and the label must agree exactly with the slider.
        EXPECT_NEAR(v, 0.25f, 0.05f);
        EXPECT_FLOAT_EQ(t.store().getFloat(c.key), v);
        // The value must already be saved, not merely set in memory.
        EXPECT_FALSE(t.store().isDirty());
        EXPECT_FLOAT_EQ(t.find(c.manager)->getComponent<AudioSource>()->volume, v);
        // The label rounds to whole percent: 0.254 would read "25%".
        EXPECT_EQ(text(c.value), std::to_string(static_cast<int>(std::lround(v * 100))) + "%");
    }
    click("CloseSettingsButton");
    EXPECT_FALSE(shown("SettingsPanel"));
    open("Game_menu"); // the sliders start from the stored values
    click("SettingsButton");
    ASSERT_TRUE(shown("MusicSlider"));
    // The reopened menu builds its sliders anew, so the position can only come from the store.
    EXPECT_NEAR(t.find("MusicSlider")->getComponent<ui::Slider>()->value(), t.store().getFloat("musicvolume"), 1e-6);
}

TEST_F(Screens, BadStoredValuesAreLoggedAndTheScreensGoOn) {
    struct Case {
        const char* name;
        std::function<void(SettingsStore&)> write;
        const char* scene;
        const char* log;
    };
    // Each row stores one unusable value, opens the screen that reads it and names a part of the
    // expected log line. The values cover a number that is none, both sides of a range, and a text
    // where a number belongs.
    const Case cases[] = {
        {"NaN volume", [](SettingsStore& s) { s.setFloat("musicvolume", NAN); }, "Game_menu",
         "Stored \"musicvolume\" holds nan, not a volume from 0 to 1: the slider shows 1"},
        {"negative volume", [](SettingsStore& s) { s.setFloat("soundvolume", -3); }, "Game_menu",
         "Stored \"soundvolume\" holds -3, not a volume from 0 to 1: the slider shows 0"},
        {"huge volume", [](SettingsStore& s) { s.setFloat("musicvolume", 1e30f); }, "Game_menu", "the slider shows 1"},
        {"text volume", [](SettingsStore& s) { s.setString("soundvolume", "loud"); }, "Game_menu",
         "Stored \"soundvolume\" holds the text \"loud\""},
        {"text lock", [](SettingsStore& s) { s.setString("level4", "open"); }, "Game_selection",
         "Stored \"level4\" holds the text \"open\", not 0 (open) or 1 (locked): read as 0"},
        {"odd lock", [](SettingsStore& s) { s.setInt("level5", 7); }, "Game_selection", "Stored \"level5\" holds 7"},
        {"huge selected", [](SettingsStore& s) { s.setInt("selected", 2147483647); }, "Game_complete",
         "Stored \"selected\" holds 2147483647, not a level from 1 to 15: read as 0"},
        {"negative selected", [](SettingsStore& s) { s.setInt("selected", -4); }, "Game_failed",
         "Stored \"selected\" holds -4"},
        {"text selected", [](SettingsStore& s) { s.setString("selected", "two"); }, "Game_complete",
         "holds the text \"two\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The value is written before the screen opens, and the bad values of earlier rows stay in
        // the store.
        c.write(t.store());
        open(c.scene);
        t.step(3);
        EXPECT_TRUE(t.log().contains(c.log));
    }
    // The sliders show clamped values and the selection counts a bad lock as open.
    t.store().setFloat("musicvolume", -3);
    open("Game_menu");
    click("SettingsButton");
    EXPECT_EQ(text("MusicSliderValue"), "0%");
    t.store().setInt("level5", 7);
    open("Game_selection");
    EXPECT_FALSE(shown("Lock-5"));
    // One line from the "odd lock" row and one from this visit. Both visits lasted several frames,
    // so a line for each frame would give more than 2.
    EXPECT_EQ(t.log().count("Stored \"level5\" holds 7"), 2u) << "once per visit, not every frame";
    // Next on a bad "selected" plays level 1.
    t.store().setString("selected", "two");
    open("Game_complete");
    click("NextButton");
    EXPECT_EQ(t.store().getInt("selected"), 1);
}

TEST_F(Screens, TheBackKeyAsksToQuitEachTime) {
    open("Game_menu");
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        // Forgets the sound of the previous round, so that the "click" checked below belongs to
        // this press.
        takeSound();
        t.tapKey(Key::Escape);
        EXPECT_TRUE(shown("QuitYes"));
        EXPECT_TRUE(shown("QuitNo"));
        EXPECT_EQ(text("PopupMessage"), "Are you sure you want to quit this game?");
        EXPECT_EQ(takeSound(), "click");
        // One request for each press, so the total equals the number of the press.
        EXPECT_EQ(adRequests(), static_cast<size_t>(press));
        // Closes the popup, so the second round shows that the key opens it again and not that it
        // was still open.
        click("QuitNo");
    }
    EXPECT_EQ(active(), "Game_menu");
}

// GUI passes until the fader's object is gone, and on which passes it asked for the load.
TEST_F(Screens, AFadeCoversLoadsUncoversAndGoesAway) {
    open("Game_menu");
    // The reference is good only while the fader object lives, so it is used during the cover and
    // not after the loop.
    Fader& f = Initiate::Fade(t.scene(), "Game_selection");
    int coverPass = -1, passes = 0;
    // The bound of 200 ends the loop even if the fader never goes away; a normal fade leaves it
    // after 78.
    for (; passes < 200 && shown("Fader"); ++passes) {
        t.step();
        // Keeps the first pass on which the new scene is active. passes counts from 0, hence the +
        // 1.
        if (coverPass < 0 && active() == "Game_selection") coverPass = passes + 1;
        // Six passes have run here, early in the cover: the alpha lies between 0.2 and 0.4 and the
        // fader has not yet turned to uncovering.
        if (passes == 5) {
            // The cover is opaque black, drawn over the whole screen at the fader's alpha.
            const auto& cmds = gui::GuiLayer::of(t.scene()).commands();
            // Must hold before cmds[0] is touched. A single command also means that nothing but
            // the cover is drawn through this layer.
            ASSERT_EQ(cmds.size(), 1u);
            EXPECT_EQ(cmds[0].rect, (Rect{0, 0, 1280, 720}));
            EXPECT_EQ(cmds[0].texture->pixel(0, 0), Color::black());
            EXPECT_GT(cmds[0].tint.a, 0.2f);
            EXPECT_LT(cmds[0].tint.a, 0.4f);
            EXPECT_FALSE(f.isFadeIn);
        }
    }
    EXPECT_EQ(coverPass, 39);
    EXPECT_EQ(passes, 78); // 39 passes to cover, 39 to uncover and go
    EXPECT_EQ(active(), "Game_selection");
    // The refusals for an unknown or unbuilt scene begin with this text, so a count of 0 means the
    // load was accepted.
    EXPECT_EQ(t.log().count("Scene \""), 0u) << "one load, no refusals";
}

TEST_F(Screens, AFadeStandsStillAtTimeScaleZero) {
    open("Game_menu");
    Fader& f = Initiate::Fade(t.scene(), "Game_selection");
    t.step(10);
    // A copy, because f.alpha would otherwise be compared with itself.
    const float alpha = f.alpha;
    t.scene().setTimeScale(0);
    // 200 frames are more than twice a whole fade, so any movement at all would have shown, down
    // to the exact comparison of the alpha.
    t.step(200);
    EXPECT_EQ(f.alpha, alpha);
    EXPECT_EQ(active(), "Game_menu");
    // With time running again the same fade carries on to its end.
    t.scene().setTimeScale(1);
    t.step(kFadeFrames);
    EXPECT_EQ(active(), "Game_selection");
}

TEST_F(Screens, TwoFadesRunSideBySideAndLoadOnce) {
    open("Game_menu");
    Initiate::Fade(t.scene(), "Game_selection");
    // The second fade starts three frames behind the first, so it is still covering when the first
    // one has brought in the scene.
    t.step(3);
    Initiate::Fade(t.scene(), "Game_selection");
    EXPECT_EQ(t.count("Fader"), 2);
    int loads = 0;
    std::string last = active();
    // Runs until both faders are gone, with 200 frames as the limit.
    for (int i = 0; i < 200 && t.count("Fader") > 0; ++i) {
        t.step();
        // Counts changes of the active scene's name; a load that led away from the selection again
        // would raise it to 2 or more.
        if (active() != last) ++loads, last = active();
    }
    EXPECT_EQ(active(), "Game_selection");
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(t.count("Fader"), 0);
}

TEST_F(Screens, AFadeToASceneNotBuiltUncoversTheScreenItCovered) {
    open("Game_menu");
    // Puts a name on the list without a scene behind it. That gives the two different refusals
    // below: on the list but not built, and not on the list at all.
    SceneList::of(t.scene()).reserve("Unbuilt"); // every scene of the game is built
    for (const char* scene : {"Unbuilt", "Nowhere"}) {
        SCOPED_TRACE(scene);
        Initiate::Fade(t.scene(), scene);
        // 100 frames are enough to cover and uncover. The fader has to finish even though the load
        // was refused, or the screen would stay black.
        t.step(kFadeFrames);
        EXPECT_EQ(active(), "Game_menu");
        EXPECT_FALSE(shown("Fader"));
    }
    // Exactly one line shows that the load is asked for once and not repeated on each pass.
    EXPECT_EQ(t.log().count("Scene \"Unbuilt\" is not built yet"), 1u);
    EXPECT_TRUE(t.log().contains("Scene \"Nowhere\" is not in the build list"));
}

TEST_F(Screens, TheLoadingScreenOpensTheLevelAfterTwoSeconds) {
    open("Game_loading");
    // 1.9 s and then 2.1 s in total bracket the delay of two seconds.
    t.stepSeconds(1.9);
    EXPECT_EQ(active(), "Game_loading");
    t.stepSeconds(0.2);
    EXPECT_EQ(active(), "Game_Demo");
}

TEST_F(Screens, DemoScriptsButtonStartsASlowFade) {
    open("Game_menu");
    DemoScript& demo = t.scene().createObject("Demo").addComponent<DemoScript>();
    demo.scene = "Game_selection";
    // This button is pressed at a fixed place on the screen and not looked up by name as in
    // click().
    t.press({50, 15});
    t.step();
    t.release();
    t.step();
    SceneObject* fader = t.find("Fader");
    ASSERT_NE(fader, nullptr);
    // 0.5 is a sixth of the damping of 3 that the other fades run with, so this one is far slower;
    // that is why 1000 frames, or 20 s, are allowed below in place of kFadeFrames.
    EXPECT_EQ(fader->getComponent<Fader>()->fadeDamp, 0.5f);
    EXPECT_EQ(fader->getComponent<Fader>()->fadeColor, Color::white());
    t.step(1000);
    EXPECT_EQ(active(), "Game_selection");
}

} // namespace
} // namespace ct
