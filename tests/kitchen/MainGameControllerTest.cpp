/*
 * Checks the kitchen's game controller: its setup from the settings store, the clock and HUD
 * texts, customer pacing and seats, and how a level ends. Small cases run in a MiniKitchen built
 * object by object, while those needing the end panel, textures or tutorial load the whole
 * "Game-tavo" scene through TavoKitchen. Settings go into the store before the controller exists,
 * because its setup reads them. Much of the level's state is static in MainGameController, so
 * tests write it directly, but only after the kitchen is built, since setup resets values such as
 * totalMoneyMade. Most checks then step the scene and read back statics, texts, the store or the
 * log.
 */
#include "kitchen/MainGameController.h"

#include "platform/anim/Animation.h"
#include "platform/store/SettingsStore.h"
#include "tests/kitchen/KitchenFixture.h"

#include <gtest/gtest.h>

namespace ct::test {
namespace {

// No frame is stepped here, so the checks see what setup alone leaves behind. The goal and time
// are stored for each row, which shows that free play ignores them: it takes a goal of 10000 and a
// time of 0 where career takes 750 and 90.
TEST(MainGameControllerTest, SetsTheLevelUpFromTheStoreInBothModes) {
    struct Row {
        const char* mode; // nullptr: key absent
        bool inside;
        const char* expectMode;
        int goal;
        int time;
        bool candy;
    };
    const Row rows[] = {
        {nullptr, false, "FREEPLAY", 10000, 0, true},
        {"FREEPLAY", false, "FREEPLAY", 10000, 0, true},
        {"CAREER", false, "CAREER", 750, 90, true},
        // A waiter level plays its kitchen in free play whatever the kitchen family stored.
        {"CAREER", true, "FREEPLAY", 10000, 0, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mode ? r.mode : "(absent)");
        MiniKitchen k({.insideWaiterLevel = r.inside}, [&](SettingsStore& s) {
            // These run before the controller is created, so setup has to clear the money and the
            // delivery queue itself.
            MainGameController::gameTime = 42; // left over from an earlier level
            MainGameController::totalMoneyMade = 99;
            MainGameController::deliveryQueueItemsContent = {1, 2};
            if (r.mode) s.setString("gameMode", r.mode);
            s.setInt("careerGoalBallance", 750);
            s.setInt("careerAvailableTime", 90);
            s.setInt("canUseCandy", 1);
        });
        EXPECT_EQ(MainGameController::gameMode, r.expectMode);
        EXPECT_EQ(MainGameController::requiredBalance, r.goal);
        EXPECT_EQ(k.gc->availableTime, r.time);
        EXPECT_EQ(MainGameController::canUseCandy, r.candy);
        // Free play zeroes gameTime during setup. Career leaves the old 42 standing until the
        // clock first runs.
        EXPECT_EQ(MainGameController::gameTime, std::string(r.expectMode) == "FREEPLAY" ? 0 : 42);
        EXPECT_EQ(MainGameController::totalMoneyMade, 0);
        EXPECT_EQ(MainGameController::maxSlotState, 6);
        EXPECT_TRUE(MainGameController::deliveryQueueItemsContent.empty());
        // One flag per seat, true while the seat is free; the four come from the default
        // KitchenOptions.
        EXPECT_EQ(k.gc->availableSeatForCustomers, std::vector<bool>(4, true));
    }
}

// Item i is tied to the key "shopItem-" plus i + 1, so storing shopItem-2 activates items[1] and
// leaves its neighbours hidden.
TEST(MainGameControllerTest, CareerCandyNeedsTheStoredFlagAndUpgradesShowOnlyWhenBought) {
    TestScene ts(true);
    ts.store().setString("gameMode", "CAREER");
    ts.store().setInt("canUseCandy", 0);
    ts.store().setInt("shopItem-2", 1);
    Scene& s = ts.scene();
    s.beginBatch();
    std::vector<SceneObject*> items;
    for (int i = 0; i < 3; ++i) items.push_back(&s.createObject("Upgrade-" + std::to_string(i + 1)));
    auto& gc = s.createObject("GameController").addComponent<MainGameController>();
    // The items are handed over before endBatch, because the checks right after it expect setup to
    // have gone through them already, without a step.
    for (SceneObject* o : items) gc.additionalItems.emplace_back(o);
    s.endBatch();
    EXPECT_FALSE(MainGameController::canUseCandy);
    EXPECT_FALSE(items[0]->activeSelf());
    EXPECT_TRUE(items[1]->activeSelf());
    EXPECT_FALSE(items[2]->activeSelf());
}

// The text rounds the seconds up while gameTime drops the fraction. Career at 0.2 s has 89.8 s
// left, shown as 01 : 30 with gameTime 89. Past the end both go negative: at 155 s the rest is
// -65, which splits into -1 minute and -5 seconds, each with its own sign.
TEST(MainGameControllerTest, ClockTextsAtTheEdges) {
    struct Row {
        const char* mode;
        double t;
        const char* text;
        int gameTime;
    };
    const Row rows[] = {
        {"FREEPLAY", 0.3, "00 : 01", 0},     {"FREEPLAY", 61.0, "01 : 01", 61}, {"FREEPLAY", 600, "10 : 00", 600},
        {"CAREER", 0.2, "01 : 30", 89},      {"CAREER", 89.5, "00 : 01", 0},    {"CAREER", 95.3, "00 : -05", -5},
        {"CAREER", 155.0, "-01 : -05", -65},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.mode << " at " << r.t);
        MiniKitchen k({}, [&](SettingsStore& s) {
            s.setString("gameMode", r.mode);
            s.setInt("careerAvailableTime", 90);
        });
        // Setting the time and calling manageClock directly avoids a step, which would move the
        // time on and could end the career rows that are past their limit.
        k.ts.scene().mutableTime().timeSinceLevelLoad = r.t;
        k.gc->manageClock();
        EXPECT_EQ(k.text("TimeText"), r.text);
        EXPECT_EQ(MainGameController::gameTime, r.gameTime);
    }
}

// With a waiter in the scene the career clock touches neither text nor gameTime until scn_check is
// set; 7 is a marker that shows it was left alone. The seconds spent waiting still count: at 10 s
// after loading, the first update shows 90 - 10 = 80 s, or 01 : 20.
TEST(MainGameControllerTest, CareerClockWaitsForTheWaiterLevelsKitchen) {
    MiniKitchen k({.withWaiter = true}, [](SettingsStore& s) {
        s.setString("gameMode", "CAREER");
        s.setInt("careerAvailableTime", 90);
    });
    MainGameController::gameTime = 7;
    k.ts.scene().mutableTime().timeSinceLevelLoad = 10;
    k.gc->manageClock();
    EXPECT_EQ(k.text("TimeText"), "scene-set");
    EXPECT_EQ(MainGameController::gameTime, 7);
    k.waiter->scn_check = true;
    k.gc->manageClock();
    EXPECT_EQ(k.text("TimeText"), "01 : 20");
    EXPECT_EQ(MainGameController::gameTime, 80);
}

TEST(MainGameControllerTest, MoneyAndGoalTextsAndThePlateFullFlag) {
    MiniKitchen k;
    MainGameController::totalMoneyMade = -15;
    // Six items match maxSlotState, so the plate counts as full; five clear the flag again.
    MainGameController::deliveryQueueItems = 6;
    k.ts.step();
    EXPECT_EQ(k.text("MoneyText"), "$-15");
    EXPECT_EQ(k.text("MissionText"), "$10000");
    EXPECT_TRUE(MainGameController::deliveryQueueIsFull);
    MainGameController::gameIsFinished = true; // still kept current after the level ended
    MainGameController::deliveryQueueItems = 5;
    k.ts.step();
    EXPECT_FALSE(MainGameController::deliveryQueueIsFull);
}

// Frame times at which customers were created, over `seconds`.
std::vector<double> creationTimes(MiniKitchen& k, double seconds) {
    std::vector<double> at;
    size_t seen = 0;
    for (int i = 0; i < static_cast<int>(seconds / 0.02); ++i) {
        k.ts.step();
        size_t n = static_cast<size_t>(k.gc->counter);
        // The counter holds customers created so far and does not drop when one leaves, so its
        // growth marks creations. Several in one frame would each get that frame's time.
        for (; seen < n; ++seen) at.push_back(k.ts.scene().time().time);
    }
    return at;
}

// A creation can only land on a frame, so the tolerance of 0.021 is just over one 0.02 s step.
TEST(MainGameControllerTest, PacesCustomersFirstAfterATenthThenEveryFifthOfASecond) {
    MiniKitchen k;
    k.ts.step(); // the first frame
    double first = k.ts.scene().time().time;
    auto at = creationTimes(k, 2);
    ASSERT_EQ(at.size(), 4u); // every seat taken, nobody leaves
    EXPECT_NEAR(at[0] - first, 0.1, 0.021);
    for (size_t i = 1; i < at.size(); ++i) EXPECT_NEAR(at[i] - at[i - 1], 0.2, 0.021);
    EXPECT_TRUE(k.ts.log().contains("4"));
}

// Six seats keep seating from being the limit inside a waiter level. The quota is 1 for levels 0
// and 1, 2 for level 2, 3 at levels 3 and 5, and 4 at levels 6 and 15. Stand-alone, level 1 still
// fills all six seats.
TEST(MainGameControllerTest, WaiterQuotaCapsCustomersOnlyInsideAWaiterLevel) {
    struct Row {
        int level;
        bool inside;
        int customers;
    };
    const Row rows[] = {{0, true, 1}, {1, true, 1}, {2, true, 2},  {3, true, 3},
                        {5, true, 3}, {6, true, 4}, {15, true, 4}, {1, false, 6}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "level " << r.level << (r.inside ? " inside" : " stand-alone"));
        MiniKitchen k({.seats = 6, .insideWaiterLevel = r.inside},
                      [&](SettingsStore& s) { s.setInt("selected", r.level); });
        k.ts.stepSeconds(3);
        EXPECT_EQ(k.gc->counter, r.customers);
        EXPECT_EQ(static_cast<int>(k.customers().size()), r.customers);
    }
}

