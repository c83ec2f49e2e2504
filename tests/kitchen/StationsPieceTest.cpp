// Dispensers and pieces: making, dropping, cooking, burning and binning.
#include "tests/kitchen/StationsFixture.h"

namespace ct::test {
namespace {

using Pieces = std::vector<int>;

Pieces queue() { return MainGameController::deliveryQueueItemsContent; }

TEST_F(StationsTest, DropRadiusIsStrictForReadyPiecesAndInclusiveForCookedOnes) {
    // The plate is at (0, -2, -0.5); x = 1 is exactly 1.0 away at the drag depth.
    struct Case {
        bool cooked;
        float x;
        bool lands;
    };
    const Case cases[] = {{false, 0.96875f, true}, {false, 1.0f, false}, {true, 1.0f, true}, {true, 1.03125f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.cooked ? "cooked" : "ready") << " piece released at x = " << c.x);
        PlateController::clearDeliveryQueue(scene()); // the rows share one kitchen
        step();
        if (!c.cooked) {
            drag(dispenser(1), pixel(c.x, -2));
            EXPECT_EQ(queue(), c.lands ? Pieces{1} : Pieces{});
            SceneObject* piece = find("BottomBun");
            EXPECT_EQ(piece != nullptr, c.lands);
            if (piece) {
                EXPECT_EQ(piece->transform().parent(), &plate().transform());
            }
        } else {
            SceneObject* patty = cookPatty();
            ASSERT_NE(patty, nullptr);
            drag(screenOf(*patty), pixel(c.x, -2));
            EXPECT_EQ(queue(), c.lands ? Pieces{2} : Pieces{});
            EXPECT_EQ(patty->compareTag("deliveryQueueItem"), c.lands);
            EXPECT_EQ(grill().isEmpty, c.lands);
            if (!c.lands) {
                // Back on the grill, still cooked, and it can be carried again.
                expectNear(patty->transform().position(), ProductMover::grillPosition(kGrill));
                EXPECT_EQ(patty->transform().parent(), &find("Grill")->transform());
                expectNear(worldSize(*patty), {0.17f, 0.01f, 0.135f});
                drag(screenOf(*patty), screenOf(kPlate));
                EXPECT_EQ(queue(), Pieces{2});
            }
            EXPECT_TRUE(ts().log().contains("Landed on Plate in: "));
        }
        EXPECT_EQ(plateColor(), (Color{1, 1, 1, 1}));
        stepSeconds(1.1); // dispenser cool-down
    }
}

TEST_F(StationsTest, PiecesStackUpwardsAndTowardsTheCamera) {
    const int ids[] = {1, 3, 4, 5, 6, 1};
    for (int id : ids) putOnPlate(id);
    EXPECT_EQ(queue(), (Pieces{1, 3, 4, 5, 6, 1}));
    EXPECT_EQ(MainGameController::deliveryQueueItems, 6);
    auto pieces = scene().findAllWithTag("deliveryQueueItem");
    ASSERT_EQ(pieces.size(), 6u);
    expectNear(pieces.front()->transform().position(), {kPlate.x, kPlate.y, kPlate.z - 0.1f});
    expectNear(pieces.back()->transform().position(), {kPlate.x, kPlate.y + 1.75f, kPlate.z - 1.1f});
    for (SceneObject* p : pieces) {
        EXPECT_EQ(p->transform().parent(), &plate().transform());
        EXPECT_FALSE(p->getComponent<ProductMover>()->enabled());
        EXPECT_FALSE(p->getComponent<Collider>()->enabled());
        expectNear(worldSize(*p), {0.17f, 0.01f, 0.135f}); // not squashed by the plate's scale
    }
}

TEST_F(StationsTest, AFullPlateStopsReadyDispensersAndPickUpsButNotRawDispensers) {
    drag(dispenser(kRawIngredientId), screenOf(kGrill));
    ASSERT_FALSE(grill().isEmpty);
    for (int id : {1, 3, 4, 5, 6, 1}) putOnPlate(id);
    ASSERT_EQ(MainGameController::deliveryQueueItems, 6);
    for (int i = 0; i < 400 && !grill().isWarm; ++i) step();
    SceneObject* patty = find("Patty");
    ASSERT_NE(patty, nullptr);
    EXPECT_TRUE(MainGameController::deliveryQueueIsFull);

    // A ready dispenser gives nothing.
    ts().press(dispenser(3));
    step();
    EXPECT_FALSE(IngredientsController::itemIsInHand);
    EXPECT_EQ(scene().findAllWithTag("deliveryQueueItem").size(), 6u);
    ts().release();
    step(2);

    // The raw dispenser still works; its piece is lost on the busy grill.
    ts().press(dispenser(kRawIngredientId));
    step();
    EXPECT_NE(find("Patty-RAW"), nullptr);
    for (int i = 1; i <= 5; ++i) {
        ts().move(Vec2::lerp(dispenser(kRawIngredientId), screenOf(kGrill), static_cast<float>(i) / 5));
        step();
    }
    ts().release();
    step(2);
    EXPECT_EQ(find("Patty-RAW"), nullptr);

    // The cooked piece cannot be picked up, so it burns on the grill ...
    Vec3 onGrill = patty->transform().position();
    drag(screenOf(*patty), screenOf(kPlate));
    expectNear(patty->transform().position(), onGrill);
    stepSeconds(5.2);
    EXPECT_TRUE(patty->compareTag("overburnedIngredient"));
    EXPECT_TRUE(grill().isOverburned);
    // ... and a burned piece cannot be thrown away while the plate is full.
    ASSERT_TRUE(MainGameController::deliveryQueueIsFull);
    drag(screenOf(*patty), screenOf(kBin));
    EXPECT_EQ(find("Patty"), patty);
    EXPECT_EQ(MainGameController::totalMoneyMade, 0);
}

TEST_F(StationsTest, KeepWarmClockStandsStillWhileAnythingIsInHand) {
    SceneObject* patty = cookPatty();
    ASSERT_NE(patty, nullptr);
    EXPECT_TRUE(patty->compareTag("ingredient"));
    EXPECT_EQ(patty->getComponentInChildren<MeshRenderer>()->material.name, "Patty-cooked");

    ts().press(dispenser(1)); // hold a bun for 10 s
    step();
    ASSERT_TRUE(IngredientsController::itemIsInHand);
    stepSeconds(10);
    ts().release();
    step(2);
    EXPECT_FALSE(IngredientsController::itemIsInHand);

    stepSeconds(4.8);
    EXPECT_TRUE(patty->compareTag("ingredient"));
    EXPECT_FALSE(patty->getComponent<ProductMover>()->isOverburned);
    stepSeconds(0.4);
    EXPECT_TRUE(patty->compareTag("overburnedIngredient"));
    EXPECT_TRUE(patty->getComponent<ProductMover>()->isOverburned);
    EXPECT_EQ(patty->getComponentInChildren<MeshRenderer>()->material.name, "Patty-burned");
    EXPECT_TRUE(grill().isOverburned);
    EXPECT_FALSE(grill().isWarm);
}

TEST_F(StationsTest, ACookedPieceCarriedToThePlateNeverBurns) {
    SceneObject* patty = cookPatty();
    ASSERT_NE(patty, nullptr);
    stepSeconds(2);
    drag(screenOf(*patty), screenOf(kPlate));
    ASSERT_EQ(queue(), Pieces{2});
    stepSeconds(10);
    EXPECT_TRUE(patty->compareTag("deliveryQueueItem"));
    EXPECT_FALSE(patty->getComponent<ProductMover>()->isOverburned);
    EXPECT_EQ(patty->getComponentInChildren<MeshRenderer>()->material.name, "Patty-cooked");
    EXPECT_FALSE(patty->getComponent<Collider>()->enabled());
    EXPECT_TRUE(grill().isEmpty);
    EXPECT_FALSE(grill().isOn || grill().isWarm || grill().isOverburned);
}

TEST_F(StationsTest, ABurnedPieceGoesBackToTheGrillUntilItIsBinnedAtALossOf15) {
    SceneObject* patty = cookPatty();
    ASSERT_NE(patty, nullptr);
    stepSeconds(5.2);
    ASSERT_TRUE(patty->compareTag("overburnedIngredient"));

    // Released out of the bin's reach: back on the grill, still burned, the grill still busy.
    drag(screenOf(*patty), screenOf(kPlate));
    expectNear(patty->transform().position(), ProductMover::grillPosition(kGrill));
    EXPECT_TRUE(patty->compareTag("overburnedIngredient"));
    EXPECT_FALSE(grill().isEmpty);
    drag(dispenser(kRawIngredientId), screenOf(kGrill));
    EXPECT_EQ(find("Patty-RAW"), nullptr);
    EXPECT_FALSE(grill().isEmpty);

    // Into the bin: gone, 15 lost, and the loss floats in front of the bin.
    drag(screenOf(*patty), screenOf(kBin));
    EXPECT_EQ(find("Patty"), nullptr);
    EXPECT_EQ(MainGameController::totalMoneyMade, -15);
    EXPECT_TRUE(grill().isEmpty);
    EXPECT_FALSE(grill().isOn || grill().isWarm || grill().isOverburned);
    SceneObject* text = find(kMoneyTextTemplate);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getComponent<TextMeshController>()->myText, "- $15");
    step(); // the text shows from its first frame on
    EXPECT_EQ(text->getComponent<TextMesh>()->text, "- $15");
    EXPECT_NEAR(text->transform().position().x, kBin.x, 1e-4f);
    EXPECT_NEAR(text->transform().position().z, kBin.z - 0.8f, 1e-4f);

