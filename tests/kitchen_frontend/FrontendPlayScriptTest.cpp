// The kitchen family's play scripts, run through the real binary on a fresh data folder with the
// built-in kitchen player at hand (the autoplay command).
#include "tests/support/RunBinary.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace ct {
namespace {

TEST(FrontendPlayScriptTest, EveryKitchenFrontEndScriptPlaysToItsEnd) {
    std::vector<std::filesystem::path> scripts;
    for (const auto& e :
         std::filesystem::directory_iterator(std::filesystem::path(COUNTERTOP_TEST_DIR) / "kitchen_frontend"))
        if (e.path().extension() == ".play") scripts.push_back(e.path());
    std::sort(scripts.begin(), scripts.end());
    ASSERT_FALSE(scripts.empty());
    for (const auto& script : scripts) {
        SCOPED_TRACE(script.filename().string());
        TempDir dir;
        auto r = test::runCountertop(
            {"--headless", "--seed", "3", "--no-ads", "--data-dir", dir.path().string(), "--script", script.string()});
        EXPECT_EQ(r.status, 0) << r.err << "\n--- log ---\n" << r.out;
    }
}

} // namespace
} // namespace ct
