// The popup as the first scene builds it: its three layouts and texts, and its buttons clicked
// through the UI event system by the names play scripts use.
#include "platform/app/App.h"
#include "platform/scene/SceneList.h"
#include "platform/store/StoreService.h"
#include "platform/ui/Ui.h"
#include "shell/Manager_popup.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace ct {
namespace {

using test::TestScene;

// The buttons of the three layouts together. The layout test also checks that those a layout does
// not list are hidden, so a button missing here would go unchecked.
const char* const kButtons[] = {"PopupOK", "QuitYes", "QuitNo", "RateYes", "RateLater", "RateNever"};

struct PopupFixture : ::testing::Test {
    TestScene t{true};
    Manager_popup* popup = nullptr;

    // A failed ASSERT in SetUp keeps the test body from running, so the tests can use popup
    // without a null check.
    void SetUp() override {
        SceneList::of(t.scene()).loadNow("Game_loading1");
        t.step();
        SceneObject* root = t.find("PopupCanvas");
        ASSERT_NE(root, nullptr);
        popup = root->getComponent<Manager_popup>();
        ASSERT_NE(popup, nullptr);
    }
    // find() passes over inactive objects, so a hidden element counts as not shown even though it
    // still exists.
    bool shown(const char* name) { return t.find(name) != nullptr; }
    // The result of find() is dereferenced, so the element has to be visible. "(none)" means that
    // it is there but carries no text.
    std::string text(const char* name) { return ui::textOf(*t.find(name)).value_or("(none)"); }
    // Pointer down and up at the element's centre, as the play script's `click` does.
    void click(const char* name) {
        // ASSERT_TRUE leaves only this helper, not the calling test: after a missing button the
        // test goes on and its later checks fail as well.
        auto p = ui::clickPoint(t.scene(), name);
        ASSERT_TRUE(p) << p.error().message;
        t.press(*p);
        // The step between press and release puts pointer down and pointer up in different frames.
        t.step();
        t.release();
        t.step();
    }
};

TEST_F(PopupFixture, EachLayoutShowsItsButtonsAndTexts) {
    EXPECT_FALSE(shown("PopupPanel")) << "hidden until asked for";
    struct Case {
        const char* name;
        std::function<void(Manager_popup&)> show;
        std::vector<std::string> buttons;
        const char* heading;
        const char* message;
    };
    // The order matters. "notice" has to follow "rating", since the heading and message it expects
    // are the ones "rating" left behind.
    const Case cases[] = {
        {"quit",
         [](Manager_popup& p) { p.displayApplicationQuitPopup(); },
         {"QuitYes", "QuitNo"},
         "Alert",
         "Are you sure you want to quit this game?"},
        {"rating",
         [](Manager_popup& p) { p.showRatingPopup(); },
         {"RateYes", "RateLater", "RateNever"},
         "RATE THIS GAME",
         "How do you like this game? Help others by rating it on the AppStore"},
        // The notice leaves the texts to its caller: the last layout's stay until overwritten.
        {"notice",
         [](Manager_popup& p) { p.DisplayPopUp(); },
         {"PopupOK"},
         "RATE THIS GAME",
         "How do you like this game? Help others by rating it on the AppStore"},
    };
    // The popup is not closed between the cases, so each layout must also hide the buttons of the
    // one before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.show(*popup);
        EXPECT_TRUE(shown("PopupPanel"));
        for (const char* b : kButtons) {
            bool want = std::find(c.buttons.begin(), c.buttons.end(), b) != c.buttons.end();
            EXPECT_EQ(shown(b), want) << b;
        }
        EXPECT_EQ(text("PopupHeading"), c.heading);
        EXPECT_EQ(text("PopupMessage"), c.message);
    }
    popup->popUpHeadingText->text = "Level Locked!!";
    popup->popUpMessageText->text = "Please clear all previous levels to unlock this level.";
    // The texts were set directly on the open popup, as a caller of DisplayPopUp would do; a frame
    // passes before they are read back.
    t.step();
    EXPECT_EQ(text("PopupHeading"), "Level Locked!!");
}

