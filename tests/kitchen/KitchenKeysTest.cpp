// The kitchen reads the settings store through the game's key table: a stored value of the wrong
// type or out of range never wins, loses or stalls a level, and money sums stop at the int limits.
#include "kitchen/MainGameController.h"
#include "tests/kitchen/KitchenFixture.h"

#include <cmath>
#include <limits>
#include <string>
#include <variant>

namespace ct::test {
namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

using Value = std::variant<int, float, std::string>;

struct Bad {
    const char* name;
    Value value;
};

const Bad kBadValues[] = {
    {"string", std::string("lots")},
    {"float", 2.5f},
    {"NaN", std::numeric_limits<float>::quiet_NaN()},
    {"+inf", std::numeric_limits<float>::infinity()},
    {"-inf", -std::numeric_limits<float>::infinity()},
    {"huge float", 1e30f},
    {"-1", -1},
    {"0", 0},
    {"int min", kIntMin},
    {"int max", kIntMax},
};

// Every key the kitchen reads.
const char* const kKitchenKeys[] = {
    "gameMode",       "careerGoalBallance", "careerAvailableTime", "canUseCandy", "shopItem-1",  "selected",
    "t_mode",         "careerLevelID",      "userLevelAdvance",    "careerPrize", "PlayerMoney", "availableProducts",
    "careerProduct_0"};

void put(SettingsStore& s, const std::string& key, const Value& v) {
    if (auto* i = std::get_if<int>(&v)) s.setInt(key, *i);
    else if (auto* f = std::get_if<float>(&v)) s.setFloat(key, *f);
    else s.setString(key, std::get<std::string>(v));
}

// A well-formed level of each mode, before one key is spoiled.
void wellFormed(SettingsStore& s, bool career) {
    s.setString("gameMode", career ? "CAREER" : "FREEPLAY");
    s.setInt("careerGoalBallance", 300);
    s.setInt("careerAvailableTime", 60);
    s.setInt("canUseCandy", 1);
    s.setInt("careerLevelID", 3);
    s.setInt("userLevelAdvance", 2);
    s.setInt("careerPrize", 50);
    s.setInt("PlayerMoney", 40);
    s.setInt("availableProducts", 1);
    s.setInt("careerProduct_0", 0);
    s.setInt("t_mode", 6);
}

bool isGoalOrTime(const std::string& key) { return key == "careerGoalBallance" || key == "careerAvailableTime"; }

// Wrong types, zero, negative, huge, NaN and infinite values of every key, in both modes: the
// level neither ends nor pays on its own; a career level without a usable goal or time is sent
// back to the map instead of being played, and each bad key is logged once.
TEST(KitchenKeysTest, BadStoredValuesNeverWinLoseOrStallTheLevel) {
    for (bool career : {false, true}) {
        for (const char* key : kKitchenKeys) {
            for (const Bad& bad : kBadValues) {
                const std::string k = key;
                // An int within the key's range is a well-formed value, not a bad one.
                if (const int* i = std::get_if<int>(&bad.value)) {
                    if (k == "gameMode") {
                    } else if (*i == kIntMax && k != "canUseCandy" && k != "shopItem-1" && k != "selected" &&
                               k != "t_mode") {
                        continue;
                    } else if (*i == 0 && !isGoalOrTime(k)) {
                        continue;
                    }
                }
                SCOPED_TRACE(std::string(career ? "career " : "free play ") + key + " = " + bad.name);
                MiniKitchen kitchen({}, [&](SettingsStore& s) {
                    wellFormed(s, career);
                    put(s, k, bad.value);
                });
                kitchen.ts.stepSeconds(1.5);

                const Log& log = kitchen.ts.log();
                EXPECT_FALSE(log.contains("Wow, You beat the level"));
                EXPECT_FALSE(log.contains("You beat the goal in freeplay"));
                EXPECT_FALSE(log.contains("game is finished"));
                EXPECT_EQ(MainGameController::totalMoneyMade, 0);
                EXPECT_LE(log.count("Settings key \"" + k + "\""), 1u);

                const bool playsCareer = career && k != "gameMode";
                EXPECT_EQ(MainGameController::gameMode, playsCareer ? "CAREER" : "FREEPLAY");
                if (playsCareer && isGoalOrTime(k)) {
                    EXPECT_TRUE(log.contains("back to the career map"));
                    EXPECT_TRUE(MainGameController::gameIsFinished);
                    EXPECT_EQ(kitchen.ts.store().getInt("PlayerMoney"), 40);
                    continue;
                }
                // A running level: its clock shows and moves.
                EXPECT_FALSE(MainGameController::gameIsFinished);
                EXPECT_NE(kitchen.text("TimeText"), "scene-set");
                EXPECT_GT(MainGameController::requiredBalance, 0);
                if (playsCareer) EXPECT_EQ(MainGameController::gameTime, 58);
                else EXPECT_EQ(MainGameController::gameTime, 1);
            }
        }
    }
}

// The win adds the prize to the player's coins with the store's values as the table reads them,
// stopping at the int limit; a bad prize or balance reads as 0.
TEST(KitchenKeysTest, CareerWinPaysThePrizeWithoutOverflow) {
    struct Row {
        const char* name;
        Value money, prize;
        int expect;
    };
    const Row rows[] = {
        {"plain", 40, 500, 540},
        {"balance at the limit", kIntMax, 500, kIntMax},
        {"prize at the limit", 40, kIntMax, kIntMax},
        {"both at the limit", kIntMax, kIntMax, kIntMax},
        {"negative prize", 40, -100, 40},
        {"balance of another type", std::string("rich"), 500, 500},
        {"negative balance", -5, 500, 500},
        {"float prize", 40, 1e30f, 40},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        MiniKitchen kitchen({}, [&](SettingsStore& s) {
            wellFormed(s, true);
            put(s, "PlayerMoney", r.money);
            put(s, "careerPrize", r.prize);
        });
        kitchen.ts.stepSeconds(1.1);
        MainGameController::addMoney(300);
        kitchen.ts.step();
        ASSERT_TRUE(kitchen.ts.log().contains("Wow, You beat the level! :)"));
        EXPECT_EQ(kitchen.ts.store().getInt("PlayerMoney"), r.expect);
    }
}

// The level's money stops at the int limits, whichever way it goes.
TEST(KitchenKeysTest, LevelMoneySaturates) {
    struct Row {
        int start, add, expect;
    };
    for (Row r : {Row{kIntMax, 1, kIntMax}, Row{kIntMax - 5, 40, kIntMax}, Row{kIntMin, -15, kIntMin},
                  Row{-15, kIntMin, kIntMin}, Row{100, -15, 85}}) {
        SCOPED_TRACE(r.start);
        MainGameController::totalMoneyMade = r.start;
        MainGameController::addMoney(r.add);
        EXPECT_EQ(MainGameController::totalMoneyMade, r.expect);
    }
    MainGameController::resetStatics();
}

} // namespace
} // namespace ct::test
