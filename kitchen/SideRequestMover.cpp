#include "kitchen/SideRequestMover.h"

#include "kitchen/CoffeeMakerController.h"
#include "kitchen/CustomerController.h"
#include "kitchen/IngredientsController.h"
#include "kitchen/KitchenDrag.h"
#include "kitchen/SideRequestsController.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"

namespace ct {

namespace {

constexpr float kMachineDropRadius = 1.0f;
constexpr double kHandOverDelay = 0.05; // the handed item stays in view this long
constexpr float kShrinkInMachine = 1.5f;
constexpr Color kIdle = KitchenDrag::kIdle;

CoffeeMakerController* machineOf(const Weak<SceneObject>& machine) {
    SceneObject* m = machine.get();
    return m ? m->getComponent<CoffeeMakerController>() : nullptr;
}

} // namespace

CustomerController* SideRequestMover::lastCloseCustomer(Scene& scene) {
    return KitchenDrag::lastCloseCustomer(scene, &CustomerController::isCloseEnoughToSideRequest);
}

void SideRequestMover::onCreated() {
    isFinished = false;
    canGetDragged = true;
    minDeliveryDistance = 1.0f;
    processorMachine = scene().findWithTag("coffeeMaker");
    target = processorMachine;
}

void SideRequestMover::onUpdate() {
    const Input& in = Input::of(scene());
    if (in.getMouseButton(0) && canGetDragged) {
        followInputPosition();
        tapWatch.track(scene());
    }

    const bool released = KitchenDrag::pointerReleased(in);
    if (released && !needsProcess && !isFinished) {
        canGetDragged = false;
        SideRequestsController::canDeliverSideRequest = false;
        if (tapWatch.tapped(scene()) && !placeByTap()) return;
        checkCorrectPlacement();
        return; // the item is gone
    }
    if (released && needsProcess && !isFinished && !processFlag) {
        canGetDragged = false;
        if (tapWatch.tapped(scene()) && !placeByTap()) return;
        checkCorrectPlacementOnProcessor();
        if (object().isDestroyed()) return;
    }
    if (!needsProcess) return;

    if (isProcessed && !IngredientsController::itemIsInHand) manageSecondDrag();
    // A raw item in hand tints the machine, and so does a processed one put back into it.
    if (target.get() && (!processFlag || isProcessed)) changeTargetsColor(target.get());
}

void SideRequestMover::followInputPosition() { KitchenDrag::followPointer(object()); }

void SideRequestMover::changeTargetsColor(SceneObject* to) {
    KitchenDrag::tintTarget(to, object(), minDeliveryDistance);
}

void SideRequestMover::setMaterial(const Material& material) {
    if (auto* r = object().getComponentInChildren<MeshRenderer>(true)) r->material = material;
}

void SideRequestMover::checkCorrectPlacement() {
    // Dropped where no customer is close enough, the item is lost at no cost.
    CustomerController* to = m_tappedFor.get();
    if (!to) to = lastCloseCustomer(scene());
    if (to) to->receiveSideRequest(sideReqID);
    scene().destroy(object());
}

bool SideRequestMover::placeByTap() {
    CoffeeMakerController* machine = machineOf(processorMachine);
    if (needsProcess && machine && machine->isEmpty) {
        transform().setPosition(processorMachine.get()->transform().position());
        return true;
    }
    if (!needsProcess)
        if (CustomerController* c = KitchenDrag::soleAskerForSideItem(scene(), sideReqID - 1)) {
            m_tappedFor = c;
            return true;
        }
    // Nothing happens: no item, no tint, and the dispenser may give one at once.
    if (SceneObject* d = tapWatch.from())
        if (auto* dispenser = d->getComponent<SideRequestsController>()) dispenser->canCreate = true;
    scene().destroy(object());
    return false;
}

void SideRequestMover::checkCorrectPlacementOnProcessor() {
    SceneObject* m = processorMachine.get();
    CoffeeMakerController* machine = machineOf(processorMachine);
    if (!KitchenDrag::dropInto(object(), m, machine && machine->isEmpty, kMachineDropRadius, isFinished)) return;
    transform().setParent(&m->transform());
    transform().setPosition(processingPosition(m->transform().position()));
    transform().localScale = transform().localScale / kShrinkInMachine;
    startRoutine(processRawSideReq());
}

Routine SideRequestMover::processRawSideReq() {
    processFlag = true;
    isProcessed = false;
    const float processTime = CoffeeMakerController::processTimer;
    if (auto* machine = machineOf(processorMachine)) {
        machine->isOn = true;
        machine->isEmpty = false;
        machine->playSfx();
    }
    // Game time, whatever is in hand.
    for (float t = 0; t < 1;) {
        t += time().deltaTime / processTime;
        co_await nextFrame();
    }
    isProcessed = true;
    object().setTag("sideRequest");
    if (auto* machine = machineOf(processorMachine)) machine->isOn = false;
    if (beforeAfterMat.size() > 1) setMaterial(beforeAfterMat[1]);
    target = nullptr;
    // From here the item waits in the machine, which stays busy, for as long as it takes.
}

void SideRequestMover::manageSecondDrag() {
    if (!KitchenDrag::pickUp(object(), "sideRequest")) return;
    tapWatch.begin(scene());
    target = nullptr;
    startRoutine(followInputTimeIndependent());
}

void SideRequestMover::releaseMachine() {
    if (auto* machine = machineOf(processorMachine)) machine->isEmpty = true;
    KitchenDrag::setColor(processorMachine.get(), kIdle);
    SideRequestsController::canDeliverSideRequest = false;
}

Routine SideRequestMover::followInputTimeIndependent() {
    // The second condition keeps the carry alive through the release frame, in which the
    // ingredient dispensers have already cleared the in-hand flag.
    auto carrying = [this] { return IngredientsController::itemIsInHand || !target.get(); };
    co_await KitchenDrag::carry(object(), carrying, [this] {
        object().setTag("deliverySideRequest");
        SideRequestsController::canDeliverSideRequest = true;
        tapWatch.track(scene());
    });
    if (!carrying()) co_return;
    // A tap hands the drink to the one customer who asked for it; with none or several asking it
    // goes back into the machine, as a drop away from every customer does.
    const bool tap = tapWatch.tapped(scene());
    CustomerController* tappedFor = tap ? KitchenDrag::soleAskerForSideItem(scene(), sideReqID - 1) : nullptr;
    if (!tap && scene().findAllWithTag("customer").empty()) {
        releaseMachine();
        scene().destroy(object());
        co_return;
    }
    if (CustomerController* c = tap ? tappedFor : lastCloseCustomer(scene())) {
        c->receiveSideRequest(sideReqID);
        releaseMachine();
        invoke([this] { scene().destroy(object()); }, kHandOverDelay);
        co_return;
    }
    // Nobody close: back into the machine, a little off its first place, to be picked again.
    object().setTag("sideRequest");
    SideRequestsController::canDeliverSideRequest = false;
    target = processorMachine;
    if (SceneObject* m = processorMachine.get()) {
        transform().setParent(&m->transform());
        transform().setPosition(returnPosition(m->transform().position()));
    }
    co_await nextFrame();
    // Ends here even if something is taken in hand this very frame: the item stays put.
}

} // namespace ct
