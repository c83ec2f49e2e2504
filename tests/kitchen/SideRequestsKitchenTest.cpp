// Which customers of the real kitchen ask for a side item, and what their bubble shows.
#include "kitchen/CustomerController.h"
#include "kitchen/SideRequestMover.h"
#include "scenes/KitchenBuilder.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

namespace ct::test {
namespace {

// Spawns `n` customers into the kitchen built in `ts` and returns how many asked for each side item.
std::vector<int> sideRequests(TestScene& ts, int n) {
    std::vector<int> asked(kSideItemTemplates.size() + 1, 0); // last: none
    for (int i = 0; i < n; ++i) {
        SceneObject* o = ts.scene().spawn(kCustomerTemplates[static_cast<size_t>(i) % kCustomerTemplates.size()],
                                          Vec3{-5, 0.8f, 0.2f}, Quat::euler(0, 180, 0));
        auto* c = o->getComponent<CustomerController>();
        if (c->customerSideReq == -1) {
            ++asked.back();
            EXPECT_EQ(c->sideReq.get(), nullptr);
        } else {
            ++asked.at(static_cast<size_t>(c->customerSideReq));
            // The bubble shows the item as a picture: drawn, but not an item that acts.
            SceneObject* picture = c->sideReq.get();
            EXPECT_NE(picture, nullptr);
            if (!picture) continue;
            EXPECT_EQ(picture->name(), kSideItemTemplates[static_cast<size_t>(c->customerSideReq)]);
            EXPECT_TRUE(picture->transform().isChildOf(c->requestBubble.get()->transform()));
            EXPECT_FALSE(picture->getComponent<SideRequestMover>()->enabled());
            EXPECT_TRUE(picture->getComponentInChildren<MeshRenderer>(true)->enabled());
        }
        ts.scene().destroy(*o);
    }
    ts.step();
    return asked;
}

TEST(SideRequestsKitchenTest, StandAloneCustomersAskForASideItemAboutThreeTimesInTen) {
    TestScene ts(true, 5);
    ts.load("Game-tavo");
    const int n = 600;
    auto asked = sideRequests(ts, n);
    const int some = n - asked.back();
    EXPECT_GT(some, n * 0.24);
    EXPECT_LT(some, n * 0.36);
    // Uniform over the list: both drinks are asked for.
    EXPECT_GT(asked[0], some / 3);
    EXPECT_GT(asked[1], some / 3);
}

TEST(SideRequestsKitchenTest, WaiterLevelCustomersNeverAskForOne) {
    TestScene ts(false, 5);
    registerKitchenTemplates(ts.scene());
    buildKitchen(ts.scene(), nullptr, true);
    ts.step();
    auto asked = sideRequests(ts, 200);
    EXPECT_EQ(asked.back(), 200);
}

} // namespace
} // namespace ct::test
