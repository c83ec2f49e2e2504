#include "kitchen/CandyController.h"
#include "kitchen/CustomerController.h"
#include "kitchen/MainGameController.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace ct::test {
namespace {

// Every station must be on screen and the first hit under its screen point whatever the window's
// shape: a narrow window shows more height rather than losing the trash bin or the pause button.
TEST(KitchenSceneTest, EveryTappableObjectIsTheFirstHitUnderItsScreenPoint) {
    struct Shape {
        int w, h;
    };
    for (Shape shape : {Shape{1280, 720}, Shape{800, 600}, Shape{1280, 1024}, Shape{2560, 1080}, Shape{720, 1280}}) {
        SCOPED_TRACE(std::to_string(shape.w) + "x" + std::to_string(shape.h));
        TestScene ts(true);
        ts.scene().screen().width = shape.w;
        ts.scene().screen().height = shape.h;
        ts.load("Game-tavo");
        ASSERT_EQ(SceneList::of(ts.scene()).activeName(), "Game-tavo");
        Camera* cam = Camera::main(ts.scene());
        ASSERT_NE(cam, nullptr);
        EXPECT_TRUE(cam->orthographic);
        // The buy button shows only once the jar is empty.
        CandyController::availableCandy = 0;
        ts.step(2);
        std::vector<std::string> names{"ServerPlate", "Grill",           "CoffeeMaker",     "CandyJar", "BuyMoreCandy",
                                       "TrashBin",    "SideDispenser-1", "SideDispenser-2", "PauseBtn"};
        for (int i = 1; i <= 6; ++i) names.push_back("Dispenser-" + std::to_string(i));
        for (const std::string& n : names) {
            SCOPED_TRACE(n);
            SceneObject* o = ts.find(n);
            ASSERT_NE(o, nullptr);
            Vec3 p = cam->worldToScreenPoint(o->transform().position());
            EXPECT_GT(p.x, 0);
            EXPECT_LT(p.x, shape.w);
            EXPECT_GT(p.y, 0);
            EXPECT_LT(p.y, shape.h);
            if (n == "TrashBin") continue; // a drop target, found by distance
            auto hit = physics::pickFromMainCamera(ts.scene(), {p.x, p.y});
            ASSERT_TRUE(hit.has_value());
            EXPECT_EQ(hit->object, o);
        }
        // Shown, the pause panel's backdrop takes every tap, up to the window's corners.
        ts.tapKey(Key::P);
        for (Vec2 corner :
             {Vec2{1, 1}, Vec2{shape.w - 1.0f, 1}, Vec2{1, shape.h - 1.0f}, Vec2{shape.w - 1.0f, shape.h - 1.0f}}) {
            auto hit = physics::pickFromMainCamera(ts.scene(), corner);
            ASSERT_TRUE(hit.has_value()) << corner.x << "," << corner.y;
            EXPECT_EQ(hit->object->name(), "PauseBackdrop") << corner.x << "," << corner.y;
        }
    }
}

TEST(KitchenSceneTest, FillsItsSeatsWithCustomersShowingBubblesAndBars) {
    TestScene ts(true);
    // A career level: free play starts with one customer at a time.
    ts.store().setString("gameMode", "CAREER");
    ts.store().setInt("careerGoalBallance", 10000);
    ts.store().setInt("careerAvailableTime", 300);
    ts.load("Game-tavo");
    ts.stepSeconds(6);
    auto customers = ts.scene().findObjectsOfType<CustomerController>();
    ASSERT_EQ(customers.size(), 4u);
    std::set<int> seats;
    for (auto* c : customers) {
        EXPECT_TRUE(c->isOnSeat);
        EXPECT_TRUE(c->requestBubble->activeInHierarchy());
        EXPECT_TRUE(c->patienceBarFG->activeInHierarchy());
        EXPECT_LT(c->transform().position().x, 10.0f);
        seats.insert(c->mySeat);
    }
    EXPECT_EQ(seats.size(), 4u);
    for (const char* n : {"TrashBin", "MoneyText", "MissionText", "TimeText", "Counter"})
        EXPECT_NE(ts.find(n), nullptr) << n;
    int t = static_cast<int>(std::ceil(300 - ts.scene().time().timeSinceLevelLoad));
    EXPECT_LE(t, 295);
    EXPECT_EQ(ts.find("TimeText")->getComponent<TextMesh>()->text, MainGameController::formatClock(t));
    EXPECT_EQ(ts.find("MissionText")->getComponent<TextMesh>()->text, "$10000");
}

// Free play's first run teaches before it punishes: the tutorial shows with the first customer,
// who comes alone; more seats open as orders are served.
TEST(KitchenSceneTest, FreePlayStartsWithOneCustomerAndTheTutorial) {
    TestScene ts(true);
    ts.store().setInt("t_mode", 1); // a first run
    ts.load("Game-tavo");
    auto* game = ts.scene().findObjectOfType<MainGameController>();
    ASSERT_NE(game, nullptr);
    ts.stepSeconds(1);
    EXPECT_TRUE(game->tutorialpanel->activeSelf());
    EXPECT_EQ(ts.store().getInt("t_mode"), 2);
    auto present = [&] { return ts.scene().findObjectsOfType<CustomerController>().size(); };
    ts.stepSeconds(10);
    EXPECT_EQ(present(), 1u);
    struct Step {
        int served;
        size_t customers;
    };
    for (Step st : {Step{1, 2}, Step{3, 3}, Step{6, 4}}) {
        SCOPED_TRACE(st.served);
        game->ordersServed = st.served;
        ts.stepSeconds(3);
        EXPECT_EQ(present(), st.customers);
    }
}

// Both end panels say what happened in words, spread their buttons evenly, and once the level has
// finished P and Escape no longer open the pause panel over them.
TEST(KitchenSceneTest, EndPanelsSayWhatHappenedAndTheKeysLeaveThemAlone) {
    struct Row {
        const char* what;
        int goal, seconds, money;
        double play, after; // seconds before and after the money is made
        std::vector<std::string> texts; // title, money, time, coins
        std::vector<float> buttonsX;    // End-Menu, End-Restart, End-Next (shown ones)
    };
    const Row rows[] = {
        {"won", 100, 90, 150, 2.0, 0.5, {"Level complete!", "Money: $150 of $100", "Time: 00 : 03 of 01 : 30", "Coins won: 40"},
         {-2.2f, 0, 2.2f}},
        {"time out", 5000, 3, 40, 1.0, 4.0, {"Time's up!", "Money: $40 of $5000", "Time: 00 : 03 of 00 : 03", "Coins won: 0"},
         {-1.1f, 1.1f}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TestScene ts(true);
        ts.store().setString("gameMode", "CAREER");
        ts.store().setInt("careerGoalBallance", r.goal);
        ts.store().setInt("careerAvailableTime", r.seconds);
        ts.store().setInt("careerPrize", 40);
        ts.store().setInt("careerLevelID", 1);
        ts.load("Game-tavo");
        ts.stepSeconds(r.play);
        MainGameController::addMoney(r.money);
        ts.stepSeconds(r.after);
        ASSERT_TRUE(MainGameController::gameIsFinished);
        ASSERT_TRUE(ts.find("EndGamePlane")->activeSelf());
        const char* names[] = {"EndGameTitle", "EndGameMoney", "EndGameTime", "EndGameCoins"};
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(ts.find(names[i])->getComponent<TextMesh>()->text, r.texts[i]);
        std::vector<float> xs;
        for (const char* b : {"End-Menu", "End-Restart", "End-Next"})
            if (SceneObject* o = ts.find(b)) xs.push_back(o->transform().localPosition.x);
        ASSERT_EQ(xs.size(), r.buttonsX.size());
        for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], r.buttonsX[i], 1e-4f);

        for (Key k : {Key::P, Key::Escape}) {
            ts.tapKey(k);
            EXPECT_EQ(ts.find("PausePanel"), nullptr) << "after a key";
            EXPECT_EQ(ts.scene().timeScale(), 1);
        }
    }
}

