/*
 * Turns a press on the dispenser into one spawned item. The per-frame pick chooses raw or ready,
 * and spawnItem checks the gates, creates and tags the object and hands the id to its
 * SideRequestMover, which moves it from then on. The shared canDeliverSideRequest goes up here for
 * a ready item and down in the mover at the release.
 */
#include "kitchen/SideRequestsController.h"

#include "kitchen/IngredientsController.h"
#include "kitchen/KitchenDrag.h"
#include "kitchen/MainGameController.h"
#include "kitchen/SideRequestMover.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"

namespace ct {

namespace {
constexpr Vec3 kSpawnOffset{0, 0, -1};
} // namespace

void SideRequestsController::onCreated() {
    delayTime = 1.0f;
    canDeliverSideRequest = false;
    if (needsProcess && !beforeAfterMat.empty())
        if (auto* r = object().getComponent<MeshRenderer>()) r->material = beforeAfterMat[0];
}

void SideRequestsController::managePlayerDrag() {
    // Unlike the ingredient dispensers, this one neither hides the tutorial panel nor clears the
    // in-hand flag at the release.
    if (!KitchenDrag::dragStartPick(object(), "sideRequest") || IngredientsController::itemIsInHand) return;
    if (needsProcess) createRawSideRequest();
    else createSideRequest();
}

SceneObject* SideRequestsController::spawnItem(bool raw) {
    if (!canCreate || MainGameController::gameIsFinished) return nullptr;
    // Ids count from 1: with three templates, 1 to 3 pass, while 0 or 4 is logged and makes
    // nothing. The index below relies on this.
    if (sideReqID < 1 || sideReqID > static_cast<int>(sideRequestsArray.size())) {
        log().errorf("Side-request dispenser \"{}\" has sideReqID {} but {} item templates", name(), sideReqID,
                     sideRequestsArray.size());
        return nullptr;
    }
    const std::string& templ = sideRequestsArray[static_cast<size_t>(sideReqID - 1)];
    SceneObject* item = scene().spawn(templ, transform().position() + kSpawnOffset, Quat::euler(0, 180, 0));
    if (!item) {
        log().errorf("Side-request dispenser \"{}\": item template \"{}\" does not exist", name(), templ);
        return nullptr;
    }
    item->setName(raw ? templ + "-RAW" : templ);
    // After processing, the mover changes the raw tag to "sideRequest", the one its second pick-up
    // looks for.
    item->setTag(raw ? "rawSideRequest" : "deliverySideRequest");
    if (!raw) {
        canDeliverSideRequest = true;
        // A ready item cannot be picked again.
        if (auto* collider = item->getComponent<Collider>()) collider->setEnabled(false);
    }
    KitchenDrag::passOn(*item, templ, &SideRequestMover::sideReqID, sideReqID, raw);
    // The mover gets this dispenser as the tap's origin, so a tap that nothing can take sets
    // canCreate here back to true.
    if (auto* mover = item->getComponent<SideRequestMover>()) mover->tapWatch.begin(scene(), &object());
    KitchenDrag::handOut(*this, canCreate, delayTime, itemPick);
    return item;
}

void SideRequestsController::playSfx(const AudioClipPtr& clip) { KitchenDrag::playSfx(object(), clip); }

} // namespace ct
