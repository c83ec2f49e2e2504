#include "kitchen/CandyMover.h"

#include "kitchen/CandyController.h"
#include "kitchen/CustomerController.h"
#include "kitchen/KitchenDrag.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"

namespace ct {

void CandyMover::onUpdate() {
    const Input& in = Input::of(scene());
    // The candy sees its release once the touch has ended, a frame after the other drags do. A
    // press in that frame belongs to the next drag: the candy is dropped, not carried along.
    const bool nextDrag = in.getMouseButtonDown(0);
    if (in.getMouseButton(0) && !nextDrag) {
        if (canGetDragged) {
            followInputPosition();
            tapWatch.track(scene());
        }
        return;
    }
    if (in.touchCount() > 0 && !nextDrag) return;
    canGetDragged = false;
    CandyController::canDeliverCandy = false;
    if (tapWatch.tapped(scene())) {
        if (CustomerController* c = KitchenDrag::soleImpatientCustomer(scene())) {
            c->receiveCandy();
            CandyController::availableCandy -= 1;
        } else if (SceneObject* jar = tapWatch.from()) {
            // Nobody to take it: as if no candy had been made.
            if (auto* j = jar->getComponent<CandyController>()) j->canCreate = true;
        }
        scene().destroy(object());
        return;
    }
    checkCorrectPlacement();
}

void CandyMover::followInputPosition() { KitchenDrag::followPointer(object()); }

void CandyMover::checkCorrectPlacement() {
    if (CustomerController* chosen =
            KitchenDrag::lastCloseCustomer(scene(), &CustomerController::isCloseEnoughToCandy)) {
        chosen->receiveCandy();
        CandyController::availableCandy -= 1;
    }
    scene().destroy(object());
}

} // namespace ct
