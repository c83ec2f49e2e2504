/*
 * Runs customers through small kitchens and checks their whole visit: choosing a product, walking
 * to the seat, losing patience, taking an order, side item or candy, paying, and walking off to
 * free the seat. Tests about a seated customer start from Seated, while those about arrival,
 * product choice or a waiter level set up MiniKitchen themselves. Settings are written in a
 * callback handed to the kitchen's constructor, because level, mode, career list and shop items
 * have to be there before customers are made. Results are read from the customer's fields, the log
 * and the class-wide money total, often after a step, as part of the work is done by the next
 * frame.
 */
#include "kitchen/CustomerController.h"
#include "kitchen/CandyController.h"

#include "kitchen/PlateController.h"
#include "kitchen/TextMeshController.h"
#include "platform/store/SettingsStore.h"
#include "tests/kitchen/KitchenFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace ct::test {
namespace {

// One customer at the first seat, seated.
struct Seated {
    // Uses EXPECT because the ASSERT macros return from the function and cannot be used in a
    // constructor. When nobody arrives, c stays null, which callers can test with ASSERT_NE before
    // using it.
    explicit Seated(KitchenOptions o = {.seats = 1}, const std::function<void(SettingsStore&)>& prep = {})
        : k(o, prep) {
        EXPECT_TRUE(k.stepUntil([&] { return !k.customers().empty() && k.customers()[0]->isOnSeat; }, 5));
        c = k.customers().empty() ? nullptr : k.customers()[0];
        // The tests count from a full patience of 30 s, whatever the order's length would add.
        if (c) c->customerPatience = c->currentCustomerPatience = 30;
    }
    // Owns the scene in which the customer lives, so c is usable only as long as k exists and the
    // customer has not walked out and been destroyed.
    MiniKitchen k;
    CustomerController* c = nullptr;
};

// The plate has to match the recipe in length and in order: for {1, 3, 2}, the same ids as {1, 2,
// 3}, a short {1, 3} and a longer {1, 3, 2, 2} are all refused. An empty plate is correct only for
// an empty recipe.
TEST(CustomerControllerTest, ReceiveOrderAcceptsOnlyTheRecipeInOrder) {
    struct Row {
        std::vector<int> recipe, plate;
        bool correct;
    };
    const Row rows[] = {
        {{1, 3, 2}, {1, 3, 2}, true},
        {{1, 3, 2}, {1, 2, 3}, false},
        {{1, 3, 2}, {1, 3}, false},
        {{1, 3, 2}, {1, 3, 2, 2}, false},
        {{}, {}, true},
        {{}, {1}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "plate of " << r.plate.size());
        // A new kitchen for each row, since a correct order sends the customer away and it could
        // not judge the next plate.
        Seated s;
        ASSERT_NE(s.c, nullptr);
        // Replaces the recipe picked at creation, so the outcome depends on the row alone and not
        // on the product chosen.
        s.c->productIngredientsIDs = r.recipe;
        s.c->receiveOrder(r.plate);
        EXPECT_EQ(s.k.ts.log().contains("Order is correct."), r.correct);
        EXPECT_EQ(s.c->isLeaving, r.correct);
        EXPECT_EQ(s.c->moodIndex == 2, r.correct);
    }
}

TEST(CustomerControllerTest, BuildsItsBubbleFromTheChosenRecipe) {
    Seated s;
    ASSERT_NE(s.c, nullptr);
    // rfind with position 0 can match only at the start, so this asks whether the name begins with
    // the prefix.
    EXPECT_EQ(s.c->object().name().rfind("Customer_", 0), 0u);
    // The prefix is 9 characters long, so substr(9) leaves just the number, which must lie from
    // 100 up to 9999.
    int n = std::stoi(s.c->object().name().substr(9));
    EXPECT_GE(n, 100);
    EXPECT_LT(n, 10000);
    SceneObject* picture = s.c->productImage.get();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->name(), "customerNeeds");
    EXPECT_EQ(s.c->productIngredients, static_cast<int>(s.c->productIngredientsIDs.size()));
    // One icon per ingredient. Their names carry the zero-based position, so a recipe of three
    // gives #0, #1 and #2.
    ASSERT_EQ(s.c->helperIngredients.size(), s.c->productIngredientsIDs.size());
    for (size_t i = 0; i < s.c->helperIngredients.size(); ++i) {
        SceneObject* icon = s.c->helperIngredients[i].get();
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->name(), "helperIngredient #" + std::to_string(i));
        EXPECT_EQ(icon->tag(), "ingIcon");
        EXPECT_TRUE(icon->transform().isChildOf(s.c->requestBubble->transform()));
    }
    EXPECT_TRUE(s.c->requestBubble->activeInHierarchy());
    EXPECT_TRUE(s.c->patienceBarBG->activeInHierarchy());
}

