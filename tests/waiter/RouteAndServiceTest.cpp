// Routes, zones, order lists and the tray service of the dining room.
#include "platform/anim/Animation.h"
#include "platform/physics/Physics.h"
#include "tests/waiter/WaiterFixture.h"
#include "waiter/WaiterLevels.h"

#include <gtest/gtest.h>

namespace ct::test {
namespace {

// Every level's route, walked point by point: the key takes the table's values in order, each
// point is shown alone, and the last one opens the kitchen.
TEST(RouteTest, EveryLevelWalksItsRouteToTheKitchen) {
    // Row n - 1 is the route of level n, in visiting order. The lengths differ, from one point for
    // level 1 to four from level 6 on, so the inner loop runs on each row's own size.
    const std::vector<std::vector<int>> routes{{7},          {3, 8},       {0, 5, 9},    {2, 5, 7},    {2, 4, 1},
                                               {6, 2, 7, 1}, {1, 3, 5, 8}, {5, 8, 3, 1}, {1, 3, 5, 7}, {2, 4, 6, 8},
                                               {6, 2, 7, 1}, {1, 3, 5, 8}, {5, 3, 8, 1}, {1, 3, 5, 7}, {2, 4, 6, 8}};
    for (int n = 1; n <= 15; ++n) {
        SCOPED_TRACE(n);
        WaiterLevel w(n);
        const auto& r = routes[static_cast<size_t>(n - 1)];
        // Level 1 uses the bare key "point", while the others carry their number, such as
        // "point6".
        const std::string key = n == 1 ? "point" : fmt::format("point{}", n);
        for (size_t i = 0; i < r.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_EQ(w.store().getInt(key), r[i]);
            const std::string here = fmt::format("OrderPoint-{}", r[i]);
            // Going over all ten points, not just the current one, proves that the earlier point
            // was hidden and no later one was opened too soon.
            for (int k = 0; k < 10; ++k) EXPECT_EQ(w.shown(fmt::format("OrderPoint-{}", k)), k == r[i]);
            EXPECT_FALSE(w.shown("KitchenZone"));
            w.enter(here);
            EXPECT_TRUE(w.shown("MenuCard"));
            w.leave();
        }
        // There is no value after the last one, so the key stays: level 2 walks 3, then 8, and
        // still holds 8 with the kitchen open.
        EXPECT_EQ(w.store().getInt(key), r.back()) << "the last point leaves the key on it";
        EXPECT_TRUE(w.shown("KitchenZone"));
        for (int k = 0; k < 10; ++k) EXPECT_FALSE(w.shown(fmt::format("OrderPoint-{}", k)));
        // The zone was just found to be shown, so this cannot pass by comparing two null pointers.
        EXPECT_EQ(w.arrowTarget(), w.t.find("KitchenZone"));
        EXPECT_EQ(w.board(), w.gm->texts[1]);
        EXPECT_FALSE(w.store().isDirty());
    }
}

TEST(RouteTest, AKeyOutsideTheRouteMakesThePointInert) {
    WaiterLevel w(6);
    // Level 6 goes 6, 2, 7, 1, so 9 matches none of its points. The key is changed after the
    // start, when OrderPoint-6 is already shown and can still be entered.
    w.store().setInt("point6", 9);
    w.enter("OrderPoint-6");
    EXPECT_EQ(w.store().getInt("point6"), 9);
    EXPECT_FALSE(w.shown("KitchenZone"));
    EXPECT_FALSE(w.shown("MenuCard"));
}

TEST(RouteTest, ALevelOutsideOneToFifteenShowsNoPoint) {
    WaiterLevel w(16);
    // This goes through the controller's own list, whose twelve entries reach past the ten order
    // points. The names used elsewhere would cover only those ten.
    for (int k = 0; k < 12; ++k) EXPECT_FALSE(w.pc->points[static_cast<size_t>(k)].get()->activeSelf());
    // The pickup is called directly, since no zone is open to walk into. A level without an order
    // list must open no drop zone.
    w.pc->pickup();
    for (int k = 0; k < 10; ++k) EXPECT_FALSE(w.shown(fmt::format("DropZone-{}", k)));
}

TEST(MenuCardTest, EachOrderAddsARedBoxCycleAndTheCardHidesAfterTwoAndAHalfSeconds) {
    WaiterLevel w(6);
    w.takeOrders({6, 2, 7, 1});
    // Four cycles of 0.2 s, each lighting one box at random: never more than four at once.
    size_t routines = w.pc->runningRoutines();
    // Only a lower bound holds here, because other routines may still be running beside the four
    // cycles. Once the card is gone, the count must be exactly four.
    EXPECT_GE(routines, 4u);
    w.t.stepSeconds(2.6);
    EXPECT_FALSE(w.shown("MenuCard"));
    EXPECT_EQ(w.pc->runningRoutines(), 4u) << "the cycles run on for the life of the scene";
}

// One level's expected service. The order of the opened list is also the order in which the test
// serves the tables, so its last entry is the drop that must open the back point.
struct ServiceRow {
    int level;
    std::vector<int> opened; // drop zones after the pickup, in list order
    bool logsGoToCounter;
    bool showsArrow;
};

class ServiceTest : public ::testing::TestWithParam<ServiceRow> {};

TEST_P(ServiceTest, PickupOpensTheListAndTheLastDropOpensTheBackPoint) {
    const ServiceRow row = GetParam();
    WaiterLevel w(row.level);
    w.gm->arow.get()->setActive(false); // as the kitchen leaves it
    // The test skips the orders and the kitchen, so it shows the pickup zone by hand; enter()
    // needs a zone that is active.
    w.pc->points[waiter::kPickupPoint].get()->setActive(true);
    w.enter("PickupZone");
    EXPECT_TRUE(w.t.log().contains("pickup"));
    EXPECT_TRUE(w.shown("PickupButton"));
    w.pc->pickup();
    EXPECT_TRUE(w.shown("Tray"));
    EXPECT_FALSE(w.shown("PickupButton"));
    EXPECT_FALSE(w.shown("PickupZone"));
    EXPECT_TRUE(w.waiter->getComponent<Animator>()->getBool("pickup"));
    for (int k = 0; k < 10; ++k) {
        bool listed = std::find(row.opened.begin(), row.opened.end(), k) != row.opened.end();
        EXPECT_EQ(w.shown(fmt::format("DropZone-{}", k)), listed) << k;
    }
    for (size_t i = 0; i < row.opened.size(); ++i) {
        int k = row.opened[i];
        SCOPED_TRACE(k);
        // Checked before each drop, so with four tables the back point must still be hidden after
        // the third.
        EXPECT_FALSE(w.shown("BackPoint"));
        w.leave();
        w.enter(fmt::format("DropZone-{}", k));
        EXPECT_TRUE(w.shown(fmt::format("DropButton-{}", k)));
        // Entering the zone only shows the button. The drop itself is a separate call, made here
        // in place of a press.
        w.pc->dropDeal(k);
        EXPECT_TRUE(w.shown(fmt::format("TrayDrop-{}", k)));
        EXPECT_FALSE(w.shown(fmt::format("DropZone-{}", k)));
        EXPECT_FALSE(w.shown(fmt::format("DropButton-{}", k)));
    }
    // One log line is expected per drop, so the list 6, 2, 7, 1 must give exactly four.
    EXPECT_EQ(w.t.log().count("drop items"), row.opened.size());
    EXPECT_TRUE(w.shown("BackPoint"));
    EXPECT_FALSE(w.shown("TrayItem-0"));
    EXPECT_EQ(w.t.log().contains("go to counter"), row.logsGoToCounter);
    EXPECT_EQ(w.arrowTarget(), w.t.find("BackPoint"));
    EXPECT_EQ(w.board(), w.gm->texts[3]);
    EXPECT_EQ(w.shown("Arrow"), row.showsArrow);
}

// The arrow is hidden here as the kitchen leaves it, so only level 1 shows it again.
INSTANTIATE_TEST_SUITE_P(Groups, ServiceTest,
                         ::testing::Values(ServiceRow{1, {7}, false, true}, ServiceRow{2, {3, 8}, false, false},
                                           ServiceRow{4, {2, 5, 7}, true, false},
                                           ServiceRow{8, {5, 3, 8, 1}, true, false},
                                           ServiceRow{11, {6, 2, 7, 1}, true, false}),
                         [](const auto& row) { return "Level" + std::to_string(row.param.level); });

// Level 2 lists two tables, 3 and 8. The third drop still shows its own tray and raises the tally
// to 3, but the message set by the second drop must stay.
TEST(ServiceTest, DropsBeyondTheCountChangeNothingElse) {
    WaiterLevel w(2);
    w.pc->pickup();
    w.pc->dropDeal(3);
    w.pc->dropDeal(8);
    std::string board = w.board();
    w.pc->counterPoint.get()->setActive(false);
    w.pc->dropDeal(5);
    EXPECT_TRUE(w.shown("TrayDrop-5"));
    EXPECT_EQ(w.pc->counter_check, 3);
    EXPECT_EQ(w.board(), board);
}

TEST(ServiceTest, DropTrayTwiceIsHarmless) {
    WaiterLevel w(1);
    w.pc->pickup();
    w.pc->dropDeal(7);
    w.enter("BackPoint");
    EXPECT_TRUE(w.shown("DropTrayButton"));
    // The second pass repeats every check, so droptray() must set the same end state whether or
    // not the tray is already gone.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        w.pc->droptray();
        EXPECT_FALSE(w.shown("Tray"));
        EXPECT_FALSE(w.shown("BackPoint"));
        EXPECT_FALSE(w.shown("DropTrayButton"));
        EXPECT_TRUE(w.shown("CounterPoint"));
        EXPECT_EQ(w.board(), w.gm->texts[4]);
        EXPECT_EQ(w.arrowTarget(), w.t.find("CounterPoint"));
        EXPECT_FALSE(w.waiter->getComponent<Animator>()->getBool("pickup"));
    }
    // Zero means that no end has been asked for; the two endings load build index 5 or 6.
    EXPECT_EQ(w.gm->endedWith(), 0) << "the level ends only at the counter";
}

TEST(ZoneTest, LeavingAnyDropZoneHidesAllTenButtons) {
    WaiterLevel w(6);
    w.pc->pickup();
    w.enter("DropZone-2");
    // All ten are lit by hand, so the check also covers buttons that this zone did not show
    // itself.
    for (auto& b : w.pc->dropBtns) b.get()->setActive(true);
    w.leave();
    for (int k = 0; k < 10; ++k) EXPECT_FALSE(w.shown(fmt::format("DropButton-{}", k))) << k;
    EXPECT_TRUE(w.shown("DropZone-2")) << "leaving does not close the zone";
}

TEST(ZoneTest, OnlyTheWaiterTriggersAZone) {
    WaiterLevel w(1);
    w.pc->counterPoint.get()->setActive(true);
    w.pc->points[waiter::kPickupPoint].get()->setActive(true);
    // The guest has a collider, like the waiter, but another tag, and he is put into the same
    // zones for the same two frames.
    SceneObject& guest = w.t.scene().createObject("Guest");
    guest.setTag("customer");
    guest.addComponent<CapsuleCollider>().center = {0, 1, 0};
    for (const char* zone : {"CounterPoint", "PickupZone", "OrderPoint-7"}) {
        SCOPED_TRACE(zone);
        guest.transform().setPosition(w.obj(zone).transform().position());
        w.t.step(2);
    }
    EXPECT_EQ(w.gm->endedWith(), 0);
    EXPECT_FALSE(w.shown("PickupButton"));
    EXPECT_EQ(w.store().getInt("point"), 7);
    // This is the telling check for the order point: level 1's route is 7 alone and its last point
    // leaves the key at 7, so an unchanged key proves little.
    EXPECT_FALSE(w.shown("KitchenZone"));
    w.enter("CounterPoint"); // the level-complete scene replaces the level
    EXPECT_EQ(w.active(), "Game_complete");
    EXPECT_TRUE(w.t.log().contains("Waiter level 1 ends: loading build index 5"));
}

TEST(ZoneTest, AHiddenZoneTriggersNothing) {
    WaiterLevel w(2);
    w.enter("OrderPoint-3");
    w.leave();
    // The first order moved the key from 3 to 8. Swapping the two points by hand puts the waiter
    // into a zone that is shown but no longer matches the key.
    w.pc->points[3].get()->setActive(true);
    w.pc->points[8].get()->setActive(false);
    w.enter("OrderPoint-3");
    EXPECT_EQ(w.store().getInt("point2"), 8) << "3 is no longer the route's value";
}

} // namespace
} // namespace ct::test
