// The serving plate and the trash bin: carrying, delivering, returning and trashing.
#include "kitchen/KitchenDrag.h"
#include "tests/kitchen/StationsFixture.h"

namespace ct::test {
namespace {

using Pieces = std::vector<int>;

// Adds seating, loading and emptiness checks to the station kitchen. The plate is filled by real
// drags from the dispensers, so the pieces, the static queue and the plate's children agree as
// they do in play.
class PlateTest : public StationsTest {
protected:
    // A customer seated about `at` (the walk-in bob moves it a little); customers are listed by
    // their tag in the order they are made.
    CustomerController& seat(const char* templ, Vec3 at) {
        // Starts 0.25 above the seat, a walk short enough to end within the two frames below.
        SceneObject* c = scene().spawn(templ, at + Vec3{0, 0.25f, 0}, Quat::euler(0, 180, 0));
        auto* customer = c->getComponent<CustomerController>();
        customer->destination = at;
        step(2);
        EXPECT_TRUE(customer->isOnSeat);
        return *customer;
    }

    // A dispenser gives one piece per second, so an id repeated straight away would yield nothing
    // and fail the check. That assertion leaves only this helper, not the calling test.
    void load(const Pieces& ids) {
        for (int id : ids) putOnPlate(id);
        ASSERT_EQ(MainGameController::deliveryQueueItemsContent, ids);
    }

    // The queue is held in several places: a counter, a list of ids, a full flag and the tagged
    // objects. Emptying the plate must clear them together, or later drops and deliveries would
    // disagree.
    void expectEmptyPlate() {
        EXPECT_EQ(MainGameController::deliveryQueueItems, 0);
        EXPECT_TRUE(MainGameController::deliveryQueueItemsContent.empty());
        EXPECT_FALSE(MainGameController::deliveryQueueIsFull);
        EXPECT_TRUE(scene().findAllWithTag("deliveryQueueItem").empty());
    }

