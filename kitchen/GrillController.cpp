#include "kitchen/GrillController.h"

#include "kitchen/KitchenDrag.h"
#include "platform/core/Scene.h"

namespace ct {

void GrillController::onStarted() { showLight(0); }

void GrillController::onUpdate() {
    // A waiting cooked piece wins over a burned one; on/empty do not change the light.
    showLight(isWarm ? 1 : isOverburned ? 2 : 0);
}

void GrillController::showLight(size_t index) {
    if (index >= statusMat.size()) return;
    if (SceneObject* l = lightGO.get())
        if (auto* r = l->getComponent<MeshRenderer>()) r->material = statusMat[index];
}

void GrillController::playSfx(const AudioClipPtr& clip) { KitchenDrag::playSfx(object(), clip); }

} // namespace ct
