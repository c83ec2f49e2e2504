/*
 * Drives the coffee maker and the soda dispenser with simulated pointer input and checks where
 * each side item ends up: in the machine, back beside it, with a customer, or destroyed. Raw
 * coffee must first be dragged to the machine and processed before it can be carried, while soda
 * is ready from the press on. Controllers read input in their own frames, so a press, move or
 * release is followed by steps before state is checked. Static flags such as canDeliverSideRequest
 * carry the hand's state between controllers and must be off again once an item is settled.
 */
#include "tests/kitchen/ExtrasFixture.h"

namespace ct::test {

using SideRequestsTest = ExtrasTest;

struct DropRow {
    float offset; // from the coffee maker, in x
    bool processed;
};
class CoffeeMakerDropTest : public ExtrasRowTest<DropRow> {};

TEST_P(CoffeeMakerDropTest, RawItemIsProcessedOnlyWhenDroppedWithinTheRadius) {
    const DropRow row = GetParam();
    drag(pixel(kCoffeeDispenser), pixel(kMachine + Vec3{row.offset, 0, 0}));
    SceneObject* item = find("Coffee-RAW");
    CoffeeMakerController& m = machine();
    // A missed raw item is destroyed rather than returned, and the machine stays untouched. The
    // early return keeps the null item away from the checks below.
    if (!row.processed) {
        EXPECT_EQ(item, nullptr);
        EXPECT_TRUE(m.isEmpty);
        EXPECT_FALSE(m.isOn);
        return;
    }
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->tag(), "rawSideRequest");
    EXPECT_EQ(item->transform().parent(), &find("CoffeeMaker")->transform());
    expectNear(item->transform().position(), SideRequestMover::processingPosition(kMachine));
    // World scale, so the check covers the machine's own scale too: about 0.667 on each axis while
    // the item is its child.
    expectNear(item->transform().lossyScale(), Vec3::one() / 1.5f);
    EXPECT_TRUE(m.isOn);
    EXPECT_FALSE(m.isEmpty);
}

// The radius of 1.0 is strict: 0.99 is taken, exactly 1.0 is not, and -1.0 shows the same limit on
// the other side.
INSTANTIATE_TEST_SUITE_P(Radius, CoffeeMakerDropTest,
                         ::testing::Values(DropRow{0.0f, true}, DropRow{0.99f, true}, DropRow{1.0f, false},
                                           DropRow{-1.0f, false}));

TEST_F(SideRequestsTest, RawItemDroppedIntoABusyMachineIsLost) {
    ASSERT_NE(brewCoffee(), nullptr);
    drag(pixel(kCoffeeDispenser), pixel(kMachine));
    // The one left is the brewed item, which keeps its name after processing; the second raw item
    // is gone.
    EXPECT_EQ(count("Coffee-RAW"), 1);
    EXPECT_FALSE(machine().isEmpty);
}

TEST_F(SideRequestsTest, ProcessedItemWaitsInTheMachineWithoutSpoiling) {
    drag(pixel(kCoffeeDispenser), pixel(kMachine));
    SceneObject* item = find("Coffee-RAW");
    ASSERT_NE(item, nullptr);
    auto* look = item->getComponentInChildren<MeshRenderer>(true);
    // Copied as a string, because the same renderer shows a different material after processing.
    const std::string rawLook = look->material.name;
    step(); // the machine shows what its flags say in its next step
    EXPECT_TRUE(machine().pourGO.get()->activeSelf());

    // Stops about 0.1 s short of the processing time; the 0.2 s step further down then crosses it.
    // This pins the duration without relying on an exact frame.
    stepSeconds(CoffeeMakerController::processTimer - 0.1);
    EXPECT_EQ(item->tag(), "rawSideRequest");
    EXPECT_EQ(look->material.name, rawLook);

    stepSeconds(0.2);
    auto* mover = item->getComponent<SideRequestMover>();
    ASSERT_TRUE(mover->isProcessed);
    const Vec3 at = item->transform().position();
    for (int minute = 0; minute < 3; ++minute) {
        stepSeconds(60);
        // Compares pointers before the item is used again, so a destroyed item ends the test
        // instead of being dereferenced.
        ASSERT_EQ(find("Coffee-RAW"), item);
        EXPECT_EQ(item->tag(), "sideRequest");
        EXPECT_EQ(look->material.name, mover->beforeAfterMat[1].name);
        expectNear(item->transform().position(), at);
        // The light and the pour go back to idle, but the machine stays taken.
        EXPECT_FALSE(machine().isOn);
        EXPECT_FALSE(machine().pourGO.get()->activeSelf());
        EXPECT_FALSE(machine().isEmpty);
    }
}

