/*
 * Plays the candy jar through pointer input and scene steps, then reads the outcome from its
 * label, icon, button and stock. A press on the jar creates a candy to drag, and a drop on a
 * customer uses up one piece. An empty stock brings up the button that turns earnings into five
 * more. Stock, delivery flag and earnings are static, so they belong to no single jar object, and
 * the display trails the stock, which is why many checks come after a further step. The last test
 * switches candy off in the store before the scene is built.
 */
#include "tests/kitchen/ExtrasFixture.h"

namespace ct::test {

using CandyTest = ExtrasTest;

namespace {
// Refers to the live text of the mesh, so it reflects the latest step and must not outlive the
// jar's label.
const std::string& stockText(CandyController& jar) {
    return jar.availableCandyText.get()->getComponent<TextMesh>()->text;
}
float iconAlpha(CandyController& jar) {
    return jar.ingameCandyIcon.get()->getComponentInChildren<MeshRenderer>(true)->material.color.a;
}
bool buttonShown(CandyController& jar) { return jar.buyMoreCandyBtn.get()->activeInHierarchy(); }
} // namespace

TEST_F(CandyTest, StockCountsDownToZeroThenTheButtonFollowsOneFrameLater) {
    CandyController& j = jar();
    CustomerController& c = customer({0, 0, 0.2f});
    step();
    EXPECT_EQ(stockText(j), "x5");
    EXPECT_EQ(iconAlpha(j), 1.0f);
    EXPECT_FALSE(buttonShown(j));

    for (int left = 4; left >= 0; --left) {
        SCOPED_TRACE(left);
        stepSeconds(j.delayTime);
        // Patience is lowered first so that the check after the drop proves a refill. Left at its
        // full value, it could match without any delivery.
        c.currentCustomerPatience = 1;
        drag(pixel(kJar), pixel(Vec3{0, 0, 0}));
        EXPECT_EQ(find("DeliveryCandy"), nullptr);
        EXPECT_EQ(CandyController::availableCandy, left);
        EXPECT_EQ(c.currentCustomerPatience, c.customerPatience);
        step(); // the jar shows the stock in its next step
        EXPECT_EQ(stockText(j), "x" + std::to_string(left));
        // This holds even in the round that reaches 0: the label already reads "x0" while the
        // button waits for one more step.
        EXPECT_FALSE(buttonShown(j));
    }
    EXPECT_EQ(iconAlpha(j), 0.5f);
    step();
    EXPECT_TRUE(buttonShown(j));
    EXPECT_TRUE(logged(c.customerName + " received a candy!"));

    // An empty jar gives nothing.
    ts().press(pixel(kJar));
    step();
    EXPECT_EQ(find("DeliveryCandy"), nullptr);
    ts().release();
    step(2);
}

TEST_F(CandyTest, CandyDroppedAwayFromEveryCustomerLeavesTheStockAlone) {
    customer({0, 0, 0.2f});
    step();
    ts().press(pixel(kJar));
    step();
    SceneObject* candy = find("DeliveryCandy");
    ASSERT_NE(candy, nullptr);
    EXPECT_EQ(candy->tag(), "deliveryCandy");
    // The flag is set by holding a candy, not by being near a customer, since the pointer is still
    // over the jar.
    EXPECT_TRUE(CandyController::canDeliverCandy);
    expectNear(candy->transform().localScale, {1.3f, 1.3f, 0.001f});
    ts().release();
    step(2);
    EXPECT_EQ(find("DeliveryCandy"), nullptr);
    EXPECT_FALSE(CandyController::canDeliverCandy);
    // Picking up a candy costs nothing. The stock falls only on delivery, so a missed drop leaves
    // all five.
    EXPECT_EQ(CandyController::availableCandy, 5);
}

struct PurchaseRow {
    int price;
    int money;
    bool bought;
    int moneyAfter;
    // The text expected to float up after a purchase. It is not read when bought is false.
    const char* floating;
};
class CandyPurchaseTest : public ExtrasRowTest<PurchaseRow> {};

TEST_P(CandyPurchaseTest, TheButtonTurnsEarningsIntoFiveCandies) {
    const PurchaseRow row = GetParam();
    CandyController& j = jar();
    j.candyPrice = row.price;
    CandyController::availableCandy = 0;
    step(2); // the button is shown from the second step of an empty stock
    ASSERT_TRUE(buttonShown(j));
    // Set after the steps above and right before the press, so the purchase starts from exactly
    // this sum.
    MainGameController::totalMoneyMade = row.money;

    // A finger that lingers and moves over the button buys once, though the button is still shown
    // in the frame after the purchase and enough money may be left for another.
    ts().press(pixel(kBuyButton));
    step();
    for (int i = 0; i < 3; ++i) {
        ts().move(pixel(kBuyButton) + Vec2{static_cast<float>(i + 1), 0});
        step();
    }
    ts().release();
    step(2);

    // In the row with 250, one purchase leaves 150, which would pay for another. A second one
    // would show here as 50.
    EXPECT_EQ(MainGameController::totalMoneyMade, row.moneyAfter);
    EXPECT_EQ(CandyController::availableCandy, row.bought ? 5 : 0);
    EXPECT_EQ(ts().log().count("Bought 5 candy!"), row.bought ? 1u : 0u);
    EXPECT_EQ(stockText(j), row.bought ? "x5" : "x0");
    EXPECT_EQ(iconAlpha(j), row.bought ? 1.0f : 0.5f);
    EXPECT_EQ(buttonShown(j), !row.bought);
    SceneObject* text = find(kMoneyTextTemplate);
    if (!row.bought) {
        EXPECT_EQ(text, nullptr);
        return;
    }
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getComponent<TextMesh>()->text, row.floating);
    // The text appears 3 units from the jar along x.
    EXPECT_NEAR(text->transform().position().x, kJar.x + 3, 0.01f);
}

