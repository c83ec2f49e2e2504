// The built-in kitchen player, run through the real binary as the demo and the checks run it.
#include "platform/store/SettingsStore.h"
#include "tests/support/RunBinary.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace ct {
namespace {

using test::runCountertop;

// What a career level button of the career map writes before it loads the kitchen.
void writeCareerLevel(const std::filesystem::path& dir) {
    // The store is local to this function, so it is closed again before the game opens the same
    // file.
    SettingsStore s(dir / "settings.db");
    s.setString("gameMode", "CAREER");
    s.setInt("careerLevelID", 3);
    s.setInt("careerPrize", 250);
    s.setInt("careerGoalBallance", 1500);
    s.setInt("careerAvailableTime", 300);
    // The count matches the numbered keys below, careerProduct_0 to careerProduct_2.
    s.setInt("availableProducts", 3);
    s.setInt("careerProduct_0", 0);
    s.setInt("careerProduct_1", 3);
    s.setInt("careerProduct_2", 5);
    s.setInt("canUseCandy", 1);
    s.setInt("userLevelAdvance", 2);
    s.setInt("PlayerMoney", 40);
    ASSERT_TRUE(s.save()) << s.lastError();
}

// The fixed seed keeps the orders the same from run to run, so a loss points to a change in the
// game or its player.
TEST(AutoplayTest, AutoplayedCareerLevelIsWonAndTheWinIsStored) {
    TempDir dir;
    writeCareerLevel(dir.path());
    auto r = runCountertop({"--headless", "--scene", "Game-tavo", "--autoplay", "--seed", "7", "--data-dir",
                            dir.path().string(), "--dump-store"});
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_NE(r.out.find("Wow, You beat the level! :)"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Order is not correct."), std::string::npos) << r.out;

    auto store = nlohmann::json::parse(r.lastLine());
    // The level played is 3 and the stored advance was 2, so a win moves it to 3.
    EXPECT_EQ(store["userLevelAdvance"], 3);
    // The 40 stored beforehand plus the prize of 250.
    EXPECT_EQ(store["PlayerMoney"], 290);
    ASSERT_TRUE(store.contains("Level-3")) << r.lastLine();
    const double winTime = store["Level-3"];
    // The stored time must lie strictly within the level's 300 seconds.
    EXPECT_GT(winTime, 0);
    EXPECT_LT(winTime, 300);
}

TEST(AutoplayTest, AutoplayOutsideTheKitchenIsRefused) {
    TempDir dir;
    // With no --scene the game opens on its loading scene, which the error must name.
    auto r = runCountertop({"--headless", "--autoplay", "--data-dir", dir.path().string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no built-in player for scene \"Game_loading1\""), std::string::npos) << r.err;
}

} // namespace
} // namespace ct