// Checks which products a customer may ask for. Level 1 inside a waiter level allows product 0
// alone, the same level stand-alone allows all nine, and a career level allows just the ids stored
// in its list.
TEST(CustomerControllerTest, ProductChoiceFollowsLevelAndCareerList) {
    struct Row {
        const char* name;
        bool inside;
        int level;
        bool career;
        std::vector<int> allowed;
    };
    const Row rows[] = {
        {"waiter level 1 always orders the first product", true, 1, false, {0}},
        {"stand-alone level 1 is not limited", false, 1, false, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"career list", false, 0, true, {4, 7}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        MiniKitchen k({.seats = 1, .insideWaiterLevel = r.inside}, [&](SettingsStore& s) {
            s.setInt("selected", r.level);
            if (r.career) {
                s.setString("gameMode", "CAREER");
                s.setInt("careerAvailableTime", 999);
                s.setInt("careerGoalBallance", 100000);
                // The list is stored as a count followed by numbered entries: with a count of 2,
                // careerProduct_0 and careerProduct_1 are read, giving {4, 7}.
                s.setInt("availableProducts", 2);
                s.setInt("careerProduct_0", 4);
                s.setInt("careerProduct_1", 7);
            }
        });
        std::set<int> seen;
        // The choice varies from customer to customer, so many are sampled. If two products were
        // equally likely, 40 equal picks in a row would happen about once in 2^39 runs.
        for (int i = 0; i < 40; ++i) {
            SceneObject& o = *k.ts.scene().spawn("Customer-A", {-5, 0.8f, 0.2f}, Quat::euler(0, 180, 0));
            // Read before any frame has run, so the product must already be chosen when spawn()
            // returns.
            int need = o.getComponent<CustomerController>()->customerNeeds;
            EXPECT_NE(std::find(r.allowed.begin(), r.allowed.end(), need), r.allowed.end()) << need;
            seen.insert(need);
            k.ts.scene().destroy(o);
            k.ts.step();
        }
        // With a single allowed product there is no variety to look for.
        if (r.allowed.size() > 1) {
            EXPECT_GT(seen.size(), 1u);
        }
    }
}

TEST(CustomerControllerTest, WalksToItsSeatThenLeavesToTheRightAndFreesIt) {
    MiniKitchen k({.seats = 1, .seatX0 = 2.0f});
    ASSERT_TRUE(k.stepUntil([&] { return !k.customers().empty(); }, 1));
    CustomerController* c = k.customers()[0];
    EXPECT_FALSE(c->requestBubble->activeInHierarchy());
    EXPECT_FALSE(c->patienceBarFG->activeInHierarchy());
    float lastX = c->transform().position().x;
    while (!c->isOnSeat) {
        k.ts.step();
        float x = c->transform().position().x;
        // Strict comparison: a frame in which the customer stands still or steps back on its way
        // to the seat fails here.
        EXPECT_GT(x, lastX);
        if (!c->isOnSeat) {
            EXPECT_LT(x, 2.0f);
        }
        lastX = x;
        // Ends the loop with a failure if the customer never sits down; otherwise the test would
        // hang.
        ASSERT_LT(k.ts.scene().time().time, 5.0);
    }
    EXPECT_GE(lastX, 2.0f);
    EXPECT_LT(lastX, 2.0f + 0.02f * 3 + 1e-4f); // stops where that frame's step left it
    EXPECT_TRUE(c->requestBubble->activeInHierarchy());
    EXPECT_TRUE(c->patienceBarBG->activeInHierarchy());
    // False means taken. The seat must stay so until the customer is gone, and is checked again at
    // the end.
    EXPECT_FALSE(k.gc->availableSeatForCustomers[0]);

    k.ts.stepSeconds(1);
    EXPECT_NEAR(c->transform().position().x, lastX, 1e-5); // seated: does not move
    // Leaving ends with the customer being destroyed, after which c would dangle. The weak handle
    // turns null instead and so marks the moment it has gone.
    Weak<CustomerController> weak = c;
    c->startRoutine(c->leave());
    c->startRoutine(c->leave()); // a second leave does nothing
    k.ts.stepSeconds(1.0);
    EXPECT_FALSE(c->requestBubble->activeSelf()); // shrunk away
    EXPECT_FALSE(c->patienceBarBG->activeSelf());
    ASSERT_TRUE(k.stepUntil([&] { return !weak.get(); }, 5));
    EXPECT_TRUE(k.gc->availableSeatForCustomers[0]);
}

// A customer told to leave before reaching its seat must drop the walk in. The seat is far off at
// x = 8, and at 3 units a second the half second before leave() covers only about 1.5 units.
TEST(CustomerControllerTest, SentAwayWhileWalkingInTurnsStraightToTheExit) {
    MiniKitchen k({.seats = 1, .seatX0 = 8.0f});
    ASSERT_TRUE(k.stepUntil([&] { return !k.customers().empty(); }, 1));
    CustomerController* c = k.customers()[0];
    k.ts.stepSeconds(0.5);
    Weak<CustomerController> weak = c;
    c->startRoutine(c->leave());
    float lastX = c->transform().position().x, fastest = 0;
    bool bubbleShown = false;
    while (weak.get()) {
        k.ts.step();
        // The step may have destroyed the customer, so the handle is asked again before c is
        // touched.
        if (!weak.get()) break;
        float x = c->transform().position().x;
        fastest = std::max(fastest, x - lastX);
        // Remembers a single bad frame to the end: the bubble must not show and the seat must not
        // be reached at any moment on the way out.
        bubbleShown = bubbleShown || c->requestBubble->activeSelf() || c->isOnSeat;
        lastX = x;
        ASSERT_LT(k.ts.scene().time().time, 10.0);
    }
    // One walk moves 3 * 0.02 = 0.06 a frame. Walking in and walking out at the same time would
    // add up to 0.12.
    EXPECT_NEAR(fastest, 3 * 0.02f, 1e-4f); // one walk, not two at once
    EXPECT_FALSE(bubbleShown);
    EXPECT_TRUE(k.gc->availableSeatForCustomers[0]);
}

TEST(CustomerControllerTest, FinishedKitchenKeepsItsCustomersSeated) {
    Seated s;
    ASSERT_NE(s.c, nullptr);
    MainGameController::gameIsFinished = true;
    float patience = s.c->currentCustomerPatience;
    // One second longer than the full patience of 30, so in a running game the customer would have
    // lost patience by now.
    s.k.ts.stepSeconds(31);
    EXPECT_FALSE(s.c->isLeaving);
    EXPECT_FLOAT_EQ(s.c->currentCustomerPatience, patience);
}

TEST(CustomerControllerTest, MoodFollowsPatienceAndStaysWhileLeaving) {
    struct Row {
        float current;
        int mood;
    };
    // With a full patience of 30 the mood turns at half: 15 already gives mood 1, while 16 still
    // gives mood 0.
    for (Row r : {Row{15, 1}, Row{16, 0}, Row{0.5f, 1}, Row{30, 0}}) {
        SCOPED_TRACE(r.current);
        Seated s;
        ASSERT_NE(s.c, nullptr);
        s.c->currentCustomerPatience = r.current;
        // Called directly, with no frame in between, so the patience is still exactly the row's
        // value when the mood is chosen.
        s.c->updateCustomerMood();
        EXPECT_EQ(s.c->moodIndex, r.mood);
        EXPECT_EQ(s.c->object().getComponent<MeshRenderer>()->material.name,
                  s.c->customerMoods[static_cast<size_t>(r.mood)].name);
    }
    Seated s;
    s.c->receiveSideRequest(5); // asked for none: wronged
    // Full patience would by itself give mood 0. Mood 3 must survive the update because the
    // customer is already leaving.
    s.c->currentCustomerPatience = 30;
    s.c->updateCustomerMood();
    EXPECT_EQ(s.c->moodIndex, 3);
    EXPECT_TRUE(s.k.ts.log().contains("Order is not correct."));
}

// Follows one patience clock: after 10 s of 30 the bar is at 20 / 30, a candy fills it up again,
// and 30.1 s more use it up. Stand-alone the customer then leaves with mood 3; inside a waiter
// level it stays with mood 1.
TEST(CustomerControllerTest, PatienceRunsDownAndOutsideAWaiterLevelSendsTheCustomerAway) {
    for (bool inside : {false, true}) {
        SCOPED_TRACE(inside ? "inside a waiter level" : "stand-alone");
        Seated s({.seats = 1, .insideWaiterLevel = inside}, [](SettingsStore& st) { st.setInt("selected", 3); });
        ASSERT_NE(s.c, nullptr);
        s.k.ts.stepSeconds(10);
        EXPECT_NEAR(s.c->currentCustomerPatience, 20, 0.1);
        EXPECT_NEAR(s.c->patienceBarFG->transform().localScale.x, 20.0f / 30, 0.01);
        s.c->receiveCandy();
        // No step runs after the candy, so receiveCandy() itself has to refresh the bar and not
        // wait for the next frame.
        EXPECT_FLOAT_EQ(s.c->patienceBarFG->transform().localScale.x, 1);
        EXPECT_TRUE(s.k.ts.log().contains(s.c->customerName + " received a candy!"));
        s.k.ts.stepSeconds(30.1);
        EXPECT_EQ(s.c->isLeaving, !inside);
        EXPECT_EQ(s.c->moodIndex, inside ? 1 : 3);
    }
}

// In free play the patience is 30 plus 6 for each ingredient and 12 for a side item, so three
// ingredients and a side item give 30 + 18 + 12 = 60. In career mode and inside a waiter level it
// stays at 30, even if the mode says free play.
TEST(CustomerControllerTest, PatienceGrowsWithTheOrderInFreePlayOnly) {
    struct Row {
        const char* what;
        bool inside;
        const char* mode;
        bool grows;
    };
    for (Row r : {Row{"free play", false, "FREEPLAY", true}, Row{"career", false, "CAREER", false},
                  Row{"inside a waiter level", true, "FREEPLAY", false}}) {
        SCOPED_TRACE(r.what);
        MiniKitchen k({.seats = 4, .insideWaiterLevel = r.inside}, [&](SettingsStore& st) {
            st.setInt("selected", 6);
            st.setString("gameMode", r.mode);
            st.setInt("careerGoalBallance", 1000);
            st.setInt("careerAvailableTime", 100);
        });
        ASSERT_TRUE(k.stepUntil([&] { return k.customers().size() == 4; }, 5));
        for (CustomerController* c : k.customers()) {
            float full = 30;
            if (r.grows)
                full += 6.0f * static_cast<float>(c->productIngredients) + (c->customerSideReq != -1 ? 12 : 0);
            EXPECT_FLOAT_EQ(c->customerPatience, full) << c->productIngredients << " ingredients";
        }
    }
}

// The payment is the product price, the patience left in whole units and a bonus for shop items.
// With a price of 100, patience 12.7 and item 1 bought, that is 100 + 12 + 20 = 132.
TEST(CustomerControllerTest, SettlingPaysPricePatienceAndUpgrades) {
    struct Row {
        std::vector<int> bought;
        int bonus;
    };
    // Item 1 is worth 20 and items 2 and 3 together 80; the last row shows that the bonuses add
    // up.
    const Row rows[] = {{{}, 0}, {{1}, 20}, {{2, 3}, 80}, {{1, 2, 3}, 100}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.bonus);
        Seated s({.seats = 1}, [&](SettingsStore& st) {
            for (int i : r.bought) st.setInt("shopItem-" + std::to_string(i), 1);
        });
        ASSERT_NE(s.c, nullptr);
        s.c->currentCustomerPatience = 12.7f;
        int price = s.c->productPrice;
        EXPECT_GE(price, 100);
        s.c->receiveOrder(s.c->productIngredientsIDs);
        s.c->receiveOrder(s.c->productIngredientsIDs); // on its way out: not paid twice
        EXPECT_EQ(MainGameController::totalMoneyMade, price + 12 + r.bonus);
        // The floating text gets its words in its first frame, so it is read only after a step.
        s.k.ts.step();
        auto texts = s.k.ts.scene().findObjectsOfType<TextMeshController>();
        // Exactly one text, as a second one would mean that the repeated order was paid too.
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->object().getComponent<TextMesh>()->text, "+ $" + std::to_string(price + 12 + r.bonus));
        EXPECT_NEAR(texts[0]->transform().position().x, s.c->transform().position().x, 1e-4);
    }
    Seated s;
    s.c->currentCustomerPatience = 0;
    EXPECT_EQ(s.c->payment(), s.c->productPrice);
}

