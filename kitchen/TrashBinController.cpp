/*
 * Matches the bin's lid texture to the plate's distance and charges the player for what is thrown
 * away. The distance is measured each frame, but only while PlateController::canDeliverOrder is
 * set; a charge goes through MainGameController and is then shown by TextMeshController.
 */
#include "kitchen/TrashBinController.h"

#include "kitchen/KitchenDrag.h"
#include "kitchen/MainGameController.h"
#include "kitchen/PlateController.h"
#include "kitchen/TextMeshController.h"
#include "platform/core/Scene.h"
#include "shell/Money.h"

namespace ct {

void TrashBinController::onCreated() {
    deliveryPlate = scene().findWithTag("serverPlate");
    isCloseEnoughToTrashbin = false;
    updateDoorState(false);
}

void TrashBinController::checkDistanceToDelivery() {
    if (!PlateController::canDeliverOrder) return;
    SceneObject* plate = deliveryPlate.get();
    if (!plate) return;
    float d = Vec3::distance(transform().position(), plate->transform().position());
    // Strictly less: a plate at exactly 2.0 is out of reach.
    isCloseEnoughToTrashbin = d < kPlateReach;
    updateDoorState(isCloseEnoughToTrashbin);
}

void TrashBinController::updateDoorState(bool open) {
    size_t i = open ? 1 : 0;
    // With fewer textures than needed the old look stays, though isCloseEnoughToTrashbin still
    // changes.
    if (i >= state.size()) return;
    if (auto* r = object().getComponent<MeshRenderer>()) r->material.mainTexture = state[i];
}

void TrashBinController::playSfx(const AudioClipPtr& clip) { KitchenDrag::playSfx(object(), clip); }

void TrashBinController::chargeTrashLoss(const std::string& moneyTextTemplate) {
    // Read once, so the sum taken and the sum shown agree: a loss of 15 adds -15 and floats "-
    // $15".
    const int loss = MainGameController::globalTrashLoss;
    MainGameController::addMoney(saturatingMul(-1, loss));
    showMoneyLoss(moneyTextTemplate, loss);
}

void TrashBinController::showMoneyLoss(const std::string& moneyTextTemplate, int loss) {
    TextMeshController::show(scene(), moneyTextTemplate, transform().position() + Vec3{0, 0, -0.8f}, object(),
                             "- $" + std::to_string(loss));
}

} // namespace ct
