// The upgrade shop and the coin packs.
#include "kitchen_frontend/CoinpackProperties.h"
#include "kitchen_frontend/MoneyController.h"
#include "kitchen_frontend/ShopController.h"
#include "kitchen_frontend/ShopItemProperties.h"
#include "platform/physics/Physics.h"
#include "tests/kitchen_frontend/FrontendFixture.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <limits>

namespace ct::test {
namespace {

// Buys upgrades and coin packs by tapping them, then compares the stored balance with what the
// screen shows. The store changes at once, but the balance text and the look of the items follow
// only when the scene loads again. Tests that need a price therefore load the shop, read the
// price, store a balance and come back by way of the menu. The two helpers look items up by name
// and expect the shop to be loaded, since they use the found object without a null check.
int priceOf(FrontendFixture& f, int index) {
    return f.t.find(fmt::format("shopItem-{}", index))->getComponent<ShopItemProperties>()->itemPrice;
}
// An item counts as bought when its material is pure opaque green. The expectation ties this to
// the collider: a green item must have it disabled and any other item enabled, so each call also
// checks that the look and the tapping agree.
bool shownBought(FrontendFixture& f, int index) {
    SceneObject* item = f.t.find(fmt::format("shopItem-{}", index));
    Color c = item->getComponent<MeshRenderer>()->material.color;
    bool green = c.r == 0 && c.g == 1 && c.b == 0 && c.a == 1;
    EXPECT_EQ(green, !item->getComponent<BoxCollider>()->enabled());
    return green;
}

TEST(ShopTest, PricesAndBalanceAreShown) {
    FrontendFixture f;
    f.t.load("Shop-tavo");
    EXPECT_EQ(f.textOf("PlayerMoneyText"), "Coins: 0") << "absent balance";
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(f.textOf(fmt::format("shopItem-{}-price", i)), fmt::format("${}", priceOf(f, i)));
        EXPECT_FALSE(shownBought(f, i));
    }
}

TEST(ShopTest, ABalanceEqualToThePriceBuysAndTheItemStaysBoughtAfterReloads) {
    FrontendFixture f;
    f.t.load("Shop-tavo");
    // The price comes from the loaded scene rather than a constant, so the test holds when prices
    // change.
    const int price = priceOf(f, 2);
    f.t.store().setInt("PlayerMoney", price);
    f.t.load("Menu-tavo");
    f.t.load("Shop-tavo");
    f.tap("shopItem-2");
    EXPECT_EQ(f.t.store().getInt("PlayerMoney"), 0);
    EXPECT_EQ(f.t.store().getInt("shopItem-2"), 1);
    EXPECT_EQ(f.the<ShopController>().saveName, "shopItem-2");
    EXPECT_EQ(f.textOf("PlayerMoneyText"), fmt::format("Coins: {}", price)) << "until the reload";
    f.t.stepSeconds(1.1);
    EXPECT_EQ(f.textOf("PlayerMoneyText"), "Coins: 0");
    EXPECT_TRUE(shownBought(f, 2));
    EXPECT_FALSE(shownBought(f, 1));
    f.t.load("Menu-tavo");
    f.t.load("Shop-tavo");
    EXPECT_TRUE(shownBought(f, 2)) << "on every later visit";
}

TEST(ShopTest, AShortBalanceIsIgnoredSilently) {
    FrontendFixture f;
    f.t.load("Shop-tavo");
    const int price = priceOf(f, 1);
    // One coin short, the closest balance that must still be refused.
    f.t.store().setInt("PlayerMoney", price - 1);
    f.t.load("Menu-tavo");
    f.t.load("Shop-tavo");
    SceneObject* item = f.t.find("shopItem-1");
    // Kept to show that a refused tap leaves the item at its old size once any bounce would be
    // over.
    const Vec3 scale = item->transform().localScale;
    f.tap("shopItem-1");
    f.t.stepSeconds(1.2);
    EXPECT_EQ(f.t.store().getInt("PlayerMoney"), price - 1);
    EXPECT_FALSE(f.t.store().hasKey("shopItem-1"));
    expectNear(item->transform().localScale, scale);
}

TEST(ShopTest, AnItemTappedAgainBeforeTheReloadIsNotSoldTwice) {
    FrontendFixture f;
    f.t.load("Shop-tavo");
    const int price = priceOf(f, 1);
    // Enough for three sales, so the refusal of the second tap cannot come from a lack of money;
    // only one price may be gone at the end.
    f.t.store().setInt("PlayerMoney", 3 * price);
    f.t.load("Menu-tavo");
    f.t.load("Shop-tavo");
    f.tap("shopItem-1");
    f.t.stepSeconds(0.3); // the bounce is over, the reload not yet
    f.tap("shopItem-1");
    f.t.stepSeconds(1.2);
    EXPECT_EQ(f.t.store().getInt("PlayerMoney"), 2 * price);
}

TEST(ShopTest, BadStoredValuesShowSaneBalanceAndItems) {
    FrontendFixture f;
    SettingsStore& s = f.t.store();
    // Three kinds of bad value: a negative balance, a bought mark other than 1 and a mark of the
    // wrong type. Each is treated as absent and logged, while item 3 holds a proper 1 and must
    // still show as bought.
    s.setInt("PlayerMoney", -500);
    s.setInt("shopItem-1", 7);
    s.setFloat("shopItem-2", 1.0f);
    s.setInt("shopItem-3", 1);
    f.t.load("Shop-tavo");
    EXPECT_EQ(f.textOf("PlayerMoneyText"), "Coins: 0");
    EXPECT_FALSE(shownBought(f, 1));
    EXPECT_FALSE(shownBought(f, 2));
    EXPECT_TRUE(shownBought(f, 3));
    EXPECT_TRUE(f.t.log().contains("Settings key \"PlayerMoney\" holds the int -500"));
    EXPECT_TRUE(f.t.log().contains("Settings key \"shopItem-1\" holds the int 7"));
    EXPECT_TRUE(f.t.log().contains("Settings key \"shopItem-2\" holds the float 1"));
}

TEST(ShopTest, BackLeavesForTheMenuASecondLater) {
    FrontendFixture f;
    f.t.load("Shop-tavo");
    f.tap("BackButton");
    f.t.stepSeconds(0.9);
    EXPECT_EQ(f.active(), "Shop-tavo");
    EXPECT_TRUE(f.runUntilScene("Menu-tavo", 0.2));
}

TEST(CoinPackTest, PacksShowTheirCoinsAndPrices) {
    FrontendFixture f;
    f.t.load("BuyCoinPack-tavo");
    f.t.step();
    const char* coins[] = {"250 Coins", "600 Coins", "1500 Coins"};
    const char* prices[] = {"Buy for $0.99", "Buy for $1.99", "Buy for $3.99"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(f.textOf(fmt::format("coinPack-{}-coins", i + 1)), coins[i]);
        EXPECT_EQ(f.textOf(fmt::format("coinPack-{}-price", i + 1)), prices[i]);
    }
}

TEST(CoinPackTest, APackAddsTheCoinsOfItsNameAndTheBalanceHoldsAtTheLimit) {
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Row {
        const char* pack;
        std::optional<int> before; // nullopt: absent
        int after;
    };
    // The fourth row would pass the largest int by 150 and has to stop at that limit instead of
    // wrapping round. The last row starts from a negative balance, which counts as 0, so the
    // result is 250 and not 210.
    const Row rows[] = {{"coinPack-1", std::nullopt, 250},
                        {"coinPack-2", 100, 700},
                        {"coinPack-3", 1000, 2500},
                        {"coinPack-3", kMax - 100, kMax},
                        {"coinPack-1", -40, 250}};
    for (const Row& row : rows) {
        // The -1 is only a label for the absent balance in the trace; nothing is stored in that
        // case.
        SCOPED_TRACE(fmt::format("{} on {}", row.pack, row.before.value_or(-1)));
        FrontendFixture f;
        if (row.before) f.t.store().setInt("PlayerMoney", *row.before);
        f.t.load("BuyCoinPack-tavo");
        f.t.step();
        // The amount comes from the name, never from what the pack shows.
        f.t.find(row.pack)->getComponent<CoinpackProperties>()->itemValue = 1;
        f.tap(row.pack);
        EXPECT_EQ(f.t.store().getInt("PlayerMoney"), row.after);
        // The reload must fall between about 1.4 and 1.6 s after the tap, later than the one
        // second that the back button takes.
        f.t.stepSeconds(1.4);
        EXPECT_NE(f.textOf("PlayerMoneyText"), fmt::format("Coins: {}", row.after)) << "not before the reload";
        f.t.stepSeconds(0.2);
        EXPECT_EQ(f.textOf("PlayerMoneyText"), fmt::format("Coins: {}", row.after));
    }
}

TEST(CoinPackTest, BackLeavesForTheMenuASecondLater) {
    FrontendFixture f;
    f.t.load("BuyCoinPack-tavo");
    f.tap("BackButton");
    f.t.stepSeconds(0.9);
    EXPECT_EQ(f.active(), "BuyCoinPack-tavo");
    EXPECT_TRUE(f.runUntilScene("Menu-tavo", 0.2));
}

} // namespace
} // namespace ct::test
