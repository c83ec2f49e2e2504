#include "kitchen/PlateController.h"

#include "kitchen/CustomerController.h"
#include "kitchen/IngredientsController.h"
#include "kitchen/MainGameController.h"
#include "kitchen/TrashBinController.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Render.h"

namespace ct {

void PlateController::onCreated() {
    canDeliverOrder = true;
    initialPosition = transform().position();
    trashbin = scene().findWithTag("trashbin");
}

void PlateController::manageDeliveryDrag() {
    // A finger moving over the plate picks it again every frame; the extra carries do the same
    // work and all end once one of them has put the plate back.
    if (IngredientsController::dragStartPick(object(), "serverPlate") && !IngredientsController::itemIsInHand)
        startRoutine(createDeliveryPackage());
}

Routine PlateController::createDeliveryPackage() {
    while (canDeliverOrder && MainGameController::deliveryQueueItems > 0) {
        if (auto p = IngredientsController::pointerFollowPosition(scene())) transform().setPosition(*p);
        setAlpha(0.5f);
        if (!IngredientsController::pointerReleased(Input::of(scene()))) {
            co_await nextFrame();
            continue;
        }
        auto customers = scene().findAllWithTag("customer");
        if (customers.empty()) {
            resetPosition();
            co_return;
        }
        CustomerController* chosen = nullptr;
        for (SceneObject* c : customers)
            if (auto* customer = c->getComponent<CustomerController>(); customer && customer->isCloseEnoughToDelivery)
                chosen = customer;
        if (!chosen) {
            resetPosition();
            co_await nextFrame();
            continue;
        }
        // The customer reads the kitchen's own list during the call; right or wrong, the plate
        // comes back empty.
        chosen->receiveOrder(MainGameController::deliveryQueueItemsContent);
        clearDeliveryQueue(scene());
        resetPosition(true);
        co_await nextFrame();
    }
}

void PlateController::clearDeliveryQueue(Scene& scene) {
    MainGameController::deliveryQueueItems = 0;
    MainGameController::deliveryQueueIsFull = false;
    MainGameController::deliveryQueueItemsContent.clear();
    for (SceneObject* piece : scene.findAllWithTag("deliveryQueueItem")) scene.destroy(*piece);
}

void PlateController::resetPosition(bool delivered) {
    SceneObject* binObject = trashbin.get();
    auto* bin = binObject ? binObject->getComponent<TrashBinController>() : nullptr;
    // A delivered plate is already empty and must not also be charged as trash.
    if (!delivered && bin && bin->isCloseEnoughToTrashbin) {
        playSfx(trashSfx);
        MainGameController::totalMoneyMade -= MainGameController::globalTrashLoss;
        bin->showMoneyLoss(money3dText, MainGameController::globalTrashLoss);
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

void PlateController::playSfx(const AudioClipPtr& clip) {
    if (auto* source = object().getComponent<AudioSource>()) source->playIfSilent(clip);
}

} // namespace ct