    // The grill takes a new piece again.
    stepSeconds(1);
    drag(dispenser(kRawIngredientId), screenOf(kGrill));
    EXPECT_NE(find("Patty-RAW"), nullptr);
    EXPECT_FALSE(grill().isEmpty);
}

TEST_F(StationsTest, APiecePickedAgainRightAfterAMissedDropIsHandledOnce) {
    // The drag ends in the frame that sees the release; the next press comes in the frame after.
    for (bool burned : {false, true}) {
        SCOPED_TRACE(burned ? "burned piece" : "cooked piece");
        PlateController::clearDeliveryQueue(scene());
        MainGameController::totalMoneyMade = 0;
        SceneObject* patty = cookPatty();
        ASSERT_NE(patty, nullptr);
        if (burned) stepSeconds(5.2);
        drag(screenOf(*patty), pixel(-3, 0)); // missed: back on the grill
        drag(screenOf(*patty), screenOf(burned ? kBin : kPlate));
        EXPECT_EQ(queue(), burned ? Pieces{} : Pieces{2});
        EXPECT_EQ(MainGameController::deliveryQueueItems, burned ? 0 : 1);
        EXPECT_EQ(MainGameController::totalMoneyMade, burned ? -15 : 0);
        stepSeconds(1.1);
    }
}

