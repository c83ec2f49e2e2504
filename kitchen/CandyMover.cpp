#include "kitchen/CandyMover.h"

#include "kitchen/CandyController.h"
#include "kitchen/CustomerController.h"
#include "kitchen/IngredientsController.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"

namespace ct {

void CandyMover::onUpdate() {
    const Input& in = Input::of(scene());
    if (in.getMouseButton(0)) {
        if (canGetDragged) followInputPosition();
        return;
    }
    if (in.touchCount() > 0) return; // the release is seen once the touch has ended
    canGetDragged = false;
    CandyController::canDeliverCandy = false;
    checkCorrectPlacement();
}

void CandyMover::followInputPosition() {
    if (auto p = IngredientsController::pointerFollowPosition(scene())) transform().setPosition(*p);
}

void CandyMover::checkCorrectPlacement() {
    CustomerController* chosen = nullptr;
    for (SceneObject* o : scene().findAllWithTag("customer"))
        if (auto* c = o->getComponent<CustomerController>(); c && c->isCloseEnoughToCandy) chosen = c;
    if (chosen) {
        chosen->receiveCandy();
        CandyController::availableCandy -= 1;
    }
    scene().destroy(object());
}

} // namespace ct
