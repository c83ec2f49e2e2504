// resetGameStatics() reaches every class with class-wide fields through their own registrars.
#include "platform/core/ClassStatics.h"
#include "kitchen/CandyController.h"
#include "kitchen/CoffeeMakerController.h"
#include "kitchen/GrillController.h"
#include "kitchen/IngredientsController.h"
#include "kitchen/MainGameController.h"
#include "kitchen/PlateController.h"
#include "kitchen/SideRequestsController.h"
#include "scenes/GameScenes.h"
#include "shell/UserDataManager.h"
#include "tests/support/TestScene.h"

#include <functional>

namespace ct::test {
namespace {

// Works in three passes over one table: spoil the fields of the listed classes, call
// resetGameStatics() once, then look at them again. The spoiling must be finished before the
// single reset; a reset inside the loop would not show that one call reaches all the listed
// classes.
TEST(ClassStaticsTest, ResetGameStaticsResetsEveryClass) {
    struct Row {
        const char* owner;
        std::function<void()> spoil;
        std::function<bool()> isReset;
    };
    TestScene ts;
    SceneObject& holder = ts.scene().createObject("Holder");
    // Gives UserDataManager::instance something real to point at, so that a null pointer after the
    // reset is a change and not the state it was in before.
    UserDataManager& live = holder.addComponent<UserDataManager>();
    const Row rows[] = {
        {"UserDataManager", [&] { UserDataManager::instance = &live; },
         [] { return UserDataManager::instance.get() == nullptr; }},
        {"MainGameController",
         [] {
             // The spoiled values all differ from the ones checked below. A field spoiled with its
             // own reset value would pass even if the reset skipped it.
             MainGameController::gameMode = "CAREER";
             MainGameController::totalMoneyMade = 77;
             MainGameController::globalTrashLoss = 3;
             MainGameController::gameIsFinished = true;
             MainGameController::deliveryQueueItems = 4;
             MainGameController::deliveryQueueItemsContent = {1, 2};
             MainGameController::deliveryQueueIsFull = true;
             MainGameController::maxSlotState = 6;
         },
         [] {
             // Not all fields go back to zero: globalTrashLoss returns to 15, so 3 has to become
             // 15 here.
             return MainGameController::gameMode.empty() && MainGameController::totalMoneyMade == 0 &&
                    MainGameController::globalTrashLoss == 15 && !MainGameController::gameIsFinished &&
                    MainGameController::deliveryQueueItems == 0 &&
                    MainGameController::deliveryQueueItemsContent.empty() && !MainGameController::deliveryQueueIsFull &&
                    MainGameController::maxSlotState == 0;
         }},
        {"GrillController", [] { GrillController::grillTimer = GrillController::grillKeepWarmTimer = 0.5f; },
         [] { return GrillController::grillTimer == 3.0f && GrillController::grillKeepWarmTimer == 5.0f; }},
        {"CoffeeMakerController", [] { CoffeeMakerController::processTimer = 0.5f; },
         [] { return CoffeeMakerController::processTimer == 5.0f; }},
        {"SideRequestsController", [] { SideRequestsController::canDeliverSideRequest = true; },
         [] { return !SideRequestsController::canDeliverSideRequest; }},
        {"CandyController",
         [] {
             // The jar's reset stock is 5, so it is spoiled with 0, and the flag with true.
             CandyController::canDeliverCandy = true;
             CandyController::availableCandy = 0;
         },
         [] { return !CandyController::canDeliverCandy && CandyController::availableCandy == 5; }},
        {"IngredientsController", [] { IngredientsController::itemIsInHand = true; },
         [] { return !IngredientsController::itemIsInHand; }},
        {"PlateController", [] { PlateController::canDeliverOrder = false; },
         [] { return PlateController::canDeliverOrder; }},
    };
    // A lower bound, since other classes may register as well. Fewer registrations than the eight
    // rows means a listed class has no registrar of its own.
    EXPECT_GE(ClassStatics::count(), std::size(rows));
    for (const Row& r : rows) r.spoil();
    resetGameStatics();
    for (const Row& r : rows) {
        // Names the owner in a failure, as the check itself reports only that isReset() was false.
        SCOPED_TRACE(r.owner);
        EXPECT_TRUE(r.isReset());
    }
}

} // namespace
} // namespace ct::test
