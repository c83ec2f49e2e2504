// The game's key table over the settings store: what a read gives for stored values of each kind.
#include "shell/GameKeys.h"
#include "tests/support/TestScene.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace ct::test {
namespace {

TEST(GameKeysTest, ReadsWellFormedValuesAndDefaultsTheRestLoggingEachKeyOnce) {
    struct Row {
        const char* key;
        std::function<void(SettingsStore&)> store;
        int expect;
        bool logged;
    };
    // A stored value must have the key's own type and lie in its range. 750.0f and "60" are
    // refused although they could be converted, and 7 is refused for shopItem-2 where 1 is
    // accepted. The largest int passes for PlayerMoney, so it must come through unclamped.
    const Row rows[] = {
        {"careerGoalBallance", [](SettingsStore& s) { s.setInt("careerGoalBallance", 750); }, 750, false},
        {"careerGoalBallance", [](SettingsStore&) {}, 0, false}, // absent: the key's default, silently
        {"careerGoalBallance", [](SettingsStore& s) { s.setInt("careerGoalBallance", -1); }, 0, true},
        {"careerGoalBallance", [](SettingsStore& s) { s.setFloat("careerGoalBallance", 750.0f); }, 0, true},
        {"careerAvailableTime", [](SettingsStore& s) { s.setString("careerAvailableTime", "60"); }, 0, true},
        {"shopItem-2", [](SettingsStore& s) { s.setInt("shopItem-2", 1); }, 1, false},
        {"shopItem-2", [](SettingsStore& s) { s.setInt("shopItem-2", 7); }, 0, true},
        {"careerProduct_12", [](SettingsStore& s) { s.setInt("careerProduct_12", -3); }, 0, true},
        {"selected", [](SettingsStore& s) { s.setInt("selected", 16); }, 0, true},
        {"PlayerMoney", [](SettingsStore& s) { s.setInt("PlayerMoney", std::numeric_limits<int>::max()); },
         std::numeric_limits<int>::max(), false},
        // Not a key of the table: read as the store has it.
        {"somethingElse", [](SettingsStore& s) { s.setInt("somethingElse", -9); }, -9, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        // A new scene for each row means an empty store and log, so rows that use the same key do
        // not affect each other's value or count.
        TestScene ts;
        r.store(ts.store());
        GameKeys& keys = GameKeys::of(ts.scene());
        EXPECT_EQ(keys.getInt(r.key), r.expect);
        // The second read must give the same value and add no second log line, which the count of
        // exactly one checks.
        EXPECT_EQ(keys.getInt(r.key), r.expect);
        // The closing quote is part of the search, so a message about a longer key that starts the
        // same, such as shopItem-20, would not be counted.
        EXPECT_EQ(ts.log().count(std::string("Settings key \"") + r.key + "\""), r.logged ? 1u : 0u);
    }
}

TEST(GameKeysTest, FloatKeysReadFiniteValuesInRangeAndTheReadersDefaultOtherwise) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Row {
        const char* name;
        const char* key;
        std::function<void(SettingsStore&)> store;
        float expect; // the reader passes 300
        bool logged;
    };
    // Zero is a valid time and must not be mistaken for an absent one, which gives 300. The int 40
    // is refused, not widened to 40.0. "Level-x" has no number after the dash and falls outside
    // the table, so its -7 comes back while -1 under "Level-4" does not.
    const Row rows[] = {
        {"seconds", "Level-4", [](SettingsStore& s) { s.setFloat("Level-4", 42.5f); }, 42.5f, false},
        {"absent", "Level-4", [](SettingsStore&) {}, 300, false},
        {"zero", "Level-4", [](SettingsStore& s) { s.setFloat("Level-4", 0); }, 0, false},
        {"negative", "Level-4", [](SettingsStore& s) { s.setFloat("Level-4", -1); }, 300, true},
        {"NaN", "Level-4", [](SettingsStore& s) { s.setFloat("Level-4", std::nanf("")); }, 300, true},
        {"infinite", "Level-4", [](SettingsStore& s) { s.setFloat("Level-4", kInf); }, 300, true},
        {"an int", "Level-4", [](SettingsStore& s) { s.setInt("Level-4", 40); }, 300, true},
        {"a string", "Level-4", [](SettingsStore& s) { s.setString("Level-4", "40"); }, 300, true},
        // Not a key of the table: read as the store has it.
        {"another key", "Level-x", [](SettingsStore& s) { s.setFloat("Level-x", -7); }, -7, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TestScene ts;
        r.store(ts.store());
        GameKeys& keys = GameKeys::of(ts.scene());
        // The comparison allows for rounding in the last digits. NaN equals nothing, so a NaN that
        // slipped through would fail here.
        EXPECT_FLOAT_EQ(keys.getFloat(r.key, 300), r.expect);
        EXPECT_FLOAT_EQ(keys.getFloat(r.key, 300), r.expect);
        EXPECT_EQ(ts.log().count(std::string("Settings key \"") + r.key + "\""), r.logged ? 1u : 0u);
    }
}

TEST(GameKeysTest, AnythingButTheTwoModesIsFreePlay) {
    struct Row {
        const char* name;
        std::function<void(SettingsStore&)> store;
        const char* expect;
        bool logged;
    };
    // The match is exact: "career" in lower case falls back to free play and is logged. An absent
    // key gives the same mode silently, since a new player has simply not stored one yet.
    const Row rows[] = {
        {"absent", [](SettingsStore&) {}, "FREEPLAY", false},
        {"career", [](SettingsStore& s) { s.setString("gameMode", "CAREER"); }, "CAREER", false},
        {"free play", [](SettingsStore& s) { s.setString("gameMode", "FREEPLAY"); }, "FREEPLAY", false},
        {"lower case", [](SettingsStore& s) { s.setString("gameMode", "career"); }, "FREEPLAY", true},
        {"empty", [](SettingsStore& s) { s.setString("gameMode", ""); }, "FREEPLAY", true},
        {"an int", [](SettingsStore& s) { s.setInt("gameMode", 1); }, "FREEPLAY", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TestScene ts;
        r.store(ts.store());
        EXPECT_EQ(GameKeys::of(ts.scene()).gameMode(), r.expect);
        // The service is looked up again for the second read, so the single log line also shows
        // that the scene's service remembers which keys it has reported.
        EXPECT_EQ(GameKeys::of(ts.scene()).gameMode(), r.expect);
        EXPECT_EQ(ts.log().count("Settings key \"gameMode\""), r.logged ? 1u : 0u);
    }
}

} // namespace
} // namespace ct::test