// The number of correct orders that ends a waiter level depends on the level: one on level 1,
// three on level 4, four on level 6. Level 0 has -1 in its row: four orders bring no return.
TEST(CustomerControllerTest, LastCorrectOrderOfAWaiterLevelSendsThePlayerBackASecondLater) {
    struct Row {
        int level, orders, returnsAfter;
        float speed; // a fast customer is off the counter before the second is over
    };
    for (Row r : {Row{4, 3, 3, 3}, Row{1, 1, 1, 3}, Row{6, 4, 4, 3}, Row{0, 4, -1, 3}, Row{1, 1, 1, 100}}) {
        SCOPED_TRACE(testing::Message() << "level " << r.level << " speed " << r.speed);
        MiniKitchen k({.seats = 1, .insideWaiterLevel = true, .withWaiter = true},
                      [&](SettingsStore& st) { st.setInt("selected", r.level); });
        for (int i = 1; i <= r.orders; ++i) {
            // A fresh customer for each of the level's orders.
            auto* c = k.ts.scene()
                          .spawn("Customer-A", {-5, 0.8f, 0.2f}, Quat::euler(0, 180, 0))
                          ->getComponent<CustomerController>();
            c->speed = r.speed;
            c->receiveOrder(c->productIngredientsIDs);
            c->receiveOrder(c->productIngredientsIDs); // leaving by now: one order counts once
            EXPECT_EQ(k.waiter->check_counter, i);
            // The two waits bracket the delay: nothing at 0.9 s, the return by 1.1 s. The row with
            // speed 100 has its customer gone before that, so the pending return must not end
            // together with the customer.
            k.ts.stepSeconds(0.9);
            EXPECT_EQ(k.waiter->returns, 0);
            k.ts.stepSeconds(0.2);
            EXPECT_EQ(k.waiter->returns, i == r.returnsAfter ? 1 : 0) << "after order " << i;
            // The player has been sent back, so the level takes no more orders.
            if (i == r.returnsAfter) break;
        }
    }
}