TEST(MainGameControllerTest, SeatsAreTakenAndAFreedSeatTakesTheNextCustomer) {
    // Level 6 allows four customers, so the two seats are what holds the third one back.
    MiniKitchen k({.seats = 2, .insideWaiterLevel = true}, [](SettingsStore& s) { s.setInt("selected", 6); });
    ASSERT_TRUE(k.stepUntil([&] { return k.customers().size() == 2; }, 2));
    k.ts.stepSeconds(1);
    EXPECT_EQ(k.gc->availableSeatForCustomers, (std::vector<bool>{false, false}));
    EXPECT_EQ(k.gc->monitorAvailableSeats(), 0);
    EXPECT_TRUE(k.gc->canCreateNewCustomer); // the permission waits for a seat

    CustomerController* first = k.customers()[0];
    // The seat is copied now because the customer may be gone once the replacement has arrived.
    int seat = first->mySeat;
    first->startRoutine(first->leave());
    ASSERT_TRUE(k.stepUntil([&] { return k.gc->counter == 3; }, 10));
    auto now = k.customers();
    ASSERT_EQ(now.size(), 2u);
    // Taking the last entry as the newcomer relies on the list being in creation order.
    EXPECT_EQ(now.back()->mySeat, seat);
    EXPECT_FALSE(k.gc->availableSeatForCustomers[static_cast<size_t>(seat)]);
}

