// The built-in kitchen player against the real kitchen scene, in process.
#include "app/Autoplay.h"
#include "app/KitchenAutoplayer.h"
#include "kitchen/CandyController.h"
#include "kitchen/MainGameController.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

namespace ct::test {
namespace {

struct LevelRow {
    const char* name;
    const char* mode;
    int goal;
    int seconds;
    bool won;
};

class AutoplayKitchenTest : public ::testing::TestWithParam<LevelRow> {};

TEST_P(AutoplayKitchenTest, PlaysTheLevelToItsEnd) {
    const LevelRow row = GetParam();
    TestScene t(true, 11);
    SettingsStore& s = t.store();
    s.setString("gameMode", row.mode);
    s.setInt("careerLevelID", 4);
    s.setInt("careerGoalBallance", row.goal);
    s.setInt("careerAvailableTime", row.seconds);
    s.setInt("canUseCandy", 1);
    s.setInt("userLevelAdvance", 3);
    t.load("Game-tavo");
    auto started = startAutoplay(t.scene());
    ASSERT_TRUE(started) << started.error().message;
    auto* player = t.scene().findObjectOfType<KitchenAutoplayer>();
    ASSERT_NE(player, nullptr);

    int frames = 0;
    while (!autoplayFinished(t.scene()) && frames < 60 * 50 * 10) {
        t.step();
        ++frames;
    }
    ASSERT_TRUE(autoplayFinished(t.scene())) << "still playing after " << frames << " frames";
    const Log& log = t.log();
    const auto& tally = player->tally();
    EXPECT_GT(tally.platesDelivered, 3);
    // Every plate it carried was right, no drink went to the wrong customer, and no customer
    // walked out: candy kept the slow ones waiting.
    EXPECT_EQ(log.count("Order is correct."), static_cast<size_t>(tally.platesDelivered));
    EXPECT_EQ(log.count("Order is not correct."), 0u);
    EXPECT_EQ(log.count("ran out of patience"), 0u);
    EXPECT_EQ(tally.platesBinned, 0);
    EXPECT_GT(tally.sideItemsCarried, 0);

    if (std::string(row.mode) == "FREEPLAY") {
        EXPECT_GE(MainGameController::totalMoneyMade, MainGameController::requiredBalance);
        EXPECT_TRUE(log.contains("Wow, You beat the goal in freeplay mode."));
        return;
    }
    EXPECT_TRUE(MainGameController::gameIsFinished);
    EXPECT_EQ(log.contains("Wow, You beat the level! :)"), row.won);
    EXPECT_EQ(log.contains("better luck next time :(((("), !row.won);
    EXPECT_EQ(s.getInt("userLevelAdvance"), row.won ? 4 : 3);
    EXPECT_EQ(s.hasKey("Level-4"), row.won);
}

INSTANTIATE_TEST_SUITE_P(Levels, AutoplayKitchenTest,
                         ::testing::Values(LevelRow{"CareerWon", "CAREER", 1500, 300, true},
                                           LevelRow{"CareerTimedOut", "CAREER", 100000, 40, false},
                                           LevelRow{"FreePlayGoal", "FREEPLAY", 0, 0, true}),
                         [](const auto& level) { return std::string(level.param.name); });

// The stand-alone kitchen's first run as a new player meets it: slow hands, time to read each
// order, no candy. Nobody may walk out in the first two minutes of free play.
TEST(NewPlayerKitchenTest, NoCustomerWalksOutInTheFirstTwoMinutesOfFreePlay) {
    for (unsigned seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        TestScene t(true, seed);
        t.load("Game-tavo");
        ASSERT_TRUE(startAutoplay(t.scene()));
        auto* player = t.scene().findObjectOfType<KitchenAutoplayer>();
        ASSERT_NE(player, nullptr);
        player->setPace(KitchenAutoplayer::kNewPlayer);
        auto* game = t.scene().findObjectOfType<MainGameController>();
        ASSERT_NE(game, nullptr);
        t.stepSeconds(120);
        EXPECT_EQ(game->customersLost, 0);
        EXPECT_EQ(t.log().count("ran out of patience"), 0u);
        EXPECT_EQ(player->tally().candiesGiven, 0);
        // Served, not spared: the slow player still gets through the orders.
        EXPECT_GE(game->ordersServed, 4);
    }
}

} // namespace
} // namespace ct::test
