// The waiter level through the real binary: the play scripts a player's session follows, and the
// built-in player winning whole levels on the first-run time limits.
#include "platform/store/SettingsStore.h"
#include "tests/support/RunBinary.h"
#include "tests/support/TempDir.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace ct {
namespace {

using test::runCountertop;

TEST(WaiterRunsTest, PlayScriptsReachTheEndScenes) {
    struct Row {
        const char* script;
        const char* endLine;
        int level2; // the lock of level 2 afterwards
    } rows[] = {{"level1_served.play", "Waiter level 1 ends: loading build index 5", 0},
                {"level1_timeout.play", "Waiter level 1 ends: loading build index 6", 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.script);
        TempDir dir;
        auto r = runCountertop({"--headless", "--no-ads", "--seed", "7", "--data-dir", dir.path().string(), "--script",
                                std::string(COUNTERTOP_TEST_DIR) + "/waiter/" + row.script, "--dump-store"});
        ASSERT_EQ(r.status, 0) << r.err << "\n--- log ---\n" << r.out;
        EXPECT_NE(r.out.find(row.endLine), std::string::npos);
        EXPECT_EQ(nlohmann::json::parse(r.lastLine())["level2"], row.level2);
    }
}

// `--scene Game_loading --autoplay` with the level chosen: the loading screen brings the level,
// the built-in player finds it, and the level-complete scene unlocks the next one.
TEST(WaiterRunsTest, AutoplayWinsLevelsOnTheirFirstRunLimits) {
    for (int n : {1, 6, 13}) {
        SCOPED_TRACE(n);
        TempDir dir;
        {
            SettingsStore s(dir.path() / "settings.db");
            s.setInt("selected", n);
            ASSERT_TRUE(s.save()) << s.lastError();
        }
        auto r = runCountertop({"--headless", "--scene", "Game_loading", "--autoplay", "--seed", "11", "--data-dir",
                                dir.path().string(), "--dump-store"});
        ASSERT_EQ(r.status, 0) << r.err << "\n--- log ---\n" << r.out;
        EXPECT_NE(r.out.find("Autoplay: playing the waiter level"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(fmt::format("Waiter level {} ends: loading build index 5", n)), std::string::npos)
            << r.out;
        EXPECT_EQ(r.out.find("Order is not correct."), std::string::npos);
        auto store = nlohmann::json::parse(r.lastLine());
        EXPECT_EQ(store[fmt::format("level{}", n + 1)], 0) << r.lastLine();
    }
}

// A script may bring the level; the built-in player follows into whichever level becomes active.
TEST(WaiterRunsTest, AutoplayFollowsAScriptIntoEitherLevel) {
    struct Row {
        const char* lines;
        const char* playing;
    } rows[] = {{"set int selected 2\nload Game_loading\n", "Autoplay: playing the waiter level"},
                {"load Game-tavo\n", "Autoplay: playing the kitchen"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.playing);
        TempDir dir;
        std::string script = (dir.path() / "go.play").string();
        {
            std::FILE* f = std::fopen(script.c_str(), "w");
            ASSERT_NE(f, nullptr);
            std::fputs(row.lines, f);
            std::fclose(f);
        }
        auto r = runCountertop({"--headless", "--autoplay", "--seed", "5", "--data-dir", dir.path().string(),
                                "--script", script, "--seconds", "30"});
        EXPECT_EQ(r.status, 0) << r.err << "\n--- log ---\n" << r.out;
        EXPECT_NE(r.out.find(row.playing), std::string::npos) << r.out;
    }
}

// The script's own `autoplay` command, without --autoplay, plays the waiter level to its end.
TEST(WaiterRunsTest, TheScriptsAutoplayCommandPlaysTheWaiterLevel) {
    TempDir dir;
    std::string script = (dir.path() / "play.play").string();
    {
        std::FILE* f = std::fopen(script.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("set int selected 1\nload Game_loading\nwait 3\nexpect scene Game_Demo\nautoplay\nwait 1\n"
                   "expect scene Game_complete\n",
                   f);
        std::fclose(f);
    }
    auto r = runCountertop({"--headless", "--seed", "5", "--data-dir", dir.path().string(), "--script", script});
    EXPECT_EQ(r.status, 0) << r.err << "\n--- log ---\n" << r.out;
}

} // namespace
} // namespace ct
