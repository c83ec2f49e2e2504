#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace ct {
namespace {

// A line logged every frame for hours keeps the log's memory flat, and what play scripts ask
// (some line since a mark contains a text; how many lines contain it) still answers right for
// lines long gone from the kept tail.
TEST(LogTest, KeepsARecentTailAndAnswersForLinesBeyondIt) {
    Log log;
    log.info("Level start");
    size_t mark = log.lineCount();
    for (size_t i = 0; i < 3 * Log::kKeptLines; ++i) log.info("freeplay: keep going");
    log.error("Sound is off: no device");
    EXPECT_EQ(log.lineCount(), 3 * Log::kKeptLines + 2);
    EXPECT_EQ(log.count("freeplay"), 3 * Log::kKeptLines);
    EXPECT_TRUE(log.contains("Level start"));
    EXPECT_FALSE(log.contains("Level start", mark));
    EXPECT_TRUE(log.contains("keep going", mark));
    EXPECT_TRUE(log.contains("no device", log.lineCount() - 1));
    EXPECT_FALSE(log.contains("no device", log.lineCount()));
    EXPECT_EQ(log.lastLine(), "Sound is off: no device");
    auto tail = log.linesSince(0);
    ASSERT_EQ(tail.size(), Log::kKeptLines);
    EXPECT_EQ(tail.back(), "Sound is off: no device");
    EXPECT_EQ(log.linesSince(log.lineCount() - 2),
              (std::vector<std::string>{"freeplay: keep going", "Sound is off: no device"}));
}

// Texts that never repeat (a counter in every line) are bounded too: the oldest are forgotten
// first, the recent ones still answer.
TEST(LogTest, ForgetsTheOldestDistinctTextsFirst) {
    Log log;
    const size_t n = Log::kKeptTexts + Log::kKeptTexts / 2;
    for (size_t i = 0; i < n; ++i) log.info("order " + std::to_string(i));
    EXPECT_TRUE(log.contains("order " + std::to_string(n - 1)));
    EXPECT_TRUE(log.contains("order " + std::to_string(n - Log::kKeptTexts / 2)));
    EXPECT_FALSE(log.contains("order 0"));
    EXPECT_LE(log.count("order "), Log::kKeptTexts);
}

} // namespace
} // namespace ct
