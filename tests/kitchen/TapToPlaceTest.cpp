// A tap (press and release in place within 0.3 s) sends the item where a drop would put it, under
// the rules of that drop; a refused tap makes nothing. Drags are not affected.
#include "kitchen/CandyController.h"
#include "kitchen/CoffeeMakerController.h"
#include "kitchen/SideRequestMover.h"
#include "kitchen/SideRequestsController.h"
#include "tests/kitchen/ExtrasFixture.h"
#include "tests/kitchen/StationsFixture.h"

namespace ct::test {

namespace {

class TapPieceTest : public StationsTest {
protected:
    // Press, one frame, release, then the frames in which the release is seen.
    void quickTap(Vec2 at) {
        ts().press(at);
        step();
        ts().release();
        step(2);
    }
    IngredientsController& dispenserAt(int id) {
        return *find("Dispenser-" + std::to_string(id))->getComponent<IngredientsController>();
    }
};

TEST_F(TapPieceTest, ATapSendsEachPieceWhereItsDropWouldLandIt) {
    // A ready piece lands on the plate, a raw one on the grill, and the cooked one on the plate.
    quickTap(dispenser(1));
    EXPECT_EQ(MainGameController::deliveryQueueItemsContent, std::vector<int>{1});
    EXPECT_EQ(find("BottomBun")->transform().parent(), &plate().transform());

    quickTap(dispenser(kRawIngredientId));
    SceneObject* patty = find("Patty-RAW");
    ASSERT_NE(patty, nullptr);
    EXPECT_EQ(patty->transform().parent(), &find("Grill")->transform());
    EXPECT_FALSE(grill().isEmpty);

    for (int i = 0; i < 400 && !grill().isWarm; ++i) step();
    ASSERT_TRUE(grill().isWarm);
    quickTap(screenOf(*find("Patty")));
    EXPECT_EQ(MainGameController::deliveryQueueItemsContent, (std::vector<int>{1, kRawIngredientId}));
    EXPECT_TRUE(grill().isEmpty);
    EXPECT_EQ(MainGameController::totalMoneyMade, 0);
}

TEST_F(TapPieceTest, ARefusedTapMakesNothingAndLeavesTheDispenserReady) {
    // A full plate: the ready dispenser gives nothing.
    for (int i = 0; i < 6; ++i) {
        quickTap(dispenser(3));
        stepSeconds(1.0);
    }
    ASSERT_EQ(MainGameController::deliveryQueueItems, 6);
    quickTap(dispenser(4));
    EXPECT_EQ(count("Lettuce"), 0);
    EXPECT_EQ(MainGameController::deliveryQueueItems, 6);

    // A busy grill: the second raw piece is not made, the first keeps cooking.
    quickTap(dispenser(kRawIngredientId));
    ASSERT_NE(find("Patty-RAW"), nullptr);
    stepSeconds(1.0);
    quickTap(dispenser(kRawIngredientId));
    EXPECT_EQ(count("Patty-RAW"), 1);
    EXPECT_TRUE(dispenserAt(kRawIngredientId).canCreate);
    EXPECT_EQ(MainGameController::totalMoneyMade, 0);
}

TEST_F(TapPieceTest, DragsKeepTheirRules) {
    struct Row {
        const char* what;
        int tapToPlace;
        double holdSeconds; // between press and release, in place
        bool lands;
    };
    const Row rows[] = {
        {"a tap", 1, 0.02, true},
        {"a tap with taps off", 0, 0.02, false},
        {"a press held longer than a tap", 1, 0.4, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ts().store().setInt("tapToPlace", r.tapToPlace);
        const int before = MainGameController::deliveryQueueItems;
        ts().press(dispenser(3));
        stepSeconds(r.holdSeconds);
        ts().release();
        step(2);
        EXPECT_EQ(MainGameController::deliveryQueueItems - before, r.lands ? 1 : 0);
        // Every cheese there is lies on the plate: a piece that did not land is gone.
        EXPECT_EQ(count("Cheese"), MainGameController::deliveryQueueItems);
        stepSeconds(1.0);
    }
    // A press that moves off the dispenser is a drag: dropped beside it, the piece is gone.
    ts().store().setInt("tapToPlace", 1);
    const int before = MainGameController::deliveryQueueItems;
    drag(dispenser(4), dispenser(4) + Vec2{40, 0});
    EXPECT_EQ(MainGameController::deliveryQueueItems, before);
    EXPECT_EQ(count("Lettuce"), 0);
}

using TapExtrasTest = ExtrasTest;

TEST_F(TapExtrasTest, ATappedDrinkGoesToTheOneCustomerWhoAskedForIt) {
    auto& soda = *find("SideDispenser-1")->getComponent<SideRequestsController>();
    struct Row {
        const char* what;
        std::vector<int> wants; // each customer's side item index
        int served;             // index of the customer that gets it, -1 for none
    };
    const Row rows[] = {
        {"no customer asks", {-1}, -1},
        {"two ask", {0, 0}, -1},
        {"one asks, another wants coffee", {1, 0}, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<CustomerController*> cs;
        for (size_t i = 0; i < r.wants.size(); ++i)
            cs.push_back(&customer({-3.0f + 2.5f * static_cast<float>(i), 0.25f, 0.2f}, r.wants[i]));
        step();
        tap(pixel(kSodaDispenser));
        EXPECT_EQ(count("Soda"), 0);
        for (size_t i = 0; i < cs.size(); ++i)
            EXPECT_EQ(cs[i]->sideRequestIsFulfilled, static_cast<int>(i) == r.served) << "customer " << i;
        for (CustomerController* c : cs) EXPECT_FALSE(c->isLeaving); // nobody got the wrong item
        // A refused tap leaves the dispenser ready at once.
        EXPECT_EQ(soda.canCreate, r.served < 0);
        for (CustomerController* c : cs) scene().destroy(c->object());
        stepSeconds(1.0);
    }
}

TEST_F(TapExtrasTest, ATappedCoffeeIsBrewedWhenTheMachineIsFreeAndServedWhenReady) {
    CustomerController& c = customer({-1, 0.25f, 0.2f}, 1);
    step();
    tap(pixel(kCoffeeDispenser));
    SceneObject* item = find("Coffee-RAW");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->getComponent<SideRequestMover>()->processFlag);

    // Busy machine: no second coffee.
    stepSeconds(1.0);
    tap(pixel(kCoffeeDispenser));
    EXPECT_EQ(count("Coffee-RAW"), 1);
    EXPECT_TRUE(find("SideDispenser-2")->getComponent<SideRequestsController>()->canCreate);

    stepSeconds(CoffeeMakerController::processTimer);
    ASSERT_TRUE(item->getComponent<SideRequestMover>()->isProcessed);
    tap(pixel(*item));
    step(5);
    EXPECT_TRUE(c.sideRequestIsFulfilled);
    EXPECT_EQ(count("Coffee-RAW"), 0);
    EXPECT_TRUE(machine().isEmpty);
}

TEST_F(TapExtrasTest, ATappedCandyGoesToTheOneImpatientCustomer) {
    struct Row {
        const char* what;
        std::vector<float> patience; // of 1000
        int given;                   // index of the customer that gets it, -1 for none
    };
    const Row rows[] = {
        {"nobody is impatient", {900}, -1},
        {"two are", {300, 200}, -1},
        {"one is", {900, 200}, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<CustomerController*> cs;
        for (size_t i = 0; i < r.patience.size(); ++i)
            cs.push_back(&customer({-3.0f + 2.5f * static_cast<float>(i), 0.25f, 0.2f}));
        step();
        for (size_t i = 0; i < cs.size(); ++i) cs[i]->currentCustomerPatience = r.patience[i];
        const int stock = CandyController::availableCandy;
        tap(pixel(kJar));
        step();
        EXPECT_EQ(count("DeliveryCandy"), 0);
        EXPECT_EQ(CandyController::availableCandy, stock - (r.given >= 0 ? 1 : 0));
        for (size_t i = 0; i < cs.size(); ++i)
            EXPECT_EQ(cs[i]->currentCustomerPatience > 990, static_cast<int>(i) == r.given) << "customer " << i;
        for (CustomerController* c : cs) scene().destroy(c->object());
        stepSeconds(1.0);
    }
}

} // namespace
} // namespace ct::test
