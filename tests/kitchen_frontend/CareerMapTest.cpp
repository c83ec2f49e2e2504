// The career map: opening page, page slides, locks, stars, the pulse and the keys a level writes.
#include "kitchen/HeartBeatAnimationEffect.h"
#include "kitchen_frontend/CareerLevelSetup.h"
#include "kitchen_frontend/CareerMapManager.h"
#include "platform/app/App.h"
#include "platform/physics/Physics.h"
#include "tests/kitchen_frontend/FrontendFixture.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <limits>

namespace ct::test {
namespace {

// The strip's world x shows the page in view: page n rests at -20 * (n - 1), so page 3 is at -40.
float stripX(FrontendFixture& f) { return f.t.find("MasterHolder")->transform().position().x; }
// Looks the button up by name on every call, so it also works after a scene reload. The result is
// dereferenced unchecked: id must be a level on the map, 1 to 24.
CareerLevelSetup& level(FrontendFixture& f, int id) {
    return *f.t.find(fmt::format("CareerLevel-{}", id))->getComponent<CareerLevelSetup>();
}

TEST(CareerMapTest, OpensOnThePageOfTheNextLevelAfterAShortSlide) {
    struct Row {
        int advance;
        int page;
    };
    // A page holds eight levels and the next level is advance + 1. So 7 means level 8, still on
    // page 1, and 8 means level 9, the first of page 2. At 24 no level is left and the map opens
    // on page 1.
    const Row rows[] = {{0, 1}, {7, 1}, {8, 2}, {15, 2}, {16, 3}, {23, 3}, {24, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(fmt::format("userLevelAdvance {}", row.advance));
        FrontendFixture f;
        // Stored before the load, because the opening page is settled while the scene starts up.
        f.t.store().setInt("userLevelAdvance", row.advance);
        f.t.load("LevelSelection-tavo");
        f.t.step(6); // 0.1 s at speed 10, and a frame to spare
        EXPECT_EQ(f.the<CareerMapManager>().currentHolderIndex, row.page);
        EXPECT_NEAR(stripX(f), -20.0f * (row.page - 1), 1e-4f);
        EXPECT_TRUE(f.the<CareerMapManager>().canTap);
        EXPECT_EQ(Application::of(f.t.scene()).sleepTimeout(), SleepTimeout::NeverSleep);
    }
}

TEST(CareerMapTest, NextAndPrevSlideOnePageInFourTenthsAndStopAtTheEnds) {
    FrontendFixture f;
    f.t.load("LevelSelection-tavo");
    f.t.step();
    auto& map = f.the<CareerMapManager>();
    // A refused tap must not shut canTap either, since no slide would follow to open it again.
    f.tap("Prev");
    EXPECT_EQ(map.currentHolderIndex, 1) << "nothing before page 1";
    EXPECT_TRUE(map.canTap);

    f.tap("Next");
    EXPECT_FALSE(map.canTap) << "shut while the strip slides";
    // The waits of 0.3 s and 0.1 s bracket the end of the slide: still moving after the first, at
    // rest with taps open again after the second.
    f.t.stepSeconds(0.3);
    EXPECT_GT(stripX(f), -20.0f) << "still sliding after 0.3 s";
    f.t.stepSeconds(0.1);
    EXPECT_NEAR(stripX(f), -20.0f, 1e-4f);
    EXPECT_TRUE(map.canTap);
    f.tap("Next");
    f.t.stepSeconds(0.5);
    EXPECT_EQ(map.currentHolderIndex, 3);
    f.tap("Next");
    f.t.stepSeconds(0.5);
    EXPECT_EQ(map.currentHolderIndex, 3) << "nothing after the last page";
    EXPECT_NEAR(stripX(f), -40.0f, 1e-4f);
    f.tap("Prev");
    f.t.stepSeconds(0.5);
    EXPECT_EQ(map.currentHolderIndex, 2);
    EXPECT_NEAR(stripX(f), -20.0f, 1e-4f);
}

TEST(CareerMapTest, LevelsAboveTheProgressAreLockedHalfSeenAndUntappable) {
    FrontendFixture f;
    f.t.store().setInt("userLevelAdvance", 2);
    f.t.load("LevelSelection-tavo");
    f.t.step();
    for (int id = 1; id <= 24; ++id) {
        SCOPED_TRACE(fmt::format("level {}", id));
        // With a progress of 2, levels 1 and 2 are won and 3 is the next one, so the open levels
        // run up to progress + 1.
        const bool open = id <= 3;
        SceneObject& b = level(f, id).object();
        EXPECT_EQ(level(f, id).locked(), !open);
        EXPECT_EQ(f.textOf(fmt::format("CareerLevel-{}-label", id)), open ? std::to_string(id) : "Locked");
        EXPECT_EQ(b.getComponent<BoxCollider>()->enabled(), open);
        EXPECT_FLOAT_EQ(b.getComponent<MeshRenderer>()->material.color.a, open ? 1.0f : 0.5f);
        auto* stars = f.t.find(fmt::format("CareerLevel-{}-stars", id))->getComponent<MeshRenderer>();
        // No winning time is stored here, so even the won levels 1 and 2 show no stars.
        EXPECT_EQ(stars->material.name, "Stars-0");
        EXPECT_FLOAT_EQ(stars->material.color.a, open ? 1.0f : 0.5f);
        EXPECT_EQ(b.getComponent<HeartBeatAnimationEffect>()->enabled(), id == 3) << "only the next level pulses";
    }
    // A locked button lets the tap through to the backdrop: nothing happens.
    f.tap("CareerLevel-5");
    f.t.stepSeconds(0.5);
    EXPECT_EQ(f.active(), "LevelSelection-tavo");
    // The missing key shows that the tap wrote no level parameters, not merely that the scene
    // stayed.
    EXPECT_FALSE(f.t.store().hasKey("careerLevelID"));
}

TEST(CareerMapTest, StarsComeFromTheTimeLeftAtTheLatestWin) {
    struct Row {
        float secondsLeft;
        int stars;
    };
    // The limits are strict: more than 60 s left gives three stars, more than 30 two and more than
    // 0 one. Exactly 60 therefore gives two, and exactly 0 none.
    const Row rows[] = {{61, 3}, {60, 2}, {31, 2}, {30, 1}, {0.5f, 1}, {0, 0}, {-20, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(fmt::format("{} s left", row.secondsLeft));
        FrontendFixture f;
        f.t.store().setInt("userLevelAdvance", 1);
        f.t.load("LevelSelection-tavo");
        const int available = level(f, 1).careerAvailableTime;
        // The store holds the time used, not the time left, so the row's value is subtracted from
        // the level's own clock. The row with -20 stores a time 20 s longer than the clock allows.
        f.t.store().setFloat("Level-1", static_cast<float>(available) - row.secondsLeft);
        // Leaving for the menu and coming back builds the map anew, so that its stars are worked
        // out from the time just stored.
        f.t.load("Menu-tavo");
        f.t.load("LevelSelection-tavo");
        f.t.step();
        EXPECT_EQ(level(f, 1).stars(), row.stars);
        EXPECT_EQ(f.t.find("CareerLevel-1-stars")->getComponent<MeshRenderer>()->material.name,
                  fmt::format("Stars-{}", row.stars));
    }
}

TEST(CareerMapTest, ALevelTapWritesItsParametersAndLoadsTheKitchen) {
    struct Row {
        const char* name;
        std::vector<int> products;
        bool candy;
    };
    const Row rows[] = {{"three products", {0, 4, 6}, true}, {"no products", {}, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FrontendFixture f;
        SettingsStore& s = f.t.store();
        s.setInt("userLevelAdvance", 9);
        // Left by an earlier level with a longer list.
        for (int i = 0; i < 5; ++i) s.setInt(fmt::format("careerProduct_{}", i), 8);
        f.t.load("LevelSelection-tavo");
        f.t.step(6);
        CareerLevelSetup& l = level(f, 10);
        // Changed on the live button after the load, since the tap is what copies these fields to
        // the store.
        l.availableProducts = row.products;
        l.canUseCandy = row.candy;
        const int prize = l.levelPrize, goal = l.careerGoalBallance, seconds = l.careerAvailableTime;
        f.tap("CareerLevel-10");
        EXPECT_FALSE(f.the<CareerMapManager>().canTap);
        EXPECT_EQ(s.getString("gameMode"), "CAREER");
        EXPECT_EQ(s.getInt("careerLevelID"), 10);
        EXPECT_EQ(s.getInt("careerPrize"), prize);
        EXPECT_EQ(s.getInt("careerGoalBallance"), goal);
        EXPECT_EQ(s.getInt("careerAvailableTime"), seconds);
        EXPECT_EQ(s.getInt("availableProducts"), static_cast<int>(row.products.size()));
        for (int i = 0; i < 5; ++i) {
            // Only the keys of the new list are overwritten. With {0, 4, 6}, keys 0 to 2 take
            // those values while 3 and 4 keep the old 8, so a reader must stop at the count in
            // availableProducts.
            int expected = i < static_cast<int>(row.products.size()) ? row.products[static_cast<size_t>(i)] : 8;
            EXPECT_EQ(s.getInt(fmt::format("careerProduct_{}", i)), expected) << i;
        }
        EXPECT_EQ(s.getInt("canUseCandy"), row.candy ? 1 : 0);
        // The parameters are all in the store while the map is still active, so the kitchen finds
        // them when it loads shortly after.
        EXPECT_EQ(f.active(), "LevelSelection-tavo");
        EXPECT_TRUE(f.runUntilScene("Game-tavo", 0.3));
    }
}

TEST(CareerMapTest, BackLeavesForTheMenuASecondLater) {
    FrontendFixture f;
    f.t.load("LevelSelection-tavo");
    f.t.step();
    f.tap("BackButton");
    // Unlike a level tap, the back button leaves canTap open while the scene change is pending.
    EXPECT_TRUE(f.the<CareerMapManager>().canTap);
    // Waiting 0.9 s and then allowing 0.2 s more pins the delay to about one second from both
    // sides.
    f.t.stepSeconds(0.9);
    EXPECT_EQ(f.active(), "LevelSelection-tavo");
    EXPECT_TRUE(f.runUntilScene("Menu-tavo", 0.2));
}

// Unusable progress counts as 0, which opens level 1 alone, and an unusable time gives no stars.
// The largest int opens all 24 levels, although adding one to it would overflow.
TEST(CareerMapTest, BadStoredProgressAndTimesShowSaneLocksAndStars) {
    struct Row {
        const char* name;
        std::function<void(SettingsStore&)> write;
        int unlocked; // levels open
        int stars1;
        // The settings key that the log must mention, or null where the row makes no demand on the
        // log.
        const char* logged;
    };
    const Row rows[] = {
        {"negative progress", [](SettingsStore& s) { s.setInt("userLevelAdvance", -5); }, 1, 0, "userLevelAdvance"},
        {"progress as text", [](SettingsStore& s) { s.setString("userLevelAdvance", "lots"); }, 1, 0,
         "userLevelAdvance"},
        {"huge progress", [](SettingsStore& s) { s.setInt("userLevelAdvance", std::numeric_limits<int>::max()); }, 24,
         0, nullptr},
        {"NaN winning time",
         [](SettingsStore& s) {
             s.setInt("userLevelAdvance", 1);
             s.setFloat("Level-1", std::numeric_limits<float>::quiet_NaN());
         },
         2, 0, "Level-1"},
        {"negative winning time",
         [](SettingsStore& s) {
             s.setInt("userLevelAdvance", 1);
             // Taken at face value, this would leave an enormous time on the clock and earn three
             // stars, so it has to be rejected before the stars are counted.
             s.setFloat("Level-1", -1e30f);
         },
         2, 0, "Level-1"},
        {"infinite winning time",
         [](SettingsStore& s) {
             s.setInt("userLevelAdvance", 1);
             s.setFloat("Level-1", std::numeric_limits<float>::infinity());
         },
         2, 0, "Level-1"},
        {"winning time as an int",
         [](SettingsStore& s) {
             s.setInt("userLevelAdvance", 1);
             // The winning time is kept as a float, so an int under the same key is refused and
             // logged, not converted.
             s.setInt("Level-1", 10);
         },
         2, 0, "Level-1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FrontendFixture f;
        row.write(f.t.store());
        f.t.load("LevelSelection-tavo");
        f.t.step(6);
        int open = 0;
        for (int id = 1; id <= 24; ++id) open += level(f, id).locked() ? 0 : 1;
        EXPECT_EQ(open, row.unlocked);
        EXPECT_EQ(level(f, 1).stars(), row.stars1);
        // The static progress is checked as well as the buttons, because the negative row could
        // show the right locks and still leave -5 there.
        EXPECT_GE(CareerMapManager::userLevelAdvance, 0);
        if (row.logged) {
            EXPECT_TRUE(f.t.log().contains(fmt::format("Settings key \"{}\"", row.logged)));
        }
    }
}

} // namespace
} // namespace ct::test
