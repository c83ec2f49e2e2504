// The whole career as a player would go through it: each level tapped on the map, played by the
// built-in kitchen player, and the upgrades bought in the shop as soon as the prizes cover them.
#include "app/Autoplay.h"
#include "kitchen/MainGameController.h"
#include "kitchen_frontend/CareerLevelSetup.h"
#include "kitchen_frontend/ShopItemProperties.h"
#include "tests/kitchen_frontend/FrontendFixture.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <vector>

namespace ct::test {
namespace {

// Time left at the win that every level must keep (three stars), so a small change to the kitchen or the
// player does not make the career unwinnable unnoticed.
constexpr float kMarginSeconds = 60;

struct Upgrade {
    std::string name;
    int index;
    int price;
};

TEST(CareerAutoplayTest, TheKitchenPlayerWinsEveryLevelOfTheMapWithTimeToSpare) {
    FrontendFixture f;
    SettingsStore& s = f.t.store();

    f.t.load("Shop-tavo");
    std::vector<Upgrade> upgrades;
    for (auto* item : f.t.scene().findObjectsOfType<ShopItemProperties>())
        upgrades.push_back({item->object().name(), item->itemIndex, item->itemPrice});
    ASSERT_EQ(upgrades.size(), 3u);

    for (int level = 1; level <= 24; ++level) {
        SCOPED_TRACE(fmt::format("career level {}", level));
        f.t.load("LevelSelection-tavo");
        f.t.step(20); // the opening slide to the level's page
        auto* setup = f.t.find(fmt::format("CareerLevel-{}", level))->getComponent<CareerLevelSetup>();
        ASSERT_FALSE(setup->locked());
        const int available = setup->careerAvailableTime;
        f.tap(fmt::format("CareerLevel-{}", level));
        ASSERT_TRUE(f.runUntilScene("Game-tavo"));
        auto started = startAutoplay(f.t.scene());
        ASSERT_TRUE(started) << started.error().message;
        for (int i = 0; i < (available + 30) * 50 && !autoplayFinished(f.t.scene()); ++i) f.t.step();
        ASSERT_TRUE(MainGameController::gameIsFinished);
        ASSERT_EQ(s.getInt("userLevelAdvance"), level) << "level lost";
        const float left = static_cast<float>(available) - s.getFloat(fmt::format("Level-{}", level));
        std::printf("level %2d: goal %4d in %3d s, won with %5.1f s left, balance %d\n", level,
                    s.getInt("careerGoalBallance"), available, left, s.getInt("PlayerMoney"));
        EXPECT_GE(left, kMarginSeconds);

        // The shop, cheapest first, as soon as the balance covers the next upgrade.
        for (const Upgrade& u : upgrades) {
            if (s.getInt(fmt::format("shopItem-{}", u.index)) == 1 || s.getInt("PlayerMoney") < u.price) continue;
            f.t.load("Shop-tavo");
            f.tap(u.name);
            f.t.step(60);
            ASSERT_EQ(s.getInt(fmt::format("shopItem-{}", u.index)), 1);
        }
    }
    for (const Upgrade& u : upgrades) EXPECT_EQ(s.getInt(fmt::format("shopItem-{}", u.index)), 1) << u.name;
}

// The other side of the tuning: the last page's clocks count on the upgrades. Without any, even
// the built-in player runs out of time there.
TEST(CareerAutoplayTest, TheLastLevelsAreLostWithoutTheUpgrades) {
    for (int level : {22, 24}) {
        SCOPED_TRACE(fmt::format("career level {}", level));
        FrontendFixture f;
        SettingsStore& s = f.t.store();
        s.setInt("userLevelAdvance", level - 1);
        f.t.load("LevelSelection-tavo");
        f.t.step(20);
        const int available =
            f.t.find(fmt::format("CareerLevel-{}", level))->getComponent<CareerLevelSetup>()->careerAvailableTime;
        f.tap(fmt::format("CareerLevel-{}", level));
        ASSERT_TRUE(f.runUntilScene("Game-tavo"));
        ASSERT_TRUE(startAutoplay(f.t.scene()));
        for (int i = 0; i < (available + 30) * 50 && !autoplayFinished(f.t.scene()); ++i) f.t.step();
        ASSERT_TRUE(MainGameController::gameIsFinished);
        EXPECT_EQ(s.getInt("userLevelAdvance"), level - 1) << "won without an upgrade";
        EXPECT_FALSE(s.hasKey(fmt::format("Level-{}", level)));
    }
}

} // namespace
} // namespace ct::test