// Delivers the product first and the side item second. The first half only marks itself as
// fulfilled and hides the product's picture; the customer must stay until the other half arrives.
TEST(CustomerControllerTest, SideItemHalfOfAnOrderSettlesOnlyWithBothHalves) {
    Seated s;
    ASSERT_NE(s.c, nullptr);
    s.c->customerSideReq = 2;
    s.c->receiveOrder(s.c->productIngredientsIDs);
    EXPECT_TRUE(s.k.ts.log().contains("coldrnk"));
    EXPECT_TRUE(s.c->mainOrderIsFulfilled);
    EXPECT_FALSE(s.c->isLeaving);
    EXPECT_FALSE(s.c->productImage->getComponentInChildren<MeshRenderer>(true)->enabled());
    // The ids differ by one: the argument counts from 1 and customerSideReq from 0, so 3 matches
    // the request stored as 2, and the log shows 2 for both.
    s.c->receiveSideRequest(3);
    EXPECT_TRUE(
        s.k.ts.log().contains(s.c->customerName + " received a side-request, ID: 2 - Original request ID was: 2"));
    EXPECT_TRUE(s.c->sideRequestIsFulfilled);
    s.k.ts.step();
    EXPECT_TRUE(s.c->isLeaving);
    EXPECT_EQ(s.c->moodIndex, 2);
}