TEST_F(SideRequestsTest, CarriedItemReleasedAwayFromCustomersGoesBackBesideItsFirstPlace) {
    // Some customer must exist, or the item would be destroyed instead of going back. This one is
    // about 3.6 away from the drop point in x and y, too far to receive it.
    customer({-3, -3, 0.2f}, 1);
    step();
    SceneObject* item = brewCoffee();
    ASSERT_NE(item, nullptr);
    drag(pixel(*item), pixel(Vec3{-1, 0, 0}));

    ASSERT_EQ(find("Coffee-RAW"), item);
    EXPECT_EQ(item->tag(), "sideRequest");
    EXPECT_FALSE(SideRequestsController::canDeliverSideRequest);
    EXPECT_EQ(item->transform().parent(), &find("CoffeeMaker")->transform());
    const Vec3 back{kMachine.x + 0.35f, kMachine.y - 0.35f, kMachine.z - 0.1f};
    expectNear(item->transform().position(), back);
    // The two points differ by 0.2 in x and 0.1 in y, about 0.224 apart, so the bound of 0.2
    // proves that the item does not return to the second one.
    EXPECT_GT(Vec3::distance(back, {kMachine.x + 0.15f, kMachine.y - 0.45f, kMachine.z - 0.1f}), 0.2f);
    EXPECT_FALSE(machine().isEmpty);

    // It can be picked up again from where it waits.
    drag(pixel(*item), pixel(Vec3{-1, 0, 0}));
    EXPECT_EQ(find("Coffee-RAW"), item);
    expectNear(item->transform().position(), back);
}

TEST_F(SideRequestsTest, CarriedItemReleasedWithNoCustomerInTheSceneIsDestroyedAndFreesTheMachine) {
    SceneObject* item = brewCoffee();
    ASSERT_NE(item, nullptr);
    // The same drop point as in the test above; only the lack of a customer changes the outcome
    // from return to loss.
    drag(pixel(*item), pixel(Vec3{-1, 0, 0}));
    EXPECT_EQ(find("Coffee-RAW"), nullptr);
    EXPECT_TRUE(machine().isEmpty);
    EXPECT_FALSE(SideRequestsController::canDeliverSideRequest);

    // The next raw item goes in and is processed.
    drag(pixel(kCoffeeDispenser), pixel(kMachine));
    SceneObject* next = find("Coffee-RAW");
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->getComponent<SideRequestMover>()->processFlag);
}

TEST_F(SideRequestsTest, TheLastCloseCustomerInTagOrderReceivesTheCarriedItem) {
    // Both stand within 2.0 of the drop point; the later one is last in the tag lookup.
    CustomerController& first = customer({-1.5f, 0.25f, 0.2f}, 1);
    // The two mirror each other about the drop point at x = -1, each about 0.56 away in x and y,
    // so distance favours neither and only the order decides.
    CustomerController& second = customer({-0.5f, 0.25f, 0.2f}, 1);
    step();
    SceneObject* item = brewCoffee();
    ASSERT_NE(item, nullptr);
    // Pressed, moved and released step by step instead of with drag, so that the flags can be read
    // while the item is still in hand.
    ts().press(pixel(*item));
    step();
    ts().move(pixel(Vec3{-1, 0, 0}));
    step(2);
    // In hand it is a delivery item, which the customers measure.
    EXPECT_EQ(item->tag(), "deliverySideRequest");
    EXPECT_TRUE(SideRequestsController::canDeliverSideRequest);
    EXPECT_TRUE(first.isCloseEnoughToSideRequest);
    EXPECT_TRUE(second.isCloseEnoughToSideRequest);
    ts().release();
    step(2);

    EXPECT_TRUE(second.sideRequestIsFulfilled);
    EXPECT_FALSE(first.sideRequestIsFulfilled);
    EXPECT_TRUE(machine().isEmpty);
    EXPECT_FALSE(SideRequestsController::canDeliverSideRequest);
    EXPECT_TRUE(logged(second.customerName + " received a side-request, ID: 1 - Original request ID was: 1"));
    // Handed over, it stays in view for 0.05 s.
    EXPECT_EQ(find("Coffee-RAW"), item);
    step(4);
    EXPECT_EQ(find("Coffee-RAW"), nullptr);
}

