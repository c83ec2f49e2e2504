// Every play script of the kitchen stations, run through the real binary on a fresh data folder.
#include "tests/support/RunBinary.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace ct {
namespace {

// Scripts are written for this seed: it fixes the customers' names and whether the first one
// also asks for a side item.
constexpr const char* kSeed = "7";

std::vector<std::filesystem::path> kitchenScripts() {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(COUNTERTOP_TEST_DIR) / "kitchen"))
        if (e.path().extension() == ".play") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(StationsPlayScriptTest, EveryKitchenScriptPlaysToItsEnd) {
    auto scripts = kitchenScripts();
    ASSERT_FALSE(scripts.empty());
    for (const auto& script : scripts) {
        SCOPED_TRACE(script.filename().string());
        TempDir dir;
        auto r = test::runCountertop({"--headless", "--scene", "Game-tavo", "--seed", kSeed, "--data-dir",
                                      dir.path().string(), "--script", script.string()});
        EXPECT_EQ(r.status, 0) << r.err << "\n--- log ---\n" << r.out;
    }
}

} // namespace
} // namespace ct