// Progress rises by one, and only while it is below the level played: 2 with level 5 becomes 3,
// not 5, while 5 and 7 stay as they are.
TEST(MainGameControllerTest, SaveCareerProgressStepsOneLevelUp) {
    struct Row {
        int advance, level, expect;
    };
    for (Row r : {Row{2, 5, 3}, Row{5, 5, 5}, Row{7, 5, 7}, Row{0, 1, 1}}) {
        MiniKitchen k({}, [&](SettingsStore& s) {
            s.setInt("userLevelAdvance", r.advance);
            s.setInt("careerLevelID", r.level);
        });
        k.gc->saveCareerProgress();
        EXPECT_EQ(k.ts.store().getInt("userLevelAdvance"), r.expect) << r.advance << " / " << r.level;
    }
}

// The game's own kitchen: the controller with its end panel, texts and textures.
struct TavoKitchen {
    // The store is filled before the load, since the controller reads it while the scene starts. A
    // callable must be passed, as it is invoked without a test for empty.
    explicit TavoKitchen(const std::function<void(SettingsStore&)>& prepare) {
        prepare(ts.store());
        ts.load("Game-tavo");
        gc = ts.scene().findObjectOfType<MainGameController>();
    }
    TestScene ts{true};
    MainGameController* gc = nullptr;
};

