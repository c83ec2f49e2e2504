#pragma once
// A side item made by a side-request dispenser. A ready item follows the pointer until the first
// release and is handed to the last close customer, or lost. A raw item is dropped into the
// coffee maker, processed for CoffeeMakerController::processTimer seconds of game time, and then
// waits there, unspoiled, until it is picked up and carried to a customer; released away from
// every customer it goes back into the machine.
#include "kitchen/KitchenDrag.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/render/Render.h"

#include <vector>

namespace ct {

class CustomerController;

class SideRequestMover final : public Component {
public:
    int sideReqID = 0;                    // side item id, copied from the dispenser
    bool needsProcess = false;            // raw item, copied from the dispenser
    bool processFlag = false;             // processing has started
    bool isProcessed = false;             // processing has finished
    bool isFinished = false;              // the first drop has been handled
    std::vector<Material> beforeAfterMat; // 1: the processed look (also shown in request bubbles)
    Weak<SceneObject> processorMachine;   // the coffee maker, found by the tag "coffeeMaker"
    // The coffee maker while the item is raw or back in it; none once processed or picked up.
    Weak<SceneObject> target;
    bool canGetDragged = true; // follows the pointer until the first release
    float minDeliveryDistance = 1.0f;
    // Begun by the dispenser that made the item and by a pick-up of a processed one: a tap sends a
    // raw item into the coffee maker, a ready one to the one customer who asked for it.
    KitchenDrag::TapWatch tapWatch;

    void followInputPosition();
    void checkCorrectPlacement();
    void checkCorrectPlacementOnProcessor();
    void manageSecondDrag();
    // While something is in hand: grey when the item is within reach of `to`, else white.
    void changeTargetsColor(SceneObject* to);
    // Gives the item's look (its first renderer, root first) that material.
    void setMaterial(const Material& material);

    // Where a raw item sits in the machine when dropped, and where a processed one is put back.
    static Vec3 processingPosition(Vec3 machine) { return {machine.x + 0.15f, machine.y - 0.45f, machine.z - 0.1f}; }
    static Vec3 returnPosition(Vec3 machine) { return {machine.x + 0.35f, machine.y - 0.35f, machine.z - 0.1f}; }
    // The last customer, in tag-lookup order, that reports a side item within reach; nullptr if none.
    static CustomerController* lastCloseCustomer(Scene& scene);

protected:
    void onCreated() override;
    void onUpdate() override;

private:
    Routine processRawSideReq();
    Routine followInputTimeIndependent();
    void releaseMachine();
    // At the first release of a tap. False, with the item gone and its dispenser ready again, when
    // nothing can take it (busy machine; no customer, or several, asking for a ready item).
    bool placeByTap();
    Weak<CustomerController> m_tappedFor; // the customer a tapped ready item goes to
};

} // namespace ct
