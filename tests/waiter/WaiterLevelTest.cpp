// The level controller: start, countdown, the two switches between the halves, the buttons.
#include "kitchen/CustomerController.h"
#include "kitchen/MainGameController.h"
#include "platform/input/Input.h"
#include "platform/store/SettingsStore.h"
#include "tests/waiter/WaiterFixture.h"
#include "waiter/WaiterLevels.h"

#include <gtest/gtest.h>

namespace ct::test {
namespace {

// The expected timer is the stored limit times the time scale at the start: 340 at 0.5 gives 170,
// and 300 at 2 gives 600.
struct StartRow {
    int level;
    float limit;
    float timeScale;
    float timer;
};

class LevelStartTest : public ::testing::TestWithParam<StartRow> {};

TEST_P(LevelStartTest, ResetsEveryRouteReadsTheLimitAndShowsTheFirstMessage) {
    const StartRow row = GetParam();
    WaiterLevel w(row.level, row.limit, row.timeScale);
    // Every level's key is checked, not just the selected one's, because the start resets them
    // all.
    for (int n = 1; n <= waiter::kLevels; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(w.store().getInt(waiter::routeKey(n)), waiter::route(n).front());
    }
    EXPECT_FALSE(w.store().isDirty()) << "the route keys are saved at once";
    EXPECT_FLOAT_EQ(w.gm->timer, row.timer);
    EXPECT_EQ(w.board(), w.gm->texts[0]);
    EXPECT_TRUE(w.shown("StartBoard"));
    EXPECT_FALSE(w.gm->checktimer);
    // The dining room's own start runs after the reset: it shows the route's first point.
    int first = waiter::route(row.level).front();
    EXPECT_TRUE(w.shown(fmt::format("OrderPoint-{}", first)));
    EXPECT_EQ(w.arrowTarget(), w.t.find(fmt::format("OrderPoint-{}", first)));
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelStartTest,
                         ::testing::Values(StartRow{1, 280, 1, 280}, StartRow{2, 300, 1, 300},
                                           StartRow{13, 340, 0.5f, 170}, StartRow{15, 300, 2, 600}));

// Both keys hold stale values, 8 and 3, and only level 13 is selected. Level 1's key must go back
// to 7 as well, so the reset does not depend on the selection.
TEST(LevelStartTest, RouteKeysAreResetOverWhatAnEarlierLevelLeft) {
    TestScene t(true);
    t.store().setInt("point13", 8);
    t.store().setInt("point", 3);
    t.store().setInt("selected", 13);
    t.load("Game_Demo");
    t.step();
    EXPECT_EQ(t.store().getInt("point13"), 5);
    EXPECT_EQ(t.store().getInt("point"), 7);
    EXPECT_NE(t.find("OrderPoint-5"), nullptr);
}

TEST(CountdownTest, ShowsWholeSecondsRoundedUp) {
    struct Row {
        float left;
        const char* shown;
    } rows[] = {{65.2f, "01:06"}, {59.6f, "01:00"}, {59.0f, "00:59"}, {279.98f, "04:40"}, {60.0f, "01:00"},
                {0.3f, "00:01"},  {0.0f, "00:00"},  {-0.5f, "00:00"}, {600.0f, "10:00"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.left);
        EXPECT_EQ(Game_MainManager::formatCountdown(r.left), r.shown);
    }
}

TEST(CountdownTest, LevelOneStartsAtFourFortyAndRunsOnlyAfterTheStartBoard) {
    WaiterLevel w(1, 280);
    // Ten frames pass behind the start board without using up any of the limit.
    w.t.step(10);
    EXPECT_FLOAT_EQ(w.gm->timer, 280);
    w.gm->doneStartBoardBtn();
    EXPECT_FALSE(w.shown("StartBoard"));
    EXPECT_FLOAT_EQ(w.t.scene().timeScale(), 1);
    // One frame of 0.02 s leaves 279.98, which rounds up to 280 and still reads 04:40. A further
    // second leaves 278.98, shown as 279 seconds, or 04:39.
    w.t.step();
    EXPECT_EQ(w.clock(), "04:40");
    w.t.stepSeconds(1.0);
    EXPECT_NEAR(w.gm->timer, 278.98f, 1e-3f);
    EXPECT_EQ(w.clock(), "04:39");
}

TEST(CountdownTest, StandsStillInTheKitchenButCountsTheSecondBeforeIt) {
    WaiterLevel w(1, 280);
    w.gm->doneStartBoardBtn();
    w.takeOrders({7});
    w.enter("KitchenZone");
    // enter() has already run two frames, so the one-second delay may have begun slightly earlier.
    // Waiting 0.9 s stays short of the switch even so, and the next 0.2 s passes it.
    float atEntry = w.gm->timer;
    w.t.stepSeconds(0.9);
    EXPECT_TRUE(w.gm->scene1.get()->activeSelf());
    EXPECT_NEAR(w.gm->timer, atEntry - 0.9f, 1e-3f);
    w.t.stepSeconds(0.2);
    ASSERT_FALSE(w.gm->scene1.get()->activeSelf());
    // Both the number and the text are kept, since the clock must not be redrawn with another
    // value while the kitchen is open.
    float frozen = w.gm->timer;
    std::string text = w.clock();
    w.t.stepSeconds(5);
    EXPECT_FLOAT_EQ(w.gm->timer, frozen);
    EXPECT_EQ(w.clock(), text);
}

TEST(CountdownTest, ReachingExactlyZeroLoadsTheFailedScene) {
    WaiterLevel w(1, 280);
    w.gm->doneStartBoardBtn();
    w.t.step();
    // One frame takes 0.04 to 0.02, which is still above zero, so the level must not end yet.
    w.gm->timer = 0.04f;
    w.t.step();
    EXPECT_EQ(w.gm->endedWith(), 0);
    w.gm->timer = 0.02f; // one frame of 0.02 s leaves exactly 0
    w.t.step();          // the level-failed scene replaces the level at the end of this frame
    EXPECT_EQ(w.active(), "Game_failed");
    EXPECT_TRUE(w.t.log().contains("Waiter level 1 ends: loading build index 6"));
    EXPECT_EQ(w.t.log().count("Waiter level 1 ends"), 1u) << "asked once, not every frame after";
}

// The scene is loaded without the fixture, which would store a limit. The timer then starts at 0,
// but the level fails only once the start board is closed and a frame has run.
TEST(CountdownTest, AMissingLimitTimesOutOnTheFirstStep) {
    TestScene t(true);
    t.store().setInt("selected", 4);
    t.load("Game_Demo");
    t.step();
    auto* gm = t.scene().findObjectOfType<Game_MainManager>();
    EXPECT_FLOAT_EQ(gm->timer, 0);
    gm->doneStartBoardBtn();
    t.step();
    EXPECT_EQ(SceneList::of(t.scene()).activeName(), "Game_failed");
}

TEST(HalvesTest, SceneTwoSwitchesAfterOneSecondAndStartsTheKitchenAfterTwo) {
    WaiterLevel w(2);
    w.gm->doneStartBoardBtn();
    // The tutorial step is stored before the kitchen opens, so that the move from 1 to 2 at the
    // end shows that the kitchen's start really ran.
    w.store().setInt("t_mode", 1);
    w.takeOrders({3, 8});
    w.enter("KitchenZone");
    EXPECT_TRUE(w.t.log().contains("makeup"));
    EXPECT_FALSE(w.shown("KitchenZone")) << "every point is hidden on entry";
    // The waits add up to 0.9, 1.1 and 2.1 s, one on each side of the switch at one second and the
    // last just past the kitchen's start at two.
    w.t.stepSeconds(0.9);
    EXPECT_TRUE(w.shown("Waiter"));
    EXPECT_FALSE(w.shown("Kitchen"));
    w.t.stepSeconds(0.2);
    EXPECT_FALSE(w.shown("Waiter"));
    EXPECT_FALSE(w.shown("Arrow"));
    EXPECT_TRUE(w.shown("Kitchen"));
    EXPECT_FALSE(w.gm->scn_check);
    w.t.stepSeconds(1.0);
    EXPECT_TRUE(w.gm->scn_check);
    // The kitchen's tutorial step ran: step 1 shown, the stored step moved on.
    w.t.stepSeconds(0.6);
    EXPECT_EQ(w.store().getInt("t_mode"), 2);
    EXPECT_TRUE(MainGameController::gameMode == "FREEPLAY");
}

TEST(HalvesTest, SceneOneBringsTheDiningRoomBackWithThePickupZone) {
    WaiterLevel w(1);
    w.gm->doneStartBoardBtn();
    w.takeOrders({7});
    w.enter("KitchenZone");
    // This is long enough for both delayed steps, the switch and the kitchen's start, so neither
    // is still pending when the dining room is brought back.
    w.t.stepSeconds(2.2);
    ASSERT_TRUE(w.gm->scn_check);
    w.gm->SceneOne_T();
    EXPECT_TRUE(w.gm->scene1.get()->activeSelf());
    EXPECT_FALSE(w.gm->scene2.get()->activeSelf());
    EXPECT_TRUE(w.shown("PickupZone"));
    EXPECT_EQ(w.board(), w.gm->texts[2]);
    auto* pad = w.obj("TouchPad").getComponent<ui::Image>();
    // The pad is made invisible through its alpha alone. It stays active, or obj() would report a
    // failure, and its red channel is untouched.
    EXPECT_FLOAT_EQ(pad->color.a, 0);
    EXPECT_FLOAT_EQ(pad->color.r, 1);
    EXPECT_FALSE(w.shown("Arrow")) << "the arrow stays hidden";
    EXPECT_TRUE(w.gm->scn_check) << "scn_check is left as it was";
}

// A paid customer's "+ $N" is still rising when the waiter level hides the kitchen: it goes with
// the kitchen instead of hanging, mirrored, over the dining room.
TEST(HalvesTest, AMoneyTextStillInTheAirIsHiddenWithTheKitchen) {
    WaiterLevel w(1);
    w.gm->doneStartBoardBtn();
    w.takeOrders({7});
    w.enter("KitchenZone");
    CustomerController* customer = nullptr;
    // Customers arrive some time after the kitchen starts, so the test polls frame by frame. The
    // limit of 600 frames, 12 s at 0.02 s each, makes a missing customer fail instead of hanging.
    for (int i = 0; i < 600 && !customer; ++i) {
        w.t.step();
        customer = w.t.scene().findObjectOfType<CustomerController>();
    }
    ASSERT_NE(customer, nullptr);
    customer->settle();
    w.t.step();
    // Without this check the last one would also pass if the text had never appeared.
    ASSERT_TRUE(w.shown("FloatingMoneyText"));
    w.gm->SceneOne_T();
    EXPECT_FALSE(w.shown("FloatingMoneyText"));
}

// The handler is a pointer to a member function, so one loop can try every way out of the pause.
// Only resume closes the panel; menu and replay restore the time scale and leave it open.
struct ButtonRow {
    const char* name;
    void (Game_MainManager::*handler)();
    float timeScale;
    bool panelShown;
};

TEST(ButtonsTest, PauseStopsTimeAndEveryWayOutRestoresIt) {
    const ButtonRow rows[] = {{"resume", &Game_MainManager::Btn_resume, 1, false},
                              {"menu", &Game_MainManager::Btn_menu, 1, true},
                              {"replay", &Game_MainManager::Btn_replay, 1, true}};
    for (const ButtonRow& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row gets a fresh level, so what one button leaves behind cannot affect the next.
        WaiterLevel w(3);
        w.gm->doneStartBoardBtn();
        w.t.step();
        w.gm->Btn_pause();
        EXPECT_TRUE(w.shown("PausePanel"));
        EXPECT_FLOAT_EQ(w.t.scene().timeScale(), 0);
        float timer = w.gm->timer;
        w.t.step(20);
        EXPECT_FLOAT_EQ(w.gm->timer, timer) << "paused: the countdown stands still";
        (w.gm->*r.handler)();
        EXPECT_FLOAT_EQ(w.t.scene().timeScale(), r.timeScale);
        EXPECT_EQ(w.shown("PausePanel"), r.panelShown);
    }
}

TEST(ButtonsTest, EscapeAndPTogglePauseOnceTheLevelRuns) {
    WaiterLevel w(1);
    // The start board is still open here, so the key must be ignored. After the board closes, each
    // key has to both open and close the panel.
    w.t.tapKey(Key::P);
    EXPECT_FALSE(w.shown("PausePanel")) << "not over the start board";
    w.gm->doneStartBoardBtn();
    for (Key k : {Key::Escape, Key::P}) {
        w.t.tapKey(k);
        EXPECT_TRUE(w.shown("PausePanel"));
        EXPECT_FLOAT_EQ(w.t.scene().timeScale(), 0);
        w.t.tapKey(k);
        EXPECT_FALSE(w.shown("PausePanel"));
        EXPECT_FLOAT_EQ(w.t.scene().timeScale(), 1);
    }
}

} // namespace
} // namespace ct::test