TEST(MainGameControllerTest, CareerWinPaysThePrizeStoresProgressAndShowsTheEndPanel) {
    TavoKitchen k([](SettingsStore& s) {
        s.setString("gameMode", "CAREER");
        s.setInt("careerGoalBallance", 200);
        s.setInt("careerAvailableTime", 60);
        s.setInt("careerLevelID", 4);
        s.setInt("userLevelAdvance", 3);
        s.setInt("careerPrize", 500);
        s.setInt("PlayerMoney", 40);
    });
    ASSERT_NE(k.gc, nullptr);
    k.ts.stepSeconds(1);
    EXPECT_FALSE(MainGameController::gameIsFinished);
    EXPECT_EQ(k.ts.find("EndGamePlane"), nullptr);
    // Reaching the goal exactly is enough to win, and the next step notices it. The prize of 500
    // joins the 40 coins, and progress goes from 3 to the played level 4.
    MainGameController::totalMoneyMade = 200;
    k.ts.step();
    EXPECT_TRUE(MainGameController::gameIsFinished);
    EXPECT_TRUE(k.ts.log().contains("Wow, You beat the level! :)"));
    EXPECT_EQ(k.ts.store().getInt("PlayerMoney"), 540);
    EXPECT_EQ(k.ts.store().getInt("userLevelAdvance"), 4);
    // The winning time is stored under the level's own key; the margin covers about one frame.
    EXPECT_NEAR(k.ts.store().getFloat("Level-4"), k.ts.scene().time().timeSinceLevelLoad, 0.03);
    ASSERT_NE(k.ts.find("EndGamePlane"), nullptr);
    ASSERT_NE(k.ts.find("End-Next"), nullptr);
    EXPECT_EQ(k.ts.find("EndGameStatus")->getComponent<MeshRenderer>()->material.mainTexture, k.gc->endGameTextures[0]);
    // Finished: the clock and the texts stand still.
    std::string clock = k.ts.find("TimeText")->getComponent<TextMesh>()->text;
    k.ts.stepSeconds(2);
    EXPECT_EQ(k.ts.find("TimeText")->getComponent<TextMesh>()->text, clock);
    EXPECT_EQ(k.ts.log().count("Wow, You beat the level! :)"), 1u);
}