    // Matches the prefix alone, so a loss of any amount counts.
    bool moneyLossShown() {
        for (auto* t : scene().findObjectsOfType<TextMeshController>())
            if (t->myText.starts_with("- $")) return true;
        return false;
    }
};

TEST_F(PlateTest, TheLastCloseCustomerInLookupOrderGetsThePlateRightOrWrong) {
    // CustomerA wants [1, 6], CustomerB [1, 3, 6]; A is made first.
    struct Case {
        // Both served flags are false when the plate reaches a customer who did not order it.
        const char* name;
        Vec3 a, b;
        Pieces plate;
        bool aServed, bServed;
    };
    // The release point. Customers 0.3 to either side are equally far from it, so lookup order
    // alone decides; the other position is about 4.6 away.
    const Vec3 spot{1.5f, 0.5f, -0.5f};
    const Vec3 far{-3, 1.5f, -0.5f};
    const Case cases[] = {
        {"both close, B's order", spot + Vec3{-0.3f, 0, 0}, spot + Vec3{0.3f, 0, 0}, {1, 3, 6}, false, true},
        {"both close, A's order goes to B", spot + Vec3{-0.3f, 0, 0}, spot + Vec3{0.3f, 0, 0}, {1, 6}, false, false},
        {"only A close", spot, far, {1, 6}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerController& a = seat("CustomerA", c.a);
        CustomerController& b = seat("CustomerB", c.b);
        load(c.plate);
        // The rows share one log, so the search starts after the lines of earlier rows; otherwise
        // an old success would count for this one.
        size_t logFrom = ts().log().lineCount();
        drag(screenOf(plate()), screenOf(spot));
        EXPECT_EQ(ts().log().contains("Order is correct.", logFrom), c.aServed || c.bServed);
        // A customer leaves here only after the right plate. In the second row A wants exactly [1,
        // 6] but stays unserved, because B, later in the lookup, takes the plate.
        EXPECT_EQ(a.isLeaving, c.aServed);
        EXPECT_EQ(b.isLeaving, c.bServed);
        // The pieces are used up even when the order was wrong.
        expectEmptyPlate();
        expectNear(plate().transform().position(), kPlate);
        // Clear the counter for the next row.
        scene().destroy(a.object());
        scene().destroy(b.object());
        // Outlasts both the dispensers' one-second cool-down and the plate's quarter-second rest,
        // so the next row can load and drag at once.
        stepSeconds(1.1);
    }
}

TEST_F(PlateTest, AReleaseAwayFromEveryoneReturnsThePlateWithItsPieces) {
    // About 4 away from the release point, so a customer exists but is out of reach.
    seat("CustomerA", {-2, 1.5f, -0.5f});
    load({1, 3});
    drag(screenOf(plate()), pixel(2, 2));
    EXPECT_EQ(MainGameController::deliveryQueueItemsContent, (Pieces{1, 3}));
    EXPECT_EQ(scene().findAllWithTag("deliveryQueueItem").size(), 2u);
    expectNear(plate().transform().position(), kPlate);
    // The pieces came back with it.
    expectNear(scene().findAllWithTag("deliveryQueueItem")[0]->transform().position(),
               {kPlate.x, kPlate.y, kPlate.z - 0.1f});
    EXPECT_TRUE(ts().log().contains("Back to where we belong"));
    EXPECT_EQ(MainGameController::totalMoneyMade, 0);
}

TEST_F(PlateTest, APlateReleasedAtTheBinIsEmptiedAtALossOf15) {
    load({1, 3, 6});
    // The resting plate is about 3.2 from the bin, beyond its reach of 2, so the lid can only open
    // because of the carry below.
    ASSERT_FALSE(bin().isCloseEnoughToTrashbin);
    ts().press(screenOf(plate()));
    step();
    for (int i = 1; i <= 10; ++i) {
        ts().move(Vec2::lerp(screenOf(kPlate), screenOf(kBin), static_cast<float>(i) / 10));
        step();
    }
    EXPECT_TRUE(bin().isCloseEnoughToTrashbin);
    EXPECT_EQ(find("TrashBin")->getComponent<MeshRenderer>()->material.mainTexture, bin().state[1]);
    ts().release();
    step(2);
    expectEmptyPlate();
    // A flat charge: three pieces cost the same 15 as a single burned one.
    EXPECT_EQ(MainGameController::totalMoneyMade, -15);
    SceneObject* text = find(kMoneyTextTemplate);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getComponent<TextMeshController>()->myText, "- $15");
    EXPECT_NEAR(text->transform().position().z, kBin.z - 0.8f, 1e-4f);
    expectNear(plate().transform().position(), kPlate);

    // Back at rest the lid closes again once the plate may be measured.
    stepSeconds(0.3);
    // The bin does not measure while canDeliverOrder is off, which lasts a quarter second after a
    // return. The 0.3 s wait outlasts that, and the bin then finds the plate out of reach.
    EXPECT_FALSE(bin().isCloseEnoughToTrashbin);
    EXPECT_EQ(find("TrashBin")->getComponent<MeshRenderer>()->material.mainTexture, bin().state[0]);
}

TEST_F(PlateTest, TheBinOpensWhileThePlateIsStrictlyWithinTwoAndFreezesWhileThePlateRests) {
    SceneObject& binObject = *find("TrashBin");
    auto lid = [&] { return binObject.getComponent<MeshRenderer>()->material.mainTexture; };
    struct Row {
        float above; // the plate straight above the bin, this far
        bool rests;  // canDeliverOrder is false meanwhile
        bool open;
    };
    // The order matters. The fourth row keeps the open lid of the third although the plate is at
    // 3.0, because resting freezes the last reading; the fifth repeats 3.0 without the rest and
    // closes it. 1.96875 is exact in binary, so the limit is tested without rounding.
    const Row rows[] = {
        {1.96875f, false, true}, {2.0f, false, false}, {1.5f, false, true}, {3.0f, true, true}, {3.0f, false, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.above << (r.rests ? " while resting" : ""));
        PlateController::canDeliverOrder = !r.rests;
        plate().transform().setPosition(kBin + Vec3{0, r.above, 0});
        step();
        EXPECT_EQ(bin().isCloseEnoughToTrashbin, r.open);
        EXPECT_EQ(lid(), bin().state[r.open ? 1 : 0]);
    }
}

TEST_F(PlateTest, APlateDeliveredWithinTheBinsReachIsNotChargedAsTrash) {
    // A customer right next to the bin: the release both delivers and finds the bin in reach.
    const Vec3 nearBin = kBin + Vec3{0.75f, 0.75f, -0.5f};
    struct Case {
        Pieces plate;
        bool correct;
    };
    for (const Case& c : {Case{{1, 6}, true}, Case{{1, 3}, false}}) {
        SCOPED_TRACE(c.correct ? "right order" : "wrong order");
        // The total is static and the right order pays into it, so each row starts from zero.
        MainGameController::totalMoneyMade = 0;
        CustomerController& a = seat("CustomerA", nearBin);
        load(c.plate);
        drag(screenOf(plate()), screenOf(nearBin));
        // Still readable after the release, because the returned plate is resting and the bin
        // holds its last reading.
        EXPECT_TRUE(bin().isCloseEnoughToTrashbin);
        EXPECT_EQ(a.isLeaving, c.correct);
        expectEmptyPlate();
        EXPECT_FALSE(moneyLossShown());
        if (c.correct) {
            EXPECT_GT(MainGameController::totalMoneyMade, 0); // paid, never charged
        } else {
            // A wrong plate is neither paid for nor charged.
            EXPECT_EQ(MainGameController::totalMoneyMade, 0);
        }
        scene().destroy(a.object());
        stepSeconds(1.1);
    }
}

TEST_F(PlateTest, TheCarriedPlateIsHalfTransparentAndRestsAQuarterSecondAfterEachReturn) {
    // One piece is enough to make the plate draggable; an empty one stays put.
    load({4});
    ts().press(screenOf(plate()));
    step();
    ts().move(pixel(2, 2));
    step();
    EXPECT_FLOAT_EQ(plateColor().a, 0.5f);
    // The plate follows the pointer in x and y, while its depth is fixed for the whole carry.
    expectNear(plate().transform().position(), {2, 2, KitchenDrag::kDragDepth});
    ts().release();
    step(2);
    EXPECT_FLOAT_EQ(plateColor().a, 1.0f);
    EXPECT_FALSE(PlateController::canDeliverOrder);

    // Within the rest a drag does nothing.
    ts().press(screenOf(plate()));
    step();
    ts().move(pixel(2, 2));
    step(3);
    expectNear(plate().transform().position(), kPlate);
    EXPECT_FLOAT_EQ(plateColor().a, 1.0f);
    ts().release();
    step(2);

    // Just over the quarter second, after which the same gesture works again.
    stepSeconds(0.26);
    EXPECT_TRUE(PlateController::canDeliverOrder);
    ts().press(screenOf(plate()));
    step();
    ts().move(pixel(2, 2));
    step();
    expectNear(plate().transform().position(), {2, 2, KitchenDrag::kDragDepth});
    ts().release();
    step(2);
}

TEST_F(PlateTest, AnEmptyPlateCannotBeDragged) {
    ts().press(screenOf(plate()));
    step();
    ts().move(pixel(2, 2));
    step();
    expectNear(plate().transform().position(), kPlate);
    ts().release();
    step(2);
    // This line is logged when a carried plate returns, so its absence shows that no drag began,
    // not merely that the plate ended up in place.
    EXPECT_FALSE(ts().log().contains("Back to where we belong"));
}

TEST_F(PlateTest, NoPlateDragStartsWhileAPieceIsInHand) {
    load({1});
    ts().press(dispenser(3));
    step();
    ts().move(screenOf(plate())); // the moving finger is over the plate
    step();
    ts().move(pixel(2, 2));
    step();
    // The pointer went down on a dispenser, so crossing the plate must not hand the drag over to
    // it, even though the plate is loaded and could otherwise be carried.
    expectNear(plate().transform().position(), kPlate);
    ts().release();
    step(2);
}

} // namespace
} // namespace ct::test