// The plate and candy checks keep separate closeness flags but write the same material color, so
// the check that runs last in a frame sets the color seen.
TEST(CustomerControllerTest, ClosenessTintsTheCustomerAndTheLastCheckDecides) {
    Seated s;
    ASSERT_NE(s.c, nullptr);
    Vec3 at = s.c->transform().position();
    SceneObject* plate = s.k.ts.scene().findWithTag("serverPlate");
    plate->transform().setPosition(at + Vec3{0, 0, -0.7f});
    PlateController::canDeliverOrder = true;
    s.k.ts.step();
    EXPECT_TRUE(s.c->isCloseEnoughToDelivery);
    EXPECT_EQ(s.c->object().getComponent<MeshRenderer>()->material.color, Color(0.5f, 0.5f, 0.5f, 1));
    // A candy carried far away at the same time: its check runs later and clears the tint.
    SceneObject& candy = s.k.ts.scene().createObject("DeliveryCandy");
    candy.setTag("deliveryCandy");
    candy.transform().setPosition(at + Vec3{5, 0, 0});
    CandyController::canDeliverCandy = true;
    s.k.ts.step();
    // The plate is still near and its flag still set, although the tint is gone. Closeness has to
    // be read from the flags, not from the color.
    EXPECT_TRUE(s.c->isCloseEnoughToDelivery);
    EXPECT_FALSE(s.c->isCloseEnoughToCandy);
    EXPECT_EQ(s.c->object().getComponent<MeshRenderer>()->material.color, Color::white());
}

} // namespace
} // namespace ct::test