// The level ends at 3 s, between the checks at 2.5 s and 3.1 s. The loss shows the second end
// texture and no End-Next button. Customers are checked for leaving 1.6 s later, then get 6 s to
// walk out.
TEST(MainGameControllerTest, CareerTimeOutFinishesOnceAndSendsCustomersAway) {
    TavoKitchen k([](SettingsStore& s) {
        s.setString("gameMode", "CAREER");
        s.setInt("careerGoalBallance", 500);
        s.setInt("careerAvailableTime", 3);
    });
    k.ts.stepSeconds(2.5);
    EXPECT_FALSE(MainGameController::gameIsFinished);
    EXPECT_GE(k.ts.scene().findAllWithTag("customer").size(), 1u);
    k.ts.stepSeconds(0.6); // past the 3 s
    EXPECT_TRUE(MainGameController::gameIsFinished);
    EXPECT_EQ(k.ts.find("TimeText")->getComponent<TextMesh>()->text, "00 : 00");
    ASSERT_NE(k.ts.find("EndGamePlane"), nullptr);
    EXPECT_EQ(k.ts.find("End-Next"), nullptr);
    EXPECT_EQ(k.ts.find("EndGameStatus")->getComponent<MeshRenderer>()->material.mainTexture, k.gc->endGameTextures[1]);
    k.ts.stepSeconds(1.6);
    EXPECT_TRUE(k.ts.log().contains("game is finished"));
    EXPECT_TRUE(k.ts.log().contains("better luck next time :(((("));
    for (auto* c : k.ts.scene().findObjectsOfType<CustomerController>()) EXPECT_TRUE(c->isLeaving);
    k.ts.stepSeconds(6);
    EXPECT_TRUE(k.ts.scene().findAllWithTag("customer").empty());
    EXPECT_EQ(k.ts.log().count("game is finished"), 1u);
}

// The goal message is logged on each frame the money stays at the goal, hence three for three
// steps, and the level is not finished by it.
TEST(MainGameControllerTest, FreePlayGoalIsReportedAndPlayGoesOn) {
    MiniKitchen k;
    MainGameController::totalMoneyMade = 10000;
    k.ts.step(3);
    EXPECT_EQ(k.ts.log().count("Wow, You beat the goal in freeplay mode. But You can continue... :)"), 3u);
    EXPECT_FALSE(MainGameController::gameIsFinished);
}

// Steps 1 and 5 show the panel and store the next number; 0 and 6 show nothing and leave the store
// alone. The panel comes with a delay, absent 0.4 s after the call and present by 0.6 s.
TEST(MainGameControllerTest, TutorialStepsFollowTMode) {
    struct Row {
        int tMode;
        bool shown;
        int stored;
    };
    for (Row r : {Row{1, true, 2}, Row{5, true, 6}, Row{6, false, 6}, Row{0, false, 0}}) {
        SCOPED_TRACE(r.tMode);
        TavoKitchen k([&](SettingsStore& s) { s.setInt("t_mode", r.tMode); });
        k.ts.step();
        k.gc->tutorial();
        k.ts.stepSeconds(0.4);
        EXPECT_EQ(k.ts.find("TutorialPanel"), nullptr);
        k.ts.stepSeconds(0.2);
        EXPECT_EQ(k.ts.find("TutorialPanel") != nullptr, r.shown);
        EXPECT_EQ(k.ts.store().getInt("t_mode"), r.stored);
        if (r.shown) {
            auto* anim = k.ts.find("TutorialHand")->getComponent<Animation>();
            // The hand plays the clip named after the step being shown, not the already raised
            // number in the store.
            EXPECT_TRUE(anim->isPlaying(std::to_string(r.tMode)));
            k.gc->onclick();
            EXPECT_EQ(k.ts.find("TutorialPanel"), nullptr);
        }
    }
}

// Both calls fall within the panel's delay, yet each one advances the stored step, from 1 to 2 to
// 3.
TEST(MainGameControllerTest, TutorialCallsCloseTogetherShowConsecutiveSteps) {
    TavoKitchen k([](SettingsStore& s) { s.setInt("t_mode", 1); });
    k.ts.step();
    k.gc->tutorial();
    k.gc->tutorial();
    k.ts.stepSeconds(0.6);
    EXPECT_EQ(k.ts.store().getInt("t_mode"), 3);
}

} // namespace
} // namespace ct::test