// The amount taken is five times the price: 20 gives 100 and 30 gives 150. The second row buys
// with 100 in hand and ends at -50, while 99 is refused at a price of 20 and stays as it was.
INSTANTIATE_TEST_SUITE_P(Prices, CandyPurchaseTest,
                         ::testing::Values(PurchaseRow{20, 100, true, 0, "-$100"},
                                           PurchaseRow{30, 100, true, -50, "-$150"},
                                           PurchaseRow{20, 250, true, 150, "-$100"},
                                           PurchaseRow{20, 99, false, 99, ""}));

class NoCandyTest : public ::testing::Test, protected ExtrasKitchen {
protected:
    void SetUp() override {
        // Both settings have to be in the store before build, so that the jar finds candy switched
        // off from the start.
        ts().store().setString("gameMode", "CAREER");
        ts().store().setInt("canUseCandy", 0);
        build(false);
        // The pointer is taken before the first step, because find no longer returns the jar once
        // it is inactive.
        m_jar = find("CandyJar")->getComponent<CandyController>();
        // A per-frame step of the jar would overwrite this.
        m_jar->availableCandyText.get()->getComponent<TextMesh>()->text = "untouched";
        step();
    }
    CandyController* m_jar = nullptr;
};

TEST_F(NoCandyTest, JarIsDeactivatedBeforeItsFirstFrame) {
    // The jar is switched off but not destroyed, so m_jar can still be read although find returns
    // null.
    EXPECT_FALSE(m_jar->object().activeSelf());
    EXPECT_EQ(find("CandyJar"), nullptr);
    EXPECT_EQ(find("BuyMoreCandy"), nullptr);
    EXPECT_EQ(find("CandyStockText"), nullptr);
    EXPECT_EQ(stockText(*m_jar), "untouched");
    EXPECT_FALSE(m_jar->canBuyCandy);

    CustomerController& c = customer({0, 0, 0.2f});
    step();
    // The same gesture that delivers a candy elsewhere is played over the place of the jar and
    // must change nothing.
    drag(pixel(kJar), pixel(Vec3{0, 0, 0}));
    EXPECT_EQ(find("DeliveryCandy"), nullptr);
    EXPECT_FALSE(CandyController::canDeliverCandy);
    EXPECT_FALSE(c.isCloseEnoughToCandy);
    EXPECT_EQ(CandyController::availableCandy, 5);
}

} // namespace ct::test
