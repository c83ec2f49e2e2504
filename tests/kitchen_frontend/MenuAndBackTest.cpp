// The kitchen main menu and the back button.
#include "kitchen_frontend/MenuController.h"
#include "platform/core/Scene.h"
#include "tests/kitchen_frontend/FrontendFixture.h"

#include <gtest/gtest.h>

namespace ct::test {
namespace {

// Drives the kitchen main menu with simulated taps and key presses, and checks the stored mode,
// the time scale and the active scene. Scene changes come some time after the tap, so the tests
// step the clock to just before the expected moment, check that nothing has changed yet, then
// allow a short window for the new scene. Settings that a scene reads must be stored before it is
// loaded.
TEST(MenuTest, EachButtonWritesItsModeAndLoadsItsSceneASecondLater) {
    struct Row {
        const char* button;
        const char* mode; // what "gameMode" holds afterwards ("before" stays)
        const char* scene;
    };
    const Row rows[] = {{"Button-01", "FREEPLAY", "Game-tavo"},
                        {"Button-02", "CAREER", "LevelSelection-tavo"},
                        {"Button-03", "before", "Shop-tavo"},
                        {"Button-04", "before", "BuyCoinPack-tavo"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        FrontendFixture f;
        f.t.store().setString("gameMode", "before");
        f.t.store().setInt("PlayerMoney", 420);
        f.t.load("Menu-tavo");
        EXPECT_EQ(f.textOf("PlayerMoneyText"), "Coins: $420");
        f.tap(row.button);
        EXPECT_EQ(f.t.store().getString("gameMode"), row.mode);
        EXPECT_FALSE(f.the<MenuController>().canTap) << "shut while the button bounces";
        f.t.stepSeconds(0.3);
        EXPECT_TRUE(f.the<MenuController>().canTap) << "open again once the bounce is over";
        // Together with the 0.3 s above this is 0.9 s after the tap, still short of the one second
        // delay; the next 0.2 s must bring the change.
        f.t.stepSeconds(0.6);
        EXPECT_EQ(f.active(), "Menu-tavo");
        EXPECT_TRUE(f.runUntilScene(row.scene, 0.2));
    }
}

TEST(MenuTest, OpensAtNormalSpeedAfterAPausedKitchen) {
    FrontendFixture f;
    // Stands in for a level left while paused: the menu itself has to put the time scale back to
    // 1.
    f.t.scene().setTimeScale(0);
    f.t.load("Menu-tavo");
    EXPECT_FLOAT_EQ(f.t.scene().timeScale(), 1);
}

TEST(MenuTest, TapsOnNothingOrTheBackdropChangeNothing) {
    FrontendFixture f;
    f.t.load("Menu-tavo");
    f.tapAt({2, 2});
    f.tap("Title");
    f.t.stepSeconds(1.5);
    EXPECT_EQ(f.active(), "Menu-tavo");
    EXPECT_FALSE(f.t.store().hasKey("gameMode"));
}

// The waiter family's menu, where the kitchen menu's back button leads; an empty stand-in where
// the build list does not have it.
void ensureWaiterMenu(FrontendFixture& f) {
    // Adds the empty scene only when the name is not listed yet, so a real Game_menu is kept and
    // the back button has a scene to open either way.
    if (!SceneList::of(f.t.scene()).contains("Game_menu")) SceneList::of(f.t.scene()).add("Game_menu", [](Scene&) {});
}

TEST(BackButtonTest, LeavesOnThePressAfterAGrowOrAtOnceOnTheBackKey) {
    FrontendFixture f;
    ensureWaiterMenu(f);
    f.t.load("Menu-tavo");
    SceneObject* back = f.t.find("BackButton");
    const Vec3 before = back->transform().localScale;
    f.t.press(f.screenOf("BackButton"));
    f.t.step();
    const Vec3 grown = back->transform().localScale;
    EXPECT_NEAR(grown.x, before.x + 0.25f, 1e-5f);
    EXPECT_NEAR(grown.y, before.y, 1e-5f);
    EXPECT_NEAR(grown.z, before.z + 0.25f, 1e-5f);
    // With the frame stepped after the press this makes 0.12 s, just under the 0.15 s at which the
    // button leaves.
    f.t.stepSeconds(0.1);
    EXPECT_EQ(f.active(), "Menu-tavo");
    EXPECT_TRUE(f.runUntilScene("Game_menu", 0.1)) << "0.15 s after the press";
    // Lets go before the menu is loaded again, so that the back key is the only input in the
    // second half.
    f.t.release();

    f.t.load("Menu-tavo");
    f.t.driver().keyDown(Key::Escape);
    f.t.step(2);
    EXPECT_EQ(f.active(), "Game_menu") << "the back key leaves at once";
}

} // namespace
} // namespace ct::test