TEST_F(PopupFixture, ButtonsDoWhatTheirNamesSay) {
    struct Case {
        const char* button;
        std::function<void(Manager_popup&)> show;
        bool quits;
        bool neverRate;
        bool opensStore;
    };
    // "QuitYes" stands last because the cases share one scene and the ones before it expect that
    // no quit has been requested and that the panel closes.
    const Case cases[] = {
        {"PopupOK", [](Manager_popup& p) { p.DisplayPopUp(); }, false, false, false},
        {"QuitNo", [](Manager_popup& p) { p.displayApplicationQuitPopup(); }, false, false, false},
        {"RateLater", [](Manager_popup& p) { p.showRatingPopup(); }, false, false, false},
        {"RateYes", [](Manager_popup& p) { p.showRatingPopup(); }, false, false, true},
        {"RateNever", [](Manager_popup& p) { p.showRatingPopup(); }, false, true, false},
        {"QuitYes", [](Manager_popup& p) { p.displayApplicationQuitPopup(); }, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The list of opened links grows over the whole test, so a case is judged by the
        // difference and not by the size.
        size_t linksBefore = Application::of(t.scene()).openedLinks().size();
        c.show(*popup);
        t.step();
        click(c.button);
        EXPECT_EQ(shown("PopupPanel"), c.quits) << "only quitting leaves it up";
        EXPECT_EQ(t.scene().quitRequested(), c.quits);
        EXPECT_EQ(t.store().getInt("NeverRate"), c.neverRate ? 1 : 0);
        const auto& links = Application::of(t.scene()).openedLinks();
        // This is an ASSERT because links.back() below needs a list that is not empty.
        ASSERT_EQ(links.size(), linksBefore + (c.opensStore ? 1 : 0));
        if (c.opensStore) {
            // No store app on this system: the store's web page from the deployment file.
            EXPECT_EQ(links.back(), "https://store.countertop.example/store/apps/details?id=org.countertop.game");
            EXPECT_TRUE(t.log().contains("Opening link: market://details?id=org.countertop.game as "
                                         "https://store.countertop.example/store/apps/details?id=org.countertop.game"));
        }
        // The flag outlives the case in the shared store, and "QuitYes" after it expects 0.
        if (c.neverRate) t.store().setInt("NeverRate", 0);
    }
}

// "Never" reaches the file before the frame ends: a crash right after the tap keeps it.
TEST(PopupStoreTest, RateNeverIsOnDiskBeforeTheFrameEnds) {
    // Locals are destroyed in reverse order, so the store goes before the directory that holds its
    // file.
    TempDir dir;
    SettingsStore file(dir.path() / "settings.db");
    {
        // The inner scope ends the scene while the store attached to it is still alive.
        TestScene t(true);
        // The file is attached before the load, so what the scene reads and writes from its start
        // on goes through it.
        t.scene().service<StoreService>().attach(&file);
        SceneList::of(t.scene()).loadNow("Game_loading1");
        t.step();
        Manager_popup* popup = t.find("PopupCanvas")->getComponent<Manager_popup>();
        popup->showRatingPopup();
        // The handler is called directly: click() would step frames, and the point is that the
        // write does not wait for the end of one.
        popup->RatingNeverPressed();
        // A second store opened on the same path sees only what has reached the disk, not the
        // values the first one holds in memory.
        SettingsStore reader(dir.path() / "settings.db");
        EXPECT_EQ(reader.getInt("NeverRate"), 1);
        // The service gives up its pointer to the store before the scene is torn down.
        t.scene().service<StoreService>().attach(nullptr);
    }
}

TEST_F(PopupFixture, ASecondPopupCanvasRemovesItselfAtCreation) {
    // The popup is opened first so that a second copy would have some state to disturb.
    popup->showRatingPopup();
    t.load("Game_loading1");
    EXPECT_EQ(t.count("PopupCanvas"), 1);
    // One "RateYes" shows that the second canvas took its buttons along when it went.
    EXPECT_EQ(t.count("RateYes"), 1);
    EXPECT_EQ(t.find("PopupCanvas")->getComponent<Manager_popup>(), popup);
    EXPECT_TRUE(shown("PopupPanel")) << "the live popup is left as it was";
}

} // namespace
} // namespace ct