// One soda drop and its outcome. Received and fulfilled differ because a close customer takes even
// the wrong drink: it is then received, not fulfilled, and the customer leaves.
struct SodaRow {
    // Also the suffix of the generated test name, so it must be unique and hold only letters,
    // digits or underscores.
    const char* what;
    int wants; // the customer's side request
    Vec3 dropAt;
    bool received;
    bool fulfilled;
    bool wronged;
};
class ReadySideItemTest : public ExtrasRowTest<SodaRow> {};

TEST_P(ReadySideItemTest, GoesToTheCustomerCloseToItOrIsLost) {
    const SodaRow row = GetParam();
    CustomerController& c = customer({0, 0.5f, 0.2f}, row.wants);
    step();
    ts().press(pixel(kSodaDispenser));
    step();
    SceneObject* soda = find("Soda");
    ASSERT_NE(soda, nullptr);
    // Soda needs no processing, so it carries the delivery tag from its first frame in hand.
    EXPECT_EQ(soda->tag(), "deliverySideRequest");
    EXPECT_TRUE(SideRequestsController::canDeliverSideRequest);
    EXPECT_FALSE(soda->getComponent<Collider>()->enabled());
    for (int i = 1; i <= 10; ++i) {
        ts().move(Vec2::lerp(pixel(kSodaDispenser), pixel(row.dropAt), static_cast<float>(i) / 10.0f));
        step();
    }
    ts().release();
    step(2);

    // Gone in each row, even the far one: unlike coffee, an undelivered soda has no machine to
    // wait beside.
    EXPECT_EQ(find("Soda"), nullptr);
    EXPECT_FALSE(SideRequestsController::canDeliverSideRequest);
    EXPECT_EQ(logged("received a side-request"), row.received);
    EXPECT_EQ(c.sideRequestIsFulfilled, row.fulfilled);
    EXPECT_EQ(c.isLeaving, row.wronged);
    if (row.wronged) {
        EXPECT_EQ(c.moodIndex, 3);
        EXPECT_TRUE(logged("Order is not correct."));
    }
}

// The customer stands at (0, 0.5). A drop at the origin is 0.5 away in x and y and reaches them;
// one at (-3, -3) is about 4.6 away and is lost.
INSTANTIATE_TEST_SUITE_P(Drops, ReadySideItemTest,
                         ::testing::Values(SodaRow{"right", 0, {0, 0, 0}, true, true, false},
                                           SodaRow{"wrong", 1, {0, 0, 0}, true, false, true},
                                           SodaRow{"far", 0, {-3, -3, 0}, false, false, false}),
                         [](const auto& row) { return std::string(row.param.what); });

TEST_F(SideRequestsTest, DispenserMakesOneItemPerCoolDownAndNothingOnceTheGameIsOver) {
    auto* dispenser = find("SideDispenser-1")->getComponent<SideRequestsController>();
    ts().store().setInt("tapToPlace", 0); // the drag rules alone: a quick press and release drops the item
    ts().press(pixel(kSodaDispenser));
    step();
    EXPECT_EQ(count("Soda"), 1);
    ts().release();
    step(2);
    // A second press within the 1.0 s cool-down gives nothing.
    ts().press(pixel(kSodaDispenser));
    step();
    EXPECT_EQ(count("Soda"), 0);
    ts().release();
    step(2);
    stepSeconds(1.0);
    // Shows that the cool-down is over, so the refusal below can only come from the finished game.
    EXPECT_TRUE(dispenser->canCreate);

    MainGameController::gameIsFinished = true;
    ts().press(pixel(kSodaDispenser));
    step();
    EXPECT_EQ(count("Soda"), 0);
    EXPECT_FALSE(IngredientsController::itemIsInHand);
    ts().release();
    step(2);
}

} // namespace ct::test
