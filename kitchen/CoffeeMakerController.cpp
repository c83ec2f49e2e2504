/*
 * Copies isOn to the status light and the pouring effect each frame, beginning with the idle look;
 * where statusMat has no material for a state, the light keeps its last one.
 */
#include "kitchen/CoffeeMakerController.h"

#include "kitchen/KitchenDrag.h"
#include "platform/core/Scene.h"

namespace ct {

void CoffeeMakerController::onStarted() { show(false); }

void CoffeeMakerController::onUpdate() { show(isOn); }

void CoffeeMakerController::show(bool working) {
    size_t index = working ? 1 : 0;
    if (SceneObject* l = lightGO.get())
        if (auto* r = l->getComponent<MeshRenderer>(); r && index < statusMat.size()) r->material = statusMat[index];
    if (SceneObject* p = pourGO.get()) p->setActive(working);
}

void CoffeeMakerController::playSfx() { KitchenDrag::playSfx(object(), processSfx); }

} // namespace ct
