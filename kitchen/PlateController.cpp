#include "kitchen/PlateController.h"

#include "kitchen/CustomerController.h"
#include "kitchen/IngredientsController.h"
#include "kitchen/KitchenDrag.h"
#include "kitchen/MainGameController.h"
#include "kitchen/TrashBinController.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Render.h"
#include "shell/Money.h"

namespace ct {

void PlateController::onCreated() {
    canDeliverOrder = true;
    initialPosition = transform().position();
    trashbin = scene().findWithTag("trashbin");
}

void PlateController::manageDeliveryDrag() {
    // A finger moving over the plate picks it again every frame; the extra carries do the same
    // work and all end once one of them has put the plate back.
    if (KitchenDrag::dragStartPick(object(), "serverPlate") && !IngredientsController::itemIsInHand)
        startRoutine(createDeliveryPackage());
}

Routine PlateController::createDeliveryPackage() {
    auto carrying = [] { return canDeliverOrder && MainGameController::deliveryQueueItems > 0; };
    while (true) {
        co_await KitchenDrag::carry(object(), carrying, [this] { setAlpha(0.5f); });
        if (!carrying()) co_return;
        if (scene().findAllWithTag("customer").empty()) {
            resetPosition();
            co_return;
        }
        CustomerController* chosen =
            KitchenDrag::lastCloseCustomer(scene(), &CustomerController::isCloseEnoughToDelivery);
        if (chosen) {
            // The customer reads the kitchen's own list during the call; right or wrong, the plate
            // comes back empty.
            chosen->receiveOrder(MainGameController::deliveryQueueItemsContent);
            clearDeliveryQueue(scene());
            resetPosition(true);
        } else {
            resetPosition();
        }
        co_await nextFrame();
    }
}

void PlateController::addPiece(int factoryID) {
    MainGameController::deliveryQueueItems = saturatingAdd(MainGameController::deliveryQueueItems, 1);
    MainGameController::deliveryQueueItemsContent.push_back(factoryID);
}

void PlateController::resetDeliveryQueue() {
    MainGameController::deliveryQueueItems = 0;
    MainGameController::deliveryQueueIsFull = false;
    MainGameController::deliveryQueueItemsContent.clear();
}

void PlateController::updateDeliveryQueueIsFull() {
    MainGameController::deliveryQueueIsFull =
        MainGameController::deliveryQueueItems >= MainGameController::maxSlotState;
}

void PlateController::clearDeliveryQueue(Scene& scene) {
    resetDeliveryQueue();
    for (SceneObject* piece : scene.findAllWithTag("deliveryQueueItem")) scene.destroy(*piece);
}

void PlateController::resetPosition(bool delivered) {
    SceneObject* binObject = trashbin.get();
    auto* bin = binObject ? binObject->getComponent<TrashBinController>() : nullptr;
    // A delivered plate is already empty and must not also be charged as trash.
    if (!delivered && bin && bin->isCloseEnoughToTrashbin) {
        playSfx(trashSfx);
        bin->chargeTrashLoss(money3dText);
        clearDeliveryQueue(scene());
    }
    log().info("Back to where we belong");
    transform().setPosition(initialPosition);
    setAlpha(1.0f);
    canDeliverOrder = false;
    startRoutine(reactivate());
}

Routine PlateController::reactivate() {
    co_await waitSeconds(0.25);
    canDeliverOrder = true;
}

void PlateController::setAlpha(float a) {
    if (auto* r = object().getComponent<MeshRenderer>()) r->material.color.a = a;
}

void PlateController::playSfx(const AudioClipPtr& clip) { KitchenDrag::playSfx(object(), clip); }

} // namespace ct