TEST_F(StationsTest, ADispenserGivesOnePiecePerSecond) {
    struct Tap {
        double after; // seconds since the previous tap ended
        bool gives;
    };
    const Tap taps[] = {{0, true}, {0.5, false}, {0.6, true}};
    ts().store().setInt("tapToPlace", 0); // the drag rules alone: a quick press and release drops the piece
    for (const Tap& t : taps) {
        SCOPED_TRACE(testing::Message() << "tap " << t.after << " s later");
        if (t.after > 0) stepSeconds(t.after);
        ts().press(dispenser(4));
        step();
        EXPECT_EQ(find("Lettuce") != nullptr, t.gives);
        ts().release();
        step(2);
        EXPECT_EQ(find("Lettuce"), nullptr); // dropped away from the plate: gone, free of charge
    }
    EXPECT_EQ(MainGameController::totalMoneyMade, 0);
}

TEST_F(StationsTest, PiecesInHandTintTheirTarget) {
    ts().press(dispenser(5));
    step();
    for (int i = 1; i <= 5; ++i) {
        ts().move(Vec2::lerp(dispenser(5), screenOf(kPlate), static_cast<float>(i) / 5));
        step();
    }
    EXPECT_EQ(plateColor(), (Color{0.5f, 0.5f, 0.5f, 1}));
    ts().move(pixel(3, 0));
    step();
    EXPECT_EQ(plateColor(), (Color{1, 1, 1, 1}));
    ts().release();
    step(2);
}

TEST_F(StationsTest, EachLandingAndEachCookedPieceShowsOneTutorialStepAndAnyPressHidesIt) {
    SceneObject& panel = scene().createObject("TutorialPanel");
    panel.setActive(false);
    find("GameController")->getComponent<MainGameController>()->tutorialpanel = &panel;
    ts().store().setInt("t_mode", 1);
    ts().store().setInt("tapToPlace", 0); // the drag rules alone: a tap below drops its piece
    auto tMode = [&] { return ts().store().getInt("t_mode"); };

    putOnPlate(1);
    stepSeconds(0.6);
    EXPECT_EQ(tMode(), 2);
    EXPECT_TRUE(panel.activeSelf());

    // A press away from every dispenser still hides the panel.
    ts().press(pixel(-3.75f, -3.75f));
    step();
    EXPECT_FALSE(panel.activeSelf());
    ts().release();
    step(2);

    tap(dispenser(4)); // dropped away from the plate: no step
    stepSeconds(0.6);
    EXPECT_EQ(tMode(), 2);

    SceneObject* patty = cookPatty(); // the landing on the grill shows none, the cooking one
    ASSERT_NE(patty, nullptr);
    stepSeconds(0.6);
    EXPECT_EQ(tMode(), 3);
    drag(screenOf(*patty), screenOf(kPlate));
    stepSeconds(0.6);
    EXPECT_EQ(tMode(), 4);
}

TEST_F(StationsTest, NothingIsMadeOnceTheKitchenLevelIsFinished) {
    MainGameController::gameIsFinished = true;
    for (int id : {1, kRawIngredientId}) {
        ts().press(dispenser(id));
        step();
        EXPECT_FALSE(IngredientsController::itemIsInHand) << "dispenser " << id;
        ts().release();
        step(2);
    }
    EXPECT_EQ(find("BottomBun"), nullptr);
    EXPECT_EQ(find("Patty-RAW"), nullptr);
}

} // namespace
} // namespace ct::test
