// The waiter screens' play scripts, run through the real binary on a fresh store.
#include "tests/support/RunBinary.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace ct {
namespace {

TEST(ScreenScriptsTest, PlayScriptsPassOnAFreshStore) {
    for (const char* name : {"first_run.play", "locked_level.play"}) {
        SCOPED_TRACE(name);
        // Declared inside the loop, so that the second script does not find the settings the first
        // one stored.
        TempDir dir;
        auto r = test::runCountertop({"--headless", "--data-dir", dir.path().string(), "--script",
                                      std::string(COUNTERTOP_TEST_DIR) + "/shell/" + name});
        EXPECT_EQ(r.status, 0) << r.err << "\n--- log ---\n" << r.out;
        // The screens log a bad level number as: Stored "selected" holds, and so on. The scripts
        // must never bring that about from a fresh store.
        EXPECT_EQ(r.out.find("selected\" holds"), std::string::npos);
    }
}

TEST(ScreenScriptsTest, WithNothingAskedHeadlessPlaysWaiterLevelOneAndSaysSo) {
    TempDir dir;
    // Neither a script nor a level is given, so the program has to choose the demo itself; both
    // its announcement and the player's own start line are looked for.
    auto r = test::runCountertop({"--headless", "--data-dir", dir.path().string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Playing the built-in demo headless for 60 s: waiter level 1, played by the built-in player."),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Autoplay: playing the waiter level"), std::string::npos) << r.out;
}

} // namespace
} // namespace ct