// A portrait window keeps the whole counter in view, so the world is drawn small: the HUD moves to
// the band above the counter and grows, the panels grow, the tutorial text splits into two large
// lines. Back in a landscape window everything is as built.
TEST(KitchenSceneTest, OverlaysFollowTheWindowsShape) {
    TestScene ts(true);
    ts.scene().screen().width = 400;
    ts.scene().screen().height = 720;
    ts.load("Game-tavo");
    ts.step(2);
    Camera* cam = Camera::main(ts.scene());
    ASSERT_NE(cam, nullptr);
    auto top = [&] { return cam->transform().position().y + cam->orthographicHalfHeight(); };
    SceneObject* money = ts.find("HudMoney");
    ASSERT_NE(money, nullptr);
    const float landscapeY = 4.62f;
    EXPECT_GT(money->transform().localScale.x, 2.0f);
    EXPECT_GT(money->transform().position().y, 5.0f); // above the counter's top
    EXPECT_LT(money->transform().position().y, top());
    SceneObject& panel = *ts.scene().findObjectOfType<MainGameController>()->tutorialpanel.get();
    panel.setActive(true);
    EXPECT_NE(ts.find("TutorialText-1"), nullptr);
    EXPECT_EQ(ts.find("TutorialText"), nullptr);

    ts.scene().screen().width = 1280;
    ts.step();
    EXPECT_FLOAT_EQ(money->transform().localScale.x, 1.0f);
    EXPECT_FLOAT_EQ(money->transform().position().y, landscapeY);
    EXPECT_EQ(ts.find("TutorialText-1"), nullptr);
    EXPECT_NE(ts.find("TutorialText"), nullptr);
}

} // namespace
} // namespace ct::test
